#include "key_hand_over.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace tessaro::kit {

namespace {
KeyHandOver::Clock &clockForNew()
{
    static KeyHandOver::Clock clock;
    return clock;
}
std::chrono::steady_clock::time_point nowForNew()
{
    return clockForNew() ? clockForNew()() : std::chrono::steady_clock::now();
}

// Counts the keys pressed anywhere in the application, from the first press
// a window answers on: a key typed between a press and its answer shows the
// user went on elsewhere.
class KeysTyped final : public QObject {
public:
    static KeysTyped &instance()
    {
        static KeysTyped *typed = [] {
            auto *made = new KeysTyped(qApp);
            qApp->installEventFilter(made);
            return made;
        }();
        return *typed;
    }
    quint64 count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Seen once at the window and again at each widget it reaches: any
        // rise of the count is what tells.
        if (event->type() == QEvent::KeyPress)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    quint64 m_count = 0;
};
} // namespace

KeyHandOver::KeyHandOver(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_timer(new QTimer(this))
    , m_now(clockForNew() ? clockForNew() : [] { return std::chrono::steady_clock::now(); })
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &KeyHandOver::timedOut);
}

void KeyHandOver::setClockForNew(Clock now)
{
    clockForNew() = std::move(now);
}

void KeyHandOver::start(std::chrono::milliseconds duration, QWidget *typedInto)
{
    if (!typedInto)
        return;
    m_typedInto = typedInto;
    m_swallowing = false;
    begin(duration);
}

void KeyHandOver::swallow(std::chrono::milliseconds duration)
{
    m_typedInto = nullptr;
    m_swallowing = true;
    begin(duration);
    m_swallowSince = m_startedAt;
}

void KeyHandOver::begin(std::chrono::milliseconds duration)
{
    m_duration = duration;
    m_startedAt = m_now();
    // Started as the window opens: it takes keys only once it is active,
    // which may come later than the duration on a busy desktop.
    m_awaitingActivation = !m_window->isActiveWindow();
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    holdUntil(m_startedAt + duration);
}

KeyHandOver *KeyHandOver::forWindowOpeningOver(QWidget *window, const QWidget *over)
{
    if (!window)
        return nullptr;
    if (!over) {
        // Nothing to open over: the keys belong to the window that is active
        // now, or, with none of ours active, to no window at all. They are
        // dropped for the moment rather than guessed onto some other window.
        QWidget *active = QApplication::activeWindow();
        if (active == window || (active && !active->isVisible()))
            active = nullptr;
        auto *handOver = new KeyHandOver(window);
        if (active)
            handOver->start(std::chrono::milliseconds(500), active->focusWidget() ? active->focusWidget() : active);
        else
            handOver->swallow(std::chrono::milliseconds(500));
        return handOver;
    }
    QWidget *typedInto = QApplication::focusWidget();
    // No window of ours active for a moment (a popup or the question before
    // just closed): the keys come back to what the window under it holds the
    // focus for, or to that window itself when nothing in it has the focus;
    // they were never meant for a window that was not there yet.
    if (!typedInto || !typedInto->window()->isVisible()) {
        typedInto = over->window()->focusWidget();
        if (!typedInto)
            typedInto = over->window();
    }
    if (typedInto->window() != over->window())
        return nullptr;
    auto *handOver = new KeyHandOver(window);
    handOver->start(std::chrono::milliseconds(500), typedInto);
    return handOver;
}

void KeyHandOver::openOver(QDialog *window, const QWidget *over)
{
    if (!window)
        return;
    forWindowOpeningOver(window, over);
    window->open();
}

KeyHandOver::Press KeyHandOver::userPress()
{
    return Press{nowForNew(), KeysTyped::instance().count()};
}

void KeyHandOver::openAnswering(QDialog *window, const QWidget *over, const Press &press)
{
    if (!window)
        return;
    const bool atOnce =
        nowForNew() - press.at <= answersAtOnce && KeysTyped::instance().count() == press.keysBefore;
    if (atOnce)
        window->open();
    else
        openOver(window, over);
}

bool KeyHandOver::isActive() const
{
    return m_timer->isActive() && m_now() < m_until;
}

void KeyHandOver::holdOn()
{
    holdUntil(std::max(m_now() + m_duration, m_activeSince + heldFromAppearance));
}

void KeyHandOver::holdUntil(std::chrono::steady_clock::time_point until)
{
    m_until = until;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - m_now());
    m_timer->start(std::max(left, std::chrono::milliseconds(0)));
}

void KeyHandOver::timedOut()
{
    // The timer only wakes to look: the clock says whether the moment is over.
    if (m_now() < m_until) {
        holdUntil(m_until);
    } else if (m_awaitingActivation && m_window->isVisible() && m_now() < m_startedAt + activationWait) {
        // Not active yet, the window has had no key: its moment is still to come.
        holdUntil(m_startedAt + activationWait);
    } else {
        stop();
    }
}

void KeyHandOver::stop()
{
    qApp->removeEventFilter(this);
    m_timer->stop();
}

bool KeyHandOver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && m_awaitingActivation) {
        // Activated late, past the duration it was started with, the moment
        // begins all the same: keys reach the window only from now on, and
        // those typed at it were typed before anyone could read it.
        if (event->type() == QEvent::WindowActivate) {
            m_awaitingActivation = false;
            if (m_now() < m_startedAt + activationWait) {
                m_swallowSince = m_activeSince = m_now();
                holdOn();
            }
        }
    }
    // Pressed on before it became active (the desktop did not raise it, the
    // user reached for it): it was read, and what is typed next is for it.
    if (m_awaitingActivation && (event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::MouseButtonDblClick)) {
        const auto *pressed = qobject_cast<QWidget *>(watched);
        if (pressed && pressed->window() == m_window) {
            m_awaitingActivation = false;
            stop();
            return QObject::eventFilter(watched, event);
        }
    }
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window || !isActive())
        return QObject::eventFilter(watched, event);
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress ||
                     event->type() == QEvent::KeyRelease;
    // Past the cap the moment is over for every key, its shortcut as well.
    if (key && m_swallowing && m_now() - m_swallowSince >= swallowCap) {
        stop();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as text for the earlier widget, not as a shortcut of the window.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_swallowing) {
            holdOn();
            return true;
        }
        if (!m_typedInto) {
            stop();
            break;
        }
        {
            const std::unique_ptr<QEvent> copy(event->clone());
            holdOn();
            QCoreApplication::sendEvent(m_typedInto, copy.get());
        }
        return true;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro::kit
