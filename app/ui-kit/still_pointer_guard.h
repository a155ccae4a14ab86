#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace tessaro::kit {

// For a window that opens by itself under a pointer at rest (the next
// question of a batch, in the place of the one just answered): a press there
// before the pointer moves was aimed at what was under it before the window
// opened. Until the pointer moves off the point where it rested as the window
// showed, a press at that point, the double-click after it and their release
// reach nothing in the window. A move to the same point (some systems send
// one as a window appears under the pointer) is no move.
//
// It watches the application's events only from the window's showing to the
// pointer's first move.
class StillPointerGuard final : public QObject {
    Q_OBJECT
public:
    explicit StillPointerGuard(QWidget *window);
    ~StillPointerGuard() override;

    // Whether a press or release at `event`'s point, with the pointer resting
    // at `restAt` since something else came under it, was aimed at what was
    // there before.
    static bool aimedBefore(const QMouseEvent &event, QPoint restAt);

    bool isGuarding() const { return m_guarding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void guard();
    void stop();

    QPointer<QWidget> m_window;
    QPoint m_restAt;
    bool m_guarding = false;
};

} // namespace tessaro::kit
