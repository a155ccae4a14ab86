/*
 * One routine paints the placeholder for both the widget's paint event and the standalone pixmap,
 * in logical points, so the two look alike at any size.
 */
#include "undefined_app_icon_view.h"

#include "symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {

void paintPlaceholder(QPainter &painter, const QRectF &box, qreal devicePixelRatio)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = box.width() / 4;
    QPainterPath outline;
    // The pen straddles the path, so a half-point inset keeps the whole one-point outline inside
    // the box.
    outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // A one-point outline shadow around the square.
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    painter.drawPath(outline);

    // Truncated to whole points: a 30-point box gets a 16-point glyph.
    const int glyph = int(box.width() * 0.55);
    const QPixmap symbol =
        Symbols::pixmap(QStringLiteral("app"), QSize(glyph, glyph), QColor(150, 150, 155), devicePixelRatio);
    painter.setClipPath(outline);
    painter.drawPixmap(QPointF(box.center().x() - glyph / 2.0, box.center().y() - glyph / 2.0), symbol);
}

} // namespace

UndefinedAppIconView::UndefinedAppIconView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAccessibleName(tr("No app icon"));
}

QPixmap UndefinedAppIconView::render(int side, qreal devicePixelRatio)
{
    // Sized in device pixels: side 20 at ratio 2 allocates 40 by 40, still painted in coordinates
    // 0 to 20.
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap starts uninitialised, and the corners outside the rounded square are never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintPlaceholder(painter, QRectF(0, 0, side, side), devicePixelRatio);
    return pixmap;
}

void UndefinedAppIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn at the widget's size: smaller icon frames place it at their own size.
    paintPlaceholder(painter, QRectF(rect()), devicePixelRatioF());
}

} // namespace tessaro
