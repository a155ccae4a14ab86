#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

namespace testing {

namespace detail {

// Takes the event posted behind the queue, and counts the queued work
// delivered anywhere else while it waited.
class TurnMark final : public QObject {
public:
    bool arrived = false;
    int work = 0;

    TurnMark() { QCoreApplication::instance()->installEventFilter(this); }
    ~TurnMark() override { QCoreApplication::instance()->removeEventFilter(this); }
    TurnMark(const TurnMark &) = delete;
    TurnMark &operator=(const TurnMark &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != this) {
            switch (event->type()) {
            case QEvent::MetaCall:
            case QEvent::LayoutRequest:
            case QEvent::UpdateRequest:
            case QEvent::UpdateLater:
            case QEvent::Paint:
            case QEvent::DeferredDelete:
            case QEvent::PolishRequest:
            case QEvent::Polish: ++work; break;
            default: break;
            }
        }
        return false;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        arrived = true;
        return true;
    }
};

} // namespace detail

// Delivers what is queued on the event loop, and what that queues in turn,
// until a whole turn passes that delivers no queued work (a queued call or
// zero-delay timer, a layout, a repaint, a deferred delete): each turn posts
// an event behind the queue, at the lowest priority so behind the window's
// repaint too, and waits until it has arrived. A positive sign that the work a
// change asked for has happened, where a fixed wait only hopes so. Timed work
// (an animation, a delayed timer) is not waited for: wait for its own end.
// False when the queue never runs dry (a loop of queued calls).
inline bool runQueuedWork(int atMostTurns = 100)
{
    detail::TurnMark mark;
    for (int turn = 0; turn < atMostTurns; ++turn) {
        mark.arrived = false;
        mark.work = 0;
        QCoreApplication::postEvent(&mark, new QEvent(QEvent::User), Qt::LowEventPriority);
        if (!QTest::qWaitFor([&mark] { return mark.arrived; }))
            return false; // the mark's queued event goes with it
        if (mark.work == 0)
            return true;
    }
    return false;
}

} // namespace testing
