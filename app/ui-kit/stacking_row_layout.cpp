/*
 * Lays items out as a row or a column, choosing by comparing the given width with rowWidth().
 * setGeometry() makes the turn, and heightForWidth() predicts the height with the same comparison
 * but turns nothing. The base layout holds one spacing at a time, so the side-by-side gap is kept
 * apart once a stacked gap is set, and applySpacing() hands over the one in force.
 */
#include "stacking_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace tessaro::kit {

StackingRowLayout::StackingRowLayout(QWidget *parent)
    : QBoxLayout(QBoxLayout::LeftToRight, parent)
{
}

int StackingRowLayout::rowWidth() const
{
    const QMargins margins = contentsMargins();
    int width = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        if (item->isEmpty())
            continue;
        // With no margins, minimum widths of 100 and 80 and a gap of 8 need 188; empty items add
        // neither width nor gap.
        width += item->minimumSize().width();
        ++shown;
    }
    return width + std::max(0, shown - 1) * std::max(0, sideBySideSpacing());
}

void StackingRowLayout::setSpacing(int spacing)
{
    m_sideBySideSpacing = spacing;
    applySpacing();
}

void StackingRowLayout::setStackedSpacing(int spacing)
{
    // Until a stacked gap is set, the gap in force is the side-by-side one,
    // whichever way the row runs now.
    if (!m_stackedSpacing)
        m_sideBySideSpacing = QBoxLayout::spacing();
    m_stackedSpacing = spacing;
    applySpacing();
}

int StackingRowLayout::sideBySideSpacing() const
{
    return m_stackedSpacing ? m_sideBySideSpacing : spacing();
}

void StackingRowLayout::applySpacing()
{
    const bool stacked = direction() == TopToBottom;
    // Calls the base version by name: the override would store the stacked gap as the side-by-side
    // one and call back here without end.
    QBoxLayout::setSpacing(stacked && m_stackedSpacing ? *m_stackedSpacing : m_sideBySideSpacing);
}

QSize StackingRowLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        if (!item->isEmpty())
            widest = std::max(widest, item->minimumSize().width());
    }
    // For minimum widths of 100 and 80 this is 100 plus margins, whichever way the row runs, so a
    // parent can shrink it past the turning point.
    return QSize(widest + margins.left() + margins.right(), QBoxLayout::minimumSize().height());
}

bool StackingRowLayout::hasHeightForWidth() const
{
    return true;
}

int StackingRowLayout::heightForWidth(int width) const
{
    const bool stacked = width < rowWidth();
    if (stacked == (direction() == TopToBottom))
        return QBoxLayout::hasHeightForWidth() ? QBoxLayout::heightForWidth(width) : QBoxLayout::sizeHint().height();
    // The base can answer just for the direction it has now, so the other one is worked out by
    // hand. Items 30 and 40 high with a stacked gap of 6 give 76 stacked and 40 side by side, plus
    // margins.
    const QMargins margins = contentsMargins();
    const int inner = std::max(0, width - margins.left() - margins.right());
    int height = 0;
    int shown = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        if (item->isEmpty())
            continue;
        const int own = stacked && item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
        height = stacked ? height + own : std::max(height, own);
        ++shown;
    }
    if (stacked)
        height += std::max(0, shown - 1) * std::max(0, m_stackedSpacing.value_or(sideBySideSpacing()));
    return height + margins.top() + margins.bottom();
}

void StackingRowLayout::setGeometry(const QRect &rect)
{
    const Direction wanted = rect.width() < rowWidth() ? TopToBottom : LeftToRight;
    if (direction() != wanted) {
        setDirection(wanted);
        if (m_stackedSpacing)
            applySpacing();
    }
    QBoxLayout::setGeometry(rect);
}

} // namespace tessaro::kit
