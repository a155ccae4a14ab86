#pragma once

#include <QLayout>
#include <QList>

namespace tessaro::kit {

// A layout that keeps its items in a list, in the order added, and owns
// them: what every layout of its own making needs besides where it puts its
// items. A subclass places them (setGeometry, sizeHint, minimumSize) and
// may hear of each item added or taken.
class ItemListLayout : public QLayout {
public:
    explicit ItemListLayout(QWidget *parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

protected:
    // `item` was added at the end, at `index`.
    virtual void added(QLayoutItem *item, qsizetype index);
    // The item at `index` is about to go; the items after it move up by one.
    virtual void aboutToTake(qsizetype index);

    QList<QLayoutItem *> m_items;
};

} // namespace tessaro::kit
