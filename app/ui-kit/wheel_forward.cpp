#include "wheel_forward.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>

namespace tessaro::kit {

bool forwardWheel(QWheelEvent *event, QAbstractScrollArea *area, bool &guard)
{
    if (guard)
        return false;
    QWidget *viewport = area->viewport();
    const QPointF global = event->globalPosition();
    QWheelEvent turned(viewport->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                       event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                       Qt::MouseEventNotSynthesized, event->pointingDevice());
    guard = true;
    QCoreApplication::sendEvent(viewport, &turned);
    guard = false;
    event->accept();
    return true;
}

} // namespace tessaro::kit
