#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace vantro {

struct FlowArrangement {
    // Always as wide as the wrapping width, never the widest row.
    QSize size;
    // One per child, in child order, relative to the layout's top-left corner.
    QList<QRect> frames;
};

// Lays children of the given ideal sizes out left to right, wrapping into a
// new row when a child would end past `wrapWidth` (a child ending exactly
// there stays). The first child never wraps. Without a width, rows wrap at
// 10 points. `spacing` separates neighbours in a row and consecutive rows.
FlowArrangement arrange(const QList<QSize> &idealSizes, int spacing, std::optional<int> wrapWidth);

// A layout that wraps its items like words in a paragraph; every item gets
// exactly its size hint, rows are top-aligned and not justified.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSize> idealSizes() const;

    int m_flowSpacing;
    QList<QLayoutItem *> m_items;
};

} // namespace vantro
