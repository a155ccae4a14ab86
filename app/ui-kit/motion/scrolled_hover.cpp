#include "scrolled_hover.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tessaro::motion {

bool pointerIsOver(const QWidget *widget)
{
    const QPoint at = QCursor::pos();
    if (!widget || !widget->isVisible())
        return false;
    // Where it shows: a part scrolled past a view's edge, or beyond what
    // holds it, is not under the pointer.
    for (const QWidget *up = widget; up; up = up->isWindow() ? nullptr : up->parentWidget())
        if (!up->rect().contains(up->mapFromGlobal(at)))
            return false;
    // On its window, not on another of the application's lying above it
    // there. A point no screen shows finds no window at all (a window
    // larger than its screen, on a virtual one): within the window's own
    // bounds it is still the window's.
    const QWidget *top = QApplication::topLevelAt(at);
    if (!top)
        return !QGuiApplication::screenAt(at) && widget->window()->geometry().contains(at);
    return top == widget->window();
}

namespace {

class ScrolledHovers final : public QObject {
public:
    static ScrolledHovers &instance()
    {
        static ScrolledHovers *hovers = [] {
            auto *made = new ScrolledHovers(qApp);
            qApp->installEventFilter(made);
            return made;
        }();
        return *hovers;
    }

    void follow(QObject *owner, QWidget *widget, std::function<bool()> hovered, std::function<void(bool)> setHovered)
    {
        m_followed.insert(owner, Followed{QPointer<QObject>(owner), QPointer<QWidget>(widget), std::move(hovered),
                                          std::move(setHovered), std::nullopt, false});
        connect(owner, &QObject::destroyed, this, [this, owner] { m_followed.remove(owner); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Wheel:
            // Seen on its way in, before anything has scrolled: where each
            // widget stood then. The turn scrolls while it is handled; the
            // turns of one moment are looked at together once they are.
            // Only what the turn can move is looked at: the widgets under the
            // scroll area it reaches, in its window. Passed on unhandled to
            // an outer area, it is seen again there before that one scrolls.
            if (auto *receiver = qobject_cast<QWidget *>(watched); receiver && !m_followed.isEmpty())
                noteTurnAt(receiver);
            break;
        case QEvent::MouseMove:
            if (watched->isWindowType() && m_turnChanged && !m_moveQueued) {
                m_moveQueued = true;
                QMetaObject::invokeMethod(this, [this] { afterMove(); }, Qt::QueuedConnection);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    using QObject::QObject;

    struct Followed {
        QPointer<QObject> owner;
        QPointer<QWidget> widget;
        std::function<bool()> hovered;
        std::function<void(bool)> setHovered;
        // Where the widget stood in its window as the wheel turned.
        std::optional<QPoint> placeBefore;
        // The turn moved it: the next move of the pointer settles its hover.
        bool moved = false;
    };

    void noteTurnAt(QWidget *receiver)
    {
        QWidget *reach = receiver->window();
        for (QWidget *up = receiver; up && !up->isWindow(); up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(up)) {
                reach = up;
                break;
            }
        if (m_turnReaches.contains(reach))
            return;
        m_turnReaches.append(reach);
        for (Followed &followed : m_followed)
            if (!followed.placeBefore && followed.widget &&
                (followed.widget == reach || reach->isAncestorOf(followed.widget)))
                followed.placeBefore = placeOf(followed.widget);
        if (!m_turnQueued) {
            m_turnQueued = true;
            QMetaObject::invokeMethod(this, [this] { afterTurn(); }, Qt::QueuedConnection);
        }
    }

    static std::optional<QPoint> placeOf(const QWidget *widget)
    {
        if (!widget || !widget->isVisible())
            return std::nullopt;
        return widget->mapTo(widget->window(), QPoint(0, 0));
    }

    // Copies what it calls: a hover that changes may make or end others,
    // and the list with them.
    static void settle(const Followed &followed)
    {
        if (!followed.owner || !followed.widget)
            return;
        const bool over = pointerIsOver(followed.widget);
        const auto setHovered = followed.setHovered;
        if (followed.hovered() != over)
            setHovered(over);
    }

    void afterTurn()
    {
        m_turnQueued = false;
        m_turnReaches.clear();
        // A hover changed here may end or start the hover of another.
        const QList<QObject *> owners = m_followed.keys();
        for (QObject *owner : owners) {
            auto it = m_followed.find(owner);
            if (it == m_followed.end())
                continue;
            const std::optional<QPoint> before = std::exchange(it->placeBefore, std::nullopt);
            if (!before || placeOf(it->widget) == before)
                continue;
            it->moved = true;
            m_turnChanged = true;
            const Followed followed = *it;
            settle(followed);
        }
    }

    void afterMove()
    {
        m_moveQueued = false;
        m_turnChanged = false;
        const QList<QObject *> owners = m_followed.keys();
        for (QObject *owner : owners) {
            auto it = m_followed.find(owner);
            if (it == m_followed.end() || !std::exchange(it->moved, false))
                continue;
            const Followed followed = *it;
            settle(followed);
        }
    }

    QHash<QObject *, Followed> m_followed;
    // Where the turns of this moment reached: what is looked at for them.
    QList<QPointer<QWidget>> m_turnReaches;
    bool m_turnQueued = false;
    bool m_turnChanged = false;
    bool m_moveQueued = false;
};

} // namespace

void followScrolledHover(QObject *owner, QWidget *widget, std::function<bool()> hovered,
                         std::function<void(bool)> setHovered)
{
    ScrolledHovers::instance().follow(owner, widget, std::move(hovered), std::move(setHovered));
}

} // namespace tessaro::motion
