#pragma once

#include <QLayout>
#include <QList>

namespace tessaro {

// Lays its items out left to right and starts a new line where the next one
// would no longer fit, so a row of badges never makes its page wider than the
// window: it grows in height instead.
class WrappingRow final : public QLayout {
public:
    WrappingRow(int horizontalSpacing, int verticalSpacing, QWidget *parent = nullptr);
    ~WrappingRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (only measures when `place` is false) and
    // returns the height they take.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_horizontal;
    int m_vertical;
};

} // namespace tessaro
