#include "loop_motion.h"

#include <QEvent>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace tessaro::motion {

LoopMotion::LoopMotion(QWidget *widget, std::chrono::milliseconds period, int cycles)
    : QObject(widget)
    , m_widget(widget)
{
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
    stop();
    m_active = true;
    m_spent = false;
    sync();
}

void LoopMotion::sync()
{
    const bool wanted = m_active && !m_spent && m_widget && m_widget->isVisible();
    if (wanted && !isRunning()) {
        m_animation.start();
    } else if (!wanted && isRunning()) {
        stop();
        setPhase(0);
    } else if (!wanted) {
        setPhase(0);
    }
}

void LoopMotion::stop()
{
    m_stopping = true;
    m_animation.stop();
    m_stopping = false;
}

void LoopMotion::setPhase(qreal phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    if (m_widget)
        m_widget->update();
    emit phaseChanged(phase);
}

bool LoopMotion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        sync();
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
