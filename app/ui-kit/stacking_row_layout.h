#pragma once

#include <QBoxLayout>

namespace tessaro::kit {

// A row that stacks its items top to bottom where the width it is given is
// less than they need side by side, and lines them up again once it is not.
// Which way it runs follows from the width alone, so a row at one width
// settles at once; its minimum is the stacked one, so a narrow page can
// give it less than the row would take.
class StackingRowLayout final : public QBoxLayout {
public:
    explicit StackingRowLayout(QWidget *parent = nullptr);

    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // The width the items need side by side, margins included.
    int rowWidth() const;
};

} // namespace tessaro::kit
