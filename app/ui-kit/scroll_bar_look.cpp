#include "scroll_bar_look.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace tessaro::kit {

void ScrollBarLook::install(QApplication *application)
{
    if (qobject_cast<ScrollBarLook *>(application->style()))
        return;
    // The look owns the style it draws over, so it gets one of its own
    // rather than the application's, which the application deletes.
    QStyle *base = QStyleFactory::create(application->style()->name());
    application->setStyle(new ScrollBarLook(base));
}

void ScrollBarLook::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionSlider rest(*bar);
    rest.subControls &= ~SC_ScrollBarSlider;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);

    const QRect thumb = subControlRect(control, bar, SC_ScrollBarSlider, widget);
    if (thumb.isEmpty())
        return;
    // The text colour over the window's, a little stronger under the
    // pointer and held: dark on the light palette, light on the dark one.
    const bool held = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    const bool hovered = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_MouseOver);
    QColor fill = bar->palette.color(QPalette::WindowText);
    fill.setAlphaF(held ? 0.55f : hovered ? 0.45f : 0.35f);
    const int inset = 2;
    const QRectF shape = QRectF(thumb).adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::min(shape.width(), shape.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(shape, radius, radius);
    painter->restore();
}

} // namespace tessaro::kit
