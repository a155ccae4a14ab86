#include "card_shadow.h"

#include "motion_painting.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace tessaro {

namespace {

// Shadows drawn once per look and size: the cards of a grid at rest share one, and a
// relayout only copies them to the screen. A hovered card's easing shadow makes a few more,
// which the application's pixmap cache lets go as it fills.
QPixmap renderedShadow(const CardShadow &shadow, const QRect &area, qreal ratio)
{
    const QPointF shift = shadow.shape.topLeft() - QPointF(area.topLeft());
    const QString key = QStringLiteral("tessaro-card-shadow/%1x%2/%3,%4/%5/%6/%7/%8,%9/%10")
                            .arg(shadow.shape.width())
                            .arg(shadow.shape.height())
                            .arg(shift.x())
                            .arg(shift.y())
                            .arg(shadow.cornerRadius)
                            .arg(shadow.color.rgba())
                            .arg(shadow.blur)
                            .arg(shadow.offset.x())
                            .arg(shadow.offset.y())
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap((QSizeF(area.size()) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    motion::paintSoftShadow(painter, QRectF(shift, shadow.shape.size()), shadow.cornerRadius, shadow.color, shadow.blur,
                            shadow.offset);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QRectF CardShadow::area() const
{
    if (color.alpha() == 0 || blur <= 0 || shape.isEmpty())
        return {};
    // The outermost ring spreads half the blur around the shape moved by the offset.
    const qreal reach = blur / 2 + 1;
    return shape.translated(offset).adjusted(-reach, -reach, reach, reach);
}

void CardShadow::paint(QPainter &painter, QPoint cardOrigin) const
{
    const QRect covers = area().toAlignedRect();
    if (covers.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPixmap pixmap = renderedShadow(*this, covers, ratio);
    // Blending the shadow under the whole card cost more than the cards themselves: only
    // the rim that shows is copied. A rectangle inside the rounded shape lies wholly under it.
    const qreal inset = 0.3 * cornerRadius + 1;
    const QRect hidden = shape.adjusted(inset, inset, -inset, -inset)
                             .toRect()
                             .translated(-covers.topLeft())
                             .intersected(QRect(QPoint(0, 0), covers.size()));
    const QPoint at = cardOrigin + covers.topLeft();
    const auto copy = [&](const QRect &piece) {
        if (piece.isEmpty())
            return;
        const QRectF source(QPointF(piece.topLeft()) * ratio, QSizeF(piece.size()) * ratio);
        painter.drawPixmap(QRectF(at + piece.topLeft(), QSizeF(piece.size())), pixmap, source);
    };
    if (hidden.isEmpty()) {
        copy(QRect(QPoint(0, 0), covers.size()));
        return;
    }
    const int width = covers.width();
    const int height = covers.height();
    copy(QRect(0, 0, width, hidden.top()));
    copy(QRect(0, hidden.bottom() + 1, width, height - hidden.bottom() - 1));
    copy(QRect(0, hidden.top(), hidden.left(), hidden.height()));
    copy(QRect(hidden.right() + 1, hidden.top(), width - hidden.right() - 1, hidden.height()));
}

} // namespace tessaro
