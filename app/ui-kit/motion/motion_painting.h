#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace tessaro::motion {

// Scales the painter about `centre` (call between save and restore).
void scaleAbout(QPainter &painter, QPointF centre, qreal scale);

// Turns the painter by `degrees` (clockwise) about `centre`.
void rotateAbout(QPainter &painter, QPointF centre, qreal degrees);

// Blends two colours, `t` 0 giving `from` and 1 giving `to`.
QColor mix(const QColor &from, const QColor &to, qreal t);
qreal mix(qreal from, qreal to, qreal t);

// A soft shadow under a rounded rectangle: `color` (its alpha is the
// shadow's strength) fading out over `blur` points around `shape` moved by
// `offset`. Layered translucent outlines, no offscreen blur: cheap enough for
// many cards repainting while they ease. The caller leaves room for it: the
// shadow reaches `blur` past the shape plus the offset.
void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color, qreal blur,
                     QPointF offset = {});

// The room a shadow needs on each side.
qreal shadowReach(qreal blur, QPointF offset);

// A bright band sweeping across `area` at `phase` (0 to 1), clipped to the
// rounded rectangle: a highlight travelling over a card that is busy.
void paintShimmer(QPainter &painter, const QRectF &area, qreal cornerRadius, qreal phase,
                  const QColor &highlight = QColor(255, 255, 255, 90));

} // namespace tessaro::motion
