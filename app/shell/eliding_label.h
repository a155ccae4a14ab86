#pragma once

#include <QLabel>

namespace tessaro {

// A one-line label that ends its text with "…" when it does not fit, instead
// of cutting it off. `text()` keeps the whole text. Set to wrap, it wraps.
class ElidingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaro
