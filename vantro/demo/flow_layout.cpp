/*
 * Lays items out in rows from left to right at their preferred sizes, starting a new row when the
 * next item would pass the width limit. Measuring and placing both go through arrange(), so the
 * height reported for a width agrees with the rows setGeometry() produces. The layout owns its
 * items until takeAt() hands them over.
 */
#include "flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace vantro {

FlowArrangement arrange(const QList<QSize> &idealSizes, int spacing, std::optional<int> wrapWidth)
{
    const int maxWidth = wrapWidth.value_or(10);
    FlowArrangement arrangement;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QSize &size : idealSizes) {
        // With limit 100, spacing 8 and widths 40, 50 and 30, the second item ends at 98 and fits;
        // the third would start at 106 and wraps. The first item never wraps, so one that is too
        // wide leaves no empty row above it.
        if (x + size.width() > maxWidth && !arrangement.frames.isEmpty()) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        arrangement.frames.append(QRect(QPoint(x, y), size));
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The width is the limit itself, not the extent used, so sizeHint() measures the frames
    // instead.
    arrangement.size = QSize(maxWidth, y + rowHeight);
    return arrangement;
}

FlowLayout::FlowLayout(int spacing, QWidget *parent)
    : QLayout(parent)
    , m_flowSpacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSize> FlowLayout::idealSizes() const
{
    QList<QSize> sizes;
    // An empty item, such as a hidden widget, still gets an entry, which keeps sizes and items
    // aligned by index.
    for (QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return arrange(idealSizes(), m_flowSpacing, inner).size.height() + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    // Without a width to wrap at, the preferred size is one row of everything;
    // the real height follows the width given through heightForWidth().
    const QMargins margins = contentsMargins();
    const FlowArrangement oneRow = arrange(idealSizes(), m_flowSpacing, QWIDGETSIZE_MAX);
    int width = 0;
    // QRect::right() is the left edge plus width minus 1, hence the added 1.
    for (const QRect &frame : oneRow.frames)
        width = std::max(width, frame.right() + 1);
    return QSize(width, oneRow.size.height()).grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    // Narrow enough to wrap down to the widest item; the height for a given
    // width comes from heightForWidth().
    QSize widest(0, 0);
    for (const QSize &size : idealSizes())
        widest = widest.expandedTo(size);
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    // Frames start at the origin and match m_items by index, so each is shifted to the inner
    // corner.
    const FlowArrangement arrangement = arrange(idealSizes(), m_flowSpacing, inner.width());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(arrangement.frames[i].translated(inner.topLeft()));
}

} // namespace vantro
