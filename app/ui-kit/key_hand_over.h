#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QDialog;
class QTimer;
class QWidget;

namespace tessaro::kit {

// For a window that opened by itself (a sheet, an alert) while the user may be
// typing: keys typed at it in the next moment were meant for `typedInto` (what
// had the focus before it opened) and go there instead, and no shortcut of the
// window takes them. Each such key holds the moment open a little longer, so
// someone typing on without a pause keeps typing where they were; the moment
// counts from when the window becomes active, and lasts at least
// `heldFromAppearance` from then: a key typed after a short pause was still
// meant for the field, as nobody reads a window in the instant it comes.
class KeyHandOver final : public QObject {
    Q_OBJECT
public:
    explicit KeyHandOver(QWidget *window);

    void start(std::chrono::milliseconds duration, QWidget *typedInto);
    // Keys typed at the window in its next moment are meant for no window
    // of ours: they are dropped, and none answers the window unread.
    // However steadily the keys come, the window gets them once `swallowCap`
    // has passed since it became active: typing on or a held key ends the
    // moment then.
    void swallow(std::chrono::milliseconds duration);
    bool isActive() const;
    static constexpr std::chrono::milliseconds swallowCap{2000};
    static constexpr std::chrono::milliseconds heldFromAppearance{1500};
    // How long a window that opens by itself may take to become active (a
    // busy desktop, a large window to map) and still have its first moment
    // counted from then: the moment is not over before it has begun.
    static constexpr std::chrono::milliseconds activationWait{5000};
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // What the moment and the cap above are counted with (steady_clock by
    // default): the moment ends when this clock says so, whenever the timer
    // that looks at it wakes.
    void setClock(Clock now) { m_now = std::move(now); }
    // The clock hand-overs made from now on count with (steady_clock when
    // empty): for a window that makes its own hand-over as it opens.
    static void setClockForNew(Clock now);

    // For `window` about to open by itself over `over`'s window: what has the
    // focus there now (else that window) keeps what is typed in the window's
    // first moment. Without `over`, the active window keeps them; with none
    // of the application's windows active they go nowhere. Gives the
    // hand-over it made for `window` (owned by it), or none when no key of
    // the moment belongs to anything (`over`'s window not the one typed in).
    static KeyHandOver *forWindowOpeningOver(QWidget *window, const QWidget *over);
    // Opens `window`, which comes up by itself (when a save or a check ends)
    // over `over`'s window, with the hand-over above in place: the one way
    // such a window is opened, so none takes a key typed for a field.
    static void openOver(QDialog *window, const QWidget *over);

    // The user's own press (a click, a key) that a window will answer once
    // something between has ended (a count, a check): taken as the press is
    // handled.
    struct Press {
        std::chrono::steady_clock::time_point at;
        quint64 keysBefore = 0;
    };
    static Press userPress();
    // How soon after its press a window that answers it comes up at once:
    // the user is still looking for it, and the keys that follow are its own.
    static constexpr std::chrono::milliseconds answersAtOnce{300};
    // Opens `window`, which answers `press`, over `over`'s window. Up at once
    // after the press with no key typed since, it takes the keys; later, or
    // after the user went on typing, it comes by itself and opens as
    // openOver() does.
    static void openAnswering(QDialog *window, const QWidget *over, const Press &press);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stop();
    // Holds the moment open for its duration from now, and at least until
    // `heldFromAppearance` has passed since the window became active.
    void holdOn();
    void holdUntil(std::chrono::steady_clock::time_point until);
    void begin(std::chrono::milliseconds duration);
    void timedOut();

    QWidget *m_window;
    QTimer *m_timer;
    std::chrono::milliseconds m_duration{0};
    QPointer<QWidget> m_typedInto;
    bool m_swallowing = false;
    // Started before the window became active: its activation, when it comes,
    // starts the moment.
    bool m_awaitingActivation = false;
    Clock m_now;
    std::chrono::steady_clock::time_point m_until;
    std::chrono::steady_clock::time_point m_startedAt;
    std::chrono::steady_clock::time_point m_swallowSince;
    std::chrono::steady_clock::time_point m_activeSince;
};

} // namespace tessaro::kit
