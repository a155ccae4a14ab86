#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace tessaro::kit {

// For a window that opens by itself under a pointer at rest (the next
// question of a batch, in the place of the one just answered), or a bar that
// comes up by itself within one (a save prompt brought up by a key typed): a
// press there before the pointer moves was aimed at what was under it before
// the window or bar showed. Until the pointer moves off the point where it
// rested as it showed, a press at that point, the double-click after it and
// their release reach nothing in it.
//
// A press refused takes nothing either: the keyboard focus, the caret and the
// selection stay where they were. Qt hands the focus to what is clicked before
// that widget's filters see the press, so the press is refused where the
// system window receives it, by where it lands: on the widget whole, the
// parts it gained while up included.
//
// It watches only the guarded widget, its children and the system window it
// stands in, and only from the widget's showing to the pointer's first move or
// its hiding. A move made over another window is not seen; the press that
// follows finds the pointer gone from its rest and lets the widget go.
class StillPointerGuard final : public QObject {
    Q_OBJECT
public:
    explicit StillPointerGuard(QWidget *window); // a window, or a bar within one
    ~StillPointerGuard() override;

    // Whether the pointer, resting at `restAt`, moved by coming to `at`. A
    // move to the same point (some systems send one as a window appears under
    // the pointer) is no move.
    static bool moved(QPoint restAt, QPoint at) { return at != restAt; }
    // Whether the pointer is over `widget` where it shows: within its bounds,
    // inside those of every widget around it, and on its window, not on
    // another window lying above it there.
    static bool isOver(const QWidget *widget);
    // Whether a press or release at `event`'s point, with the pointer resting
    // at `restAt` since something else came under it, was aimed at what was
    // there before: it is at that point and the pointer has not left it.
    static bool aimedBefore(const QMouseEvent &event, QPoint restAt);
    // Whether a press or release the system window received lands on
    // `widget` or within it, as the window would deliver it. Qt gives the
    // focus to what a press lands on before that widget's filters see it: a
    // press refused where the window receives it takes nothing.
    static bool landsOn(const QMouseEvent &event, const QWidget *widget);

    bool isGuarding() const { return m_guarding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void guard();
    void stop();
    void watch(QObject *object);

    QPointer<QWidget> m_window;
    // What it watches besides the window while it guards.
    QList<QPointer<QObject>> m_watched;
    QPoint m_restAt;
    bool m_guarding = false;
    // A press refused at the system window: its release is refused there too.
    bool m_refusedAtWindow = false;
};

} // namespace tessaro::kit
