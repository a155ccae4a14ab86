#include "card_shadow.h"

#include "motion_painting.h"

#include <QPainter>

namespace tessaro {

QRectF CardShadow::area() const
{
    if (color.alpha() == 0 || blur <= 0 || shape.isEmpty())
        return {};
    // The outermost ring spreads half the blur around the shape moved by the offset.
    const qreal reach = blur / 2 + 1;
    return shape.translated(offset).adjusted(-reach, -reach, reach, reach);
}

void CardShadow::paint(QPainter &painter, QPointF cardOrigin) const
{
    if (area().isEmpty())
        return;
    motion::paintSoftShadow(painter, shape.translated(cardOrigin), cornerRadius, color, blur, offset);
}

} // namespace tessaro
