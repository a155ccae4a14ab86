#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace tessaro {

// The soft shadow under a card, in the card's own coordinates. The grid draws it beneath
// its cards, so a shadow reaches past its card's bounds, and over the gaps between cards,
// without the card growing or being cut at its edges.
struct CardShadow {
    QRectF shape;
    qreal cornerRadius = 0;
    QColor color = Qt::transparent; // its alpha is the shadow's strength
    qreal blur = 0;
    QPointF offset;

    // All it covers, in the card's coordinates; empty when there is nothing to draw.
    QRectF area() const;
    // Draws it where the card does not cover it: the card, drawn over it, is opaque.
    void paint(QPainter &painter, QPoint cardOrigin) const;

    friend bool operator==(const CardShadow &, const CardShadow &) = default;
};

} // namespace tessaro
