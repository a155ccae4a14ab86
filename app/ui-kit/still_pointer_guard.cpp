#include "still_pointer_guard.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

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

bool StillPointerGuard::isOver(const QWidget *widget)
{
    const QPoint at = QCursor::pos();
    if (!widget || !widget->isVisible())
        return false;
    // Where it shows: a part scrolled past a view's edge, or beyond what
    // holds it, is not under the pointer.
    for (const QWidget *up = widget; up; up = up->isWindow() ? nullptr : up->parentWidget())
        if (!up->rect().contains(up->mapFromGlobal(at)))
            return false;
    return QApplication::topLevelAt(at) == widget->window();
}

bool StillPointerGuard::aimedBefore(const QMouseEvent &event, QPoint restAt)
{
    return !moved(restAt, event.globalPosition().toPoint()) && !moved(restAt, QCursor::pos());
}

void StillPointerGuard::guard()
{
    m_restAt = QCursor::pos();
    if (std::exchange(m_guarding, true))
        return;
    // The system window sees the pointer's events before any widget does,
    // every move among them; the widgets see those sent to them directly.
    if (QWindow *handle = m_window->window()->windowHandle())
        m_watched.append(handle);
    for (QWidget *child : m_window->findChildren<QWidget *>())
        m_watched.append(child);
    for (const QPointer<QObject> &watched : std::as_const(m_watched))
        watched->installEventFilter(this);
}

void StillPointerGuard::stop()
{
    if (!std::exchange(m_guarding, false))
        return;
    for (const QPointer<QObject> &watched : std::exchange(m_watched, {}))
        if (watched)
            watched->removeEventFilter(this);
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
        // The pointer the user moves is theirs again.
        if (moved(m_restAt, static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
            stop();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!aimedBefore(*mouse, m_restAt)) {
            // Moved without a move seen here (over another window or off
            // the app's).
            stop();
            break;
        }
        // Not in a popup of its own that the user opened. Around a bar, the
        // rest of its window is not this guard's: the bar's own widgets see
        // what lands on it.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget ? widget != m_window && !m_window->isAncestorOf(widget) : !m_window->isWindow())
            break;
        // Its release too: a press begun before the window opened presses
        // nothing in it either.
        return true;
    }
    default: break;
    }
    return false;
}

} // namespace tessaro::kit
