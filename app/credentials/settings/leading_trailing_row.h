#pragma once

#include <QLayout>

namespace tessaro {

// Two groups on one line, one at each end, where the width holds both; where
// it does not, the trailing group goes on a line of its own under the
// leading one, so the row never asks for more width than its wider group.
class LeadingTrailingRow final : public QLayout {
public:
    LeadingTrailingRow(QLayout *leading, QLayout *trailing, int spacing, QWidget *parent = nullptr);
    ~LeadingTrailingRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    bool oneLine(int width) const;

    QLayout *m_leading = nullptr;
    QLayout *m_trailing = nullptr;
};

} // namespace tessaro
