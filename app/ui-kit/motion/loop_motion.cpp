/*
 * Runs a phase from 0 towards 1 once per period and repaints the widget as it changes. The phase
 * comes from a QVariantAnimation or, after setFrames(), from a timer reading an elapsed clock.
 * setActive(), restart(), setFrames() and the event filter all end in sync(), which starts or
 * stops whichever source is in use. A loop stopped there returns to phase 0, so it later resumes
 * at the start of a cycle, with its cycle count begun again.
 */
#include "loop_motion.h"

#include <QEvent>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace tessaro::motion {

LoopMotion::LoopMotion(QWidget *widget, std::chrono::milliseconds period, int cycles)
    : QObject(widget)
    , m_widget(widget)
    , m_period(period)
{
    // A coarse timer may fire a little late; nextFrame() reads the clock, so the delays do not add
    // up.
    m_frames.setTimerType(Qt::CoarseTimer);
    connect(&m_frames, &QTimer::timeout, this, &LoopMotion::nextFrame);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(int(period.count()));
    m_animation.setLoopCount(cycles);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setPhase(v.toReal()); });
    // Qt also reports an endless loop stopped from outside as finished; only
    // a counted loop that ran out is spent.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_stopping)
            return;
        m_spent = true;
        setPhase(0);
    });
    widget->installEventFilter(this);
}

// Phase 0.25 gives 0.5 and phase 0.5 gives 1; the curve is flat at both ends, so cycles join
// without a jerk.
qreal LoopMotion::wave() const
{
    return 0.5 - 0.5 * std::cos(m_phase * 2 * std::numbers::pi);
}

void LoopMotion::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    m_spent = false;
    sync();
}

void LoopMotion::restart()
{
    // Stopped first, since sync() leaves a loop that is already running alone.
    stop();
    m_active = true;
    m_spent = false;
    sync();
}

void LoopMotion::setFrames(std::function<QRect()> area, std::chrono::milliseconds frame)
{
    stop();
    // A set m_area also selects the timer, so an empty function is replaced by one returning an
    // empty rectangle, which means the whole widget.
    m_area = area ? std::move(area) : [] { return QRect(); };
    m_frames.setInterval(int(frame.count()));
    watchAncestors();
    sync();
}

bool LoopMotion::inSight() const
{
    if (!m_area)
        return true;
    if (!m_widget || (m_widget->window()->windowState() & Qt::WindowMinimized))
        return false;
    const QRect area = m_area();
    // visibleRegion() is already clipped by the ancestors, so a part scrolled out of view leaves
    // nothing to intersect.
    return !m_widget->visibleRegion().intersected(area.isEmpty() ? m_widget->rect() : area).isEmpty();
}

// Scrolling moves an ancestor, not the widget: the loop hears of every move, resize and
// showing above it, and of the window's minimising.
void LoopMotion::watchAncestors()
{
    for (const QPointer<QWidget> &watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    if (!m_widget || !m_area)
        return;
    for (QWidget *above = m_widget->parentWidget(); above; above = above->parentWidget()) {
        above->installEventFilter(this);
        m_watched.append(above);
    }
}

void LoopMotion::nextFrame()
{
    const qint64 period = std::max<qint64>(1, m_period.count());
    const qint64 elapsed = m_clock.elapsed();
    // With a period of 1000 ms and 3 cycles, 2350 ms elapsed gives phase 0.35, and 3000 ms ends
    // the loop. A negative count never ends.
    if (m_animation.loopCount() >= 0 && elapsed >= period * m_animation.loopCount()) {
        stop();
        m_spent = true;
        setPhase(0);
        return;
    }
    setPhase(qreal(elapsed % period) / qreal(period));
}

void LoopMotion::sync()
{
    const bool wanted = m_active && !m_spent && m_widget && m_widget->isVisible() && inSight();
    if (wanted && !isRunning()) {
        if (m_area) {
            m_clock.start();
            m_frames.start();
        } else {
            m_animation.start();
        }
    } else if (!wanted && isRunning()) {
        stop();
        setPhase(0);
    } else if (!wanted) {
        // restart() and setFrames() stop the loop without touching the phase; this puts it back to
        // rest.
        setPhase(0);
    }
}

void LoopMotion::stop()
{
    // The finished signal arrives from within m_animation.stop(). Without the flag, an endless
    // loop stopped by hiding would count as spent and not start again.
    m_stopping = true;
    m_animation.stop();
    m_frames.stop();
    m_stopping = false;
}

void LoopMotion::setPhase(qreal phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    if (m_widget) {
        const QRect area = m_area ? m_area() : QRect();
        if (area.isEmpty())
            m_widget->update();
        else
            m_widget->update(area);
    }
    emit phaseChanged(phase);
}

bool LoopMotion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        sync();
    else if (m_area) {
        switch (event->type()) {
        case QEvent::ParentChange:
            if (watched == m_widget)
                watchAncestors();
            sync();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange: sync(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

LoopMotion *pulse(QWidget *widget, std::chrono::milliseconds period, int cycles)
{
    return new LoopMotion(widget, period, cycles);
}

LoopMotion *spin(QWidget *widget, std::chrono::milliseconds period)
{
    return new LoopMotion(widget, period);
}

LoopMotion *shimmer(QWidget *widget, std::chrono::milliseconds period)
{
    return new LoopMotion(widget, period);
}

} // namespace tessaro::motion
