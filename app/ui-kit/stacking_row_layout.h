#pragma once

#include <QBoxLayout>

#include <optional>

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
    // The height at a width, standing the way it runs at that width: the
    // page gives the row that height in the pass that gives it the width,
    // so a row that turns there is painted settled from its first frame.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // The width the items need side by side, margins included.
    int rowWidth() const;

    // The gap between the items side by side.
    void setSpacing(int spacing) override;
    // The gap between them once stacked; unset, the same as side by side.
    void setStackedSpacing(int spacing);

private:
    int sideBySideSpacing() const;
    // The gap for the way the row runs now.
    void applySpacing();

    int m_sideBySideSpacing = -1;
    std::optional<int> m_stackedSpacing;
};

} // namespace tessaro::kit
