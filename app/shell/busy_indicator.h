#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tessaro {

// A small indeterminate progress indicator: a turning arc. It turns only
// while visible.
class BusyIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(int diameter = 16, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    qreal m_angle = 0;
    QVariantAnimation *m_animation;
};

} // namespace tessaro
