#pragma once

#include <QLabel>

namespace tessaro {

// A one-line label that ends its text with "…" when it does not fit, instead
// of cutting it off. `text()` keeps the whole text. Set to wrap, it wraps
// onto as many lines as it needs or, given a most of lines, onto no more
// than that, the last one ending in "…" where the text goes on.
class ElidingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    // 0 (the default) leaves a wrapping label all the lines it needs.
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maximumLines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    // The height of `lines` lines of its font and the label's margins.
    int heightOfLines(int lines) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool limitsLines() const { return wordWrap() && m_maximumLines > 0; }
    // The lines the text is shown on within `width`, the last one elided
    // where the text does not end in them.
    QStringList shownLines(int width) const;

    int m_maximumLines = 0;
};

} // namespace tessaro
