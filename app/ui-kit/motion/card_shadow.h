#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace tessaro::motion {

// The soft shadow a floating card casts, in the card's own coordinates as
// the card stands now: `shape` scaled about its centre by `scale`, then the
// shadow of that (see paintSoftShadow).
struct CardShadow {
    QRectF shape;
    qreal cornerRadius = 0;
    QColor color;
    qreal blur = 0;
    QPointF offset;
    qreal scale = 1;
    bool operator==(const CardShadow &) const = default;
};

void paintCardShadow(QPainter &painter, const CardShadow &shadow);

// A card that can leave its shadow to what hosts it. A host that lets clicks
// on the shadow through to what lies beneath (with a mask that holds only the
// drawn card) would also cut off a shadow the card painted itself: it paints
// the shadow on a layer of its own instead, under the card.
class ShadowCaster {
public:
    virtual ~ShadowCaster() = default;

    virtual CardShadow cardShadow() const = 0;
    // While hosted the card paints no shadow of its own.
    bool isShadowHosted() const { return m_hosted; }
    void setShadowHosted(bool hosted)
    {
        if (hosted == m_hosted)
            return;
        m_hosted = hosted;
        shadowHostingChanged();
    }

protected:
    // The card paints itself again, with its shadow or without.
    virtual void shadowHostingChanged() = 0;

private:
    bool m_hosted = false;
};

} // namespace tessaro::motion
