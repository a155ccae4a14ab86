/*
 * Paints a card's shadow at the card's current scale, and hands the painter back with its state
 * unchanged.
 */
#include "card_shadow.h"

#include "motion_painting.h"

#include <QPainter>

namespace tessaro::motion {

void paintCardShadow(QPainter &painter, const CardShadow &shadow)
{
    painter.save();
    scaleAbout(painter, shadow.shape.center(), shadow.scale);
    paintSoftShadow(painter, shadow.shape, shadow.cornerRadius, shadow.color, shadow.blur, shadow.offset);
    painter.restore();
}

} // namespace tessaro::motion
