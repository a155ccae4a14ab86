/*
 * Draws a faint full ring with a quarter arc on it, turned by an endless animation that runs
 * between the show and hide events and requests a repaint at each step.
 */
#include "busy_indicator.h"

#include "theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tessaro {

BusyIndicator::BusyIndicator(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_animation(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    setAccessibleName(tr("Loading"));
    // One turn takes a second. 360 and 0 degrees look the same, so the loop has no visible jump.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(360.0);
    m_animation->setDuration(1000);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    m_animation->start();
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An eighth of the diameter, at least 1.5: 16 gives 2, while 8 would give 1 and is raised.
    const qreal pen = std::max(1.5, m_diameter / 8.0);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.25), pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(theme::color(ColorRole::SecondaryText), pen, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, anticlockwise when positive; the minus sign makes
    // the arc turn clockwise.
    painter.drawArc(box, int(-m_angle * 16), 90 * 16);
}

} // namespace tessaro
