#include "floating_card.h"

#include "kit_style.h"
#include "readiness_style.h"

#include <QLayout>
#include <QPainter>

namespace tessaro {

FloatingCard::FloatingCard(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FloatingCard::setGradient(std::optional<QPair<QColor, QColor>> gradient)
{
    m_gradient = std::move(gradient);
    update();
}

void FloatingCard::setHoverEnabled(bool enabled)
{
    m_hoverEnabled = enabled;
    if (!enabled)
        setHovered(false);
}

QSize FloatingCard::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(200, 60);
}

void FloatingCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
    emit hoveredChanged(hovered);
}

void FloatingCard::enterEvent(QEnterEvent *event)
{
    if (m_hoverEnabled)
        setHovered(true);
    QAbstractButton::enterEvent(event);
}

void FloatingCard::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void FloatingCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -2);
    // A soft shadow keeps the card readable over the editor below it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawRoundedRect(r.translated(0, 1.5), 16, 16);
    if (m_gradient) {
        readiness::paintGradientPanel(p, r, 16, *m_gradient, QColor(255, 255, 255, 38), 0.5);
    } else {
        kit::paintPanel(p, r, 16, theme::color(ColorRole::CardBackground),
                        theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.1), 1.0);
    }
    if (m_hovered && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawRoundedRect(r, 16, 16);
    }
}

} // namespace tessaro
