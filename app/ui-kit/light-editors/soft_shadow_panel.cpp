#include "soft_shadow_panel.h"

#include "kit_style.h"
#include "motion.h"

#include <QPainter>

#include <cmath>

namespace tessaro::kit {

SoftShadowPanel::SoftShadowPanel(QWidget *parent)
    : PanelWidget(parent)
{
}

void SoftShadowPanel::setSoftShadow(const QColor &color, qreal blur, QPointF offset)
{
    m_shadowColor = color;
    m_shadowBlur = blur;
    m_shadowOffset = offset;
    const int reach = int(std::ceil(motion::shadowReach(blur, offset)));
    setContentsMargins(reach, reach, reach, reach);
    update();
}

void SoftShadowPanel::paintEvent(QPaintEvent *event)
{
    if (m_shadowColor.alpha() == 0) {
        PanelWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRectF shape(contentsRect());
    motion::paintSoftShadow(painter, shape, radius(), m_shadowColor, m_shadowBlur, m_shadowOffset);
    paintPanel(painter, shape, radius(), fill(), stroke(), strokeWidth());
}

} // namespace tessaro::kit
