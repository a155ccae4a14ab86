#pragma once

#include <QLabel>

namespace tessaro::kit {

// A wrapping label that asks for the width of its text on one line. A plain
// wrapping label asks for a fraction of that, so beside a stretch it wraps a
// short title with room to spare; this one wraps only when the row is
// narrower than its text.
class OneLineFirstLabel final : public QLabel {
    Q_OBJECT
public:
    explicit OneLineFirstLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace tessaro::kit
