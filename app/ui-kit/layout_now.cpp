#include "layout_now.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace tessaro::kit {

void layOutNow(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->activate();
    // Each level's request, posted as the one below it changed size, is
    // answered now instead of on the next turn of the event loop.
    for (QWidget *level = widget; level; level = level->parentWidget()) {
        QCoreApplication::sendPostedEvents(level, QEvent::LayoutRequest);
        if (qobject_cast<QAbstractScrollArea *>(level) || level->isWindow())
            break;
    }
}

} // namespace tessaro::kit
