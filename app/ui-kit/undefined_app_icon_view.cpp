#include "undefined_app_icon_view.h"

#include "kit_style.h"
#include "symbols.h"

#include <QPainter>

namespace tessaro::kit {

UndefinedAppIconView::UndefinedAppIconView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("undefinedAppIcon"));
    setFixedSize(40, 40);
}

void UndefinedAppIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    paintPanel(p, r, 10, QColor::fromRgbF(0.95f, 0.95f, 0.95f), QColor(0, 0, 0, 20), 1);
    const int s = int(r.width() * 0.55);
    const QPixmap pm = Symbols::pixmap(QStringLiteral("app"), QSize(s, s), QColor(150, 150, 155), devicePixelRatioF());
    p.drawPixmap(QPointF(r.center().x() - s / 2.0, r.center().y() - s / 2.0), pm);
}

} // namespace tessaro::kit
