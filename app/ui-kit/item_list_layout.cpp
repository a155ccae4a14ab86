#include "item_list_layout.h"

namespace tessaro::kit {

ItemListLayout::ItemListLayout(QWidget *parent)
    : QLayout(parent)
{
}

ItemListLayout::~ItemListLayout()
{
    qDeleteAll(m_items);
}

void ItemListLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    added(item, m_items.size() - 1);
    invalidate();
}

int ItemListLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *ItemListLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *ItemListLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    aboutToTake(index);
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

void ItemListLayout::added(QLayoutItem *, qsizetype) {}

void ItemListLayout::aboutToTake(qsizetype) {}

} // namespace tessaro::kit
