#include "still_pointer_guard.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace tessaro::kit {

StillPointerGuard::StillPointerGuard(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    if (window->isVisible())
        guard();
}

StillPointerGuard::~StillPointerGuard()
{
    stop();
}

bool StillPointerGuard::aimedBefore(const QMouseEvent &event, QPoint restAt)
{
    return event.globalPosition().toPoint() == restAt && QCursor::pos() == restAt;
}

void StillPointerGuard::guard()
{
    m_restAt = QCursor::pos();
    if (!std::exchange(m_guarding, true))
        qApp->installEventFilter(this);
}

void StillPointerGuard::stop()
{
    if (std::exchange(m_guarding, false))
        qApp->removeEventFilter(this);
}

bool StillPointerGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            guard();
        else if (event->type() == QEvent::Hide)
            stop();
    }
    if (!m_guarding)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        // Seen wherever it goes: the pointer the user moves is theirs again.
        if (static_cast<QMouseEvent *>(event)->globalPosition().toPoint() != m_restAt)
            stop();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != m_window)
            break;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!aimedBefore(*mouse, m_restAt)) {
            // Moved without a move seen here (off the app's windows).
            stop();
            break;
        }
        // Its release too: a press begun before the window opened presses
        // nothing in it either.
        return true;
    }
    default: break;
    }
    return false;
}

} // namespace tessaro::kit
