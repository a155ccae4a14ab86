#include "still_pointer_guard.h"

#include "scrolled_hover.h"

#include <QApplication>
#include <QChildEvent>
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
    return motion::pointerIsOver(widget);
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
    m_refusedAtWindow = false;
    // The system window sees the pointer's events before any widget does,
    // every move among them; the widgets see those sent to them directly.
    if (QWindow *handle = m_window->window()->windowHandle())
        watch(handle);
    for (QWidget *child : m_window->findChildren<QWidget *>())
        watch(child);
}

void StillPointerGuard::watch(QObject *object)
{
    m_watched.append(object);
    object->installEventFilter(this);
}

bool StillPointerGuard::landsOn(const QMouseEvent &event, const QWidget *widget)
{
    if (!widget)
        return false;
    // A widget that holds the pointer takes the press wherever it lands.
    if (const QWidget *grabber = QWidget::mouseGrabber())
        return grabber == widget || widget->isAncestorOf(grabber);
    const QWidget *under = widget->window()->childAt(event.position().toPoint());
    return under && (under == widget || widget->isAncestorOf(under));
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
    case QEvent::ChildAdded:
        // A part that comes while it is up (a row stacked on, a button made
        // later) is guarded as the rest.
        if (QObject *child = static_cast<QChildEvent *>(event)->child();
            child->isWidgetType() && watched->isWidgetType()) {
            watch(child);
            for (QWidget *part : child->findChildren<QWidget *>())
                watch(part);
        }
        break;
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
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget && !m_window->isWindow()) {
            // At the system window, before Qt gives the focus to what the
            // press lands on: around a bar, the rest of the window is not
            // this guard's.
            if (event->type() == QEvent::MouseButtonRelease)
                return std::exchange(m_refusedAtWindow, false);
            if (!landsOn(*mouse, m_window))
                break;
            m_refusedAtWindow = true;
            return true;
        }
        // Not in a popup of its own that the user opened.
        if (widget && widget != m_window && !m_window->isAncestorOf(widget))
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
