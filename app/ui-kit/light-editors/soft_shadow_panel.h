#pragma once

#include "panel_widget.h"

#include <QPointF>

namespace tessaro::kit {

// A tinted panel lifted off the page by a soft shadow instead of an outline.
// It leaves the shadow room around itself, so its contents keep their place
// inside the panel.
class SoftShadowPanel : public PanelWidget {
    Q_OBJECT
public:
    explicit SoftShadowPanel(QWidget *parent = nullptr);

    // `color`'s alpha is the shadow's strength.
    void setSoftShadow(const QColor &color, qreal blur, QPointF offset);
    QColor shadowColor() const { return m_shadowColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadowColor = Qt::transparent;
    qreal m_shadowBlur = 0;
    QPointF m_shadowOffset;
};

} // namespace tessaro::kit
