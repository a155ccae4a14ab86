#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

#include <chrono>

class QWidget;

namespace tessaro::motion {

using namespace std::chrono_literals;

// The easing curves the views use: a plain ease in and out, and a spring
// that overshoots a little and settles.
QEasingCurve easeInOut();
QEasingCurve spring();

// A number that eases toward a target and stops there. Each step repaints the
// widget it belongs to; nothing runs while the value sits at its target.
class Tween final : public QObject {
    Q_OBJECT
public:
    Tween(QWidget *owner, qreal value, std::chrono::milliseconds duration = 200ms,
          const QEasingCurve &curve = easeInOut());

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

    // Eases from wherever the value is now.
    void setTarget(qreal target);
    // Jumps without animating (a view built in its final state).
    void setValue(qreal value);
    void setDuration(std::chrono::milliseconds duration) { m_animation.setDuration(int(duration.count())); }
    std::chrono::milliseconds duration() const { return std::chrono::milliseconds(m_animation.duration()); }
    void setEasing(const QEasingCurve &curve) { m_animation.setEasingCurve(curve); }

    // `from` at 0, `to` at 1 (and beyond either while a spring overshoots).
    qreal between(qreal from, qreal to) const { return from + (to - from) * m_value; }

signals:
    void valueChanged(qreal value);

private:
    void apply(qreal value);

    QPointer<QWidget> m_owner;
    QVariantAnimation m_animation;
    qreal m_value;
    qreal m_target;
};

} // namespace tessaro::motion
