#include "panel_widget.h"

#include "kit_style.h"

#include <QPaintEvent>
#include <QPainter>

namespace tessaro::kit {

PanelWidget::PanelWidget(QWidget *parent)
    : QWidget(parent)
{
}

void PanelWidget::setPanel(qreal radius, const QColor &fill, const QColor &stroke, qreal strokeWidth)
{
    if (m_look == Look::Tinted && m_radius == radius && m_fill == fill && m_stroke == stroke &&
        m_strokeWidth == strokeWidth)
        return;
    m_look = Look::Tinted;
    m_radius = radius;
    m_fill = fill;
    m_stroke = stroke.isValid() ? stroke : QColor(Qt::transparent);
    m_strokeWidth = strokeWidth;
    update();
}

void PanelWidget::setCardLook()
{
    m_look = Look::Card;
    m_radius = 16;
    m_fill = theme::color(ColorRole::CardBackground);
    m_stroke = faded(theme::color(ColorRole::PrimaryText), 0.08);
    m_strokeWidth = 1;
    update();
}

void PanelWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_look == Look::Card) {
        // The shadow needs a little room; the layout margins leave it.
        paintCard(painter, QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin),
                  m_radius, event->rect());
        return;
    }
    paintPanel(painter, QRectF(rect()), m_radius, m_fill, m_stroke, m_strokeWidth, event->rect());
}

} // namespace tessaro::kit
