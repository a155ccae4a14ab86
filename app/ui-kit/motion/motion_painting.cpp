#include "motion_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessaro::motion {

void scaleAbout(QPainter &painter, QPointF centre, qreal scale)
{
    if (qFuzzyCompare(scale, 1.0))
        return;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

void rotateAbout(QPainter &painter, QPointF centre, qreal degrees)
{
    if (qFuzzyIsNull(degrees))
        return;
    painter.translate(centre);
    painter.rotate(degrees);
    painter.translate(-centre);
}

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                            float(mix(a.blueF(), b.blueF(), t)), float(mix(a.alphaF(), b.alphaF(), t)));
}

qreal mix(qreal from, qreal to, qreal t)
{
    return from + (to - from) * t;
}

void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color, qreal blur,
                     QPointF offset)
{
    if (color.alpha() == 0 || blur <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings from the outside in, each a little stronger: the sum falls off
    // roughly like a blur's edge, and the core under the shape is full.
    const QRectF base = shape.translated(offset);
    const qreal total = color.alphaF();
    // A faint shadow in many rings would give each ring less than one step of
    // an 8-bit alpha, and the rings beyond the shape would not show at all:
    // fewer, stronger rings for a faint one.
    const int visibleSteps = std::max(2, int(std::floor(std::sqrt(total * 1.6 * 255 / 1.5))));
    const int steps = std::clamp(std::min(int(std::ceil(blur / 1.5)), visibleSteps), 2, 10);
    for (int i = steps; i >= 1; --i) {
        const qreal spread = blur * qreal(i) / steps - blur / 2;
        QColor layer = color;
        layer.setAlphaF(float(total / steps * 1.6 * (1 - qreal(i - 1) / steps)));
        painter.setBrush(layer);
        const QRectF ring = base.adjusted(-spread, -spread, spread, spread);
        const qreal r = std::max<qreal>(0, cornerRadius + spread);
        painter.drawRoundedRect(ring, r, r);
    }
    painter.restore();
}

qreal shadowReach(qreal blur, QPointF offset)
{
    return blur / 2 + std::max(std::abs(offset.x()), std::abs(offset.y()));
}

void paintShimmer(QPainter &painter, const QRectF &area, qreal cornerRadius, qreal phase, const QColor &highlight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.setClipPath(clip, Qt::IntersectClip);
    const qreal band = std::max<qreal>(area.width() * 0.6, 40);
    const qreal x = area.left() - band + (area.width() + 2 * band) * phase;
    QLinearGradient gradient(QPointF(x, area.top()), QPointF(x + band, area.bottom()));
    QColor clear = highlight;
    clear.setAlpha(0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(0.5, highlight);
    gradient.setColorAt(1, clear);
    painter.fillRect(area, gradient);
    painter.restore();
}

} // namespace tessaro::motion
