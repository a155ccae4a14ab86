/*
 * Paints the widget from a pixmap of itself, scaled about its centre and faded. Both setters skip
 * values that are practically unchanged, and boundingRectFor() reserves the room that draw() needs
 * when the scale is above 1.
 */
#include "scale_effect.h"

#include "motion_painting.h"

#include <QPainter>

#include <algorithm>

namespace tessaro::motion {

ScaleEffect::ScaleEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void ScaleEffect::setScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    updateBoundingRect();
    update();
}

void ScaleEffect::setOpacity(qreal opacity)
{
    opacity = std::clamp<qreal>(opacity, 0, 1);
    // One is added because qFuzzyCompare() does not work for values at 0.
    if (qFuzzyCompare(opacity + 1, m_opacity + 1))
        return;
    m_opacity = opacity;
    update();
}

// A 200x100 rectangle at scale 1.1 grows by 10 left and right and by 5 above and below.
QRectF ScaleEffect::boundingRectFor(const QRectF &rect) const
{
    if (m_scale <= 1)
        return rect;
    const qreal dx = rect.width() * (m_scale - 1) / 2;
    const qreal dy = rect.height() * (m_scale - 1) / 2;
    return rect.adjusted(-dx, -dy, dx, dy);
}

void ScaleEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0)
        return;
    QPoint offset;
    // Padded evenly to the grown rectangle, so its centre is the widget's.
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The device-independent size keeps the centre in logical coordinates on high-density screens.
    scaleAbout(*painter, QRectF(offset, pixmap.deviceIndependentSize()).center(), m_scale);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace tessaro::motion
