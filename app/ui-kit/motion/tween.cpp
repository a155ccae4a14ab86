#include "tween.h"

#include <QSignalBlocker>
#include <QWidget>

namespace tessaro::motion {

QEasingCurve easeInOut()
{
    return QEasingCurve(QEasingCurve::InOutQuad);
}

QEasingCurve spring()
{
    QEasingCurve curve(QEasingCurve::OutBack);
    // A light overshoot: a well damped spring, not a bounce.
    curve.setOvershoot(1.2);
    return curve;
}

Tween::Tween(QWidget *owner, qreal value, std::chrono::milliseconds duration, const QEasingCurve &curve)
    : QObject(owner)
    , m_owner(owner)
    , m_value(value)
    , m_target(value)
{
    m_animation.setDuration(int(duration.count()));
    m_animation.setEasingCurve(curve);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { apply(v.toReal()); });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] { apply(m_target); });
}

void Tween::setTarget(qreal target)
{
    if (qFuzzyCompare(target + 1, m_target + 1) && (isRunning() || qFuzzyCompare(m_value + 1, target + 1)))
        return;
    m_target = target;
    m_animation.stop();
    // Nothing to show moving on a widget nobody sees.
    if (m_animation.duration() <= 0 || !m_owner || !m_owner->isVisible()) {
        apply(target);
        return;
    }
    {
        // A stopped animation reports its value at the new ends as they are
        // set (the old end time reads the new target): no step to show.
        const QSignalBlocker quiet(&m_animation);
        m_animation.setStartValue(m_value);
        m_animation.setEndValue(target);
    }
    m_animation.start();
}

void Tween::setValue(qreal value)
{
    m_animation.stop();
    m_target = value;
    apply(value);
}

void Tween::apply(qreal value)
{
    if (qFuzzyCompare(value + 1, m_value + 1))
        return;
    m_value = value;
    if (m_owner)
        m_owner->update();
    emit valueChanged(value);
}

} // namespace tessaro::motion
