/*
 * Strips the frame and background from date controls through a single event filter on the
 * application, so no control has to register.
 */
#include "date_control_appearance.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>

namespace tessaro::kit {

void DateControlAppearance::install(QCoreApplication *application)
{
    // A second call finds the first filter and adds none.
    if (application->findChild<DateControlAppearance *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new DateControlAppearance(application));
}

bool DateControlAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        // The frame doubles as the mark of work to do: once it is off, later moves and resizes
        // change nothing, and a frame switched on again goes at the next one.
        if (auto *edit = qobject_cast<QDateTimeEdit *>(watched); edit && edit->hasFrame()) {
            edit->setFrame(false);
            QPalette pal = edit->palette();
            pal.setColor(QPalette::Base, Qt::transparent);
            edit->setPalette(pal);
            edit->setAutoFillBackground(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro::kit
