/*
 * Lays out two child layouts by their size hints, side by side or stacked, and reports a height
 * for each width to match. oneLine() makes that choice for both heightForWidth() and
 * setGeometry(), so the height a parent reserves agrees with the placement that follows. Either
 * group may be null, after takeAt() for instance; what is left then counts as one line.
 */
#include "leading_trailing_row.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tessaro {

LeadingTrailingRow::LeadingTrailingRow(QLayout *leading, QLayout *trailing, int spacing, QWidget *parent)
    : QLayout(parent)
    , m_leading(leading)
    , m_trailing(trailing)
{
    // The sums below leave contents margins out, so these must stay zero.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
    addChildLayout(leading);
    addChildLayout(trailing);
}

// The two groups are child layouts: they go with this one.
LeadingTrailingRow::~LeadingTrailingRow() = default;

// Only the two groups are laid out here; anything else given is dropped.
void LeadingTrailingRow::addItem(QLayoutItem *item)
{
    delete item;
}

int LeadingTrailingRow::count() const
{
    return (m_leading ? 1 : 0) + (m_trailing ? 1 : 0);
}

QLayoutItem *LeadingTrailingRow::itemAt(int index) const
{
    // Indexes stay gapless: once the leading group is taken, the trailing one answers at index 0.
    if (index == 0)
        return m_leading ? static_cast<QLayoutItem *>(m_leading) : m_trailing;
    if (index == 1 && m_leading)
        return m_trailing;
    return nullptr;
}

QLayoutItem *LeadingTrailingRow::takeAt(int index)
{
    QLayoutItem *item = itemAt(index);
    if (item == m_leading)
        m_leading = nullptr;
    else if (item == m_trailing)
        m_trailing = nullptr;
    return item;
}

bool LeadingTrailingRow::oneLine(int width) const
{
    if (!m_leading || !m_trailing)
        return true;
    // With hints 120 and 100 wide and a spacing of 8 the row needs 228: a width of 228 keeps one
    // line, 227 stacks.
    return m_leading->sizeHint().width() + spacing() + m_trailing->sizeHint().width() <= width;
}

int LeadingTrailingRow::heightForWidth(int width) const
{
    const int leading = m_leading ? m_leading->sizeHint().height() : 0;
    const int trailing = m_trailing ? m_trailing->sizeHint().height() : 0;
    return oneLine(width) ? std::max(leading, trailing) : leading + spacing() + trailing;
}

QSize LeadingTrailingRow::minimumSize() const
{
    // A missing group gives QSize(), which is -1 by -1, so std::max passes over it.
    const QSize leading = m_leading ? m_leading->sizeHint() : QSize();
    const QSize trailing = m_trailing ? m_trailing->sizeHint() : QSize();
    return {std::max(leading.width(), trailing.width()), std::max(leading.height(), trailing.height())};
}

QSize LeadingTrailingRow::sizeHint() const
{
    const QSize leading = m_leading ? m_leading->sizeHint() : QSize();
    const QSize trailing = m_trailing ? m_trailing->sizeHint() : QSize();
    return {leading.width() + spacing() + trailing.width(), std::max(leading.height(), trailing.height())};
}

void LeadingTrailingRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    const auto place = [&](QLayoutItem *item, const QRect &at) {
        // Positions are worked out left to right; visualRect() mirrors them within rect for
        // right-to-left layouts.
        item->setGeometry(QStyle::visualRect(direction, rect, at));
    };
    const QSize leading = m_leading ? m_leading->sizeHint() : QSize();
    const QSize trailing = m_trailing ? m_trailing->sizeHint() : QSize();
    if (oneLine(rect.width())) {
        const int height = std::max(leading.height(), trailing.height());
        if (m_leading)
            place(m_leading, QRect(rect.x(), rect.y(), std::min(leading.width(), rect.width()), height));
        if (m_trailing) {
            const int width = std::min(trailing.width(), rect.width());
            // QRect::right() is x + width - 1, hence the + 1: in a rect from 0, 300 wide, a group
            // 100 wide starts at 200.
            place(m_trailing, QRect(rect.right() + 1 - width, rect.y(), width, height));
        }
        return;
    }
    // Neither pointer needs a null check from here on: oneLine() is false only when both groups
    // exist.
    place(m_leading, QRect(rect.x(), rect.y(), std::min(leading.width(), rect.width()), leading.height()));
    const int width = std::min(trailing.width(), rect.width());
    place(m_trailing, QRect(rect.right() + 1 - width, rect.y() + leading.height() + spacing(), width,
                            trailing.height()));
}

} // namespace tessaro
