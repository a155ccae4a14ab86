#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>
#include <functional>

class QWidget;

namespace tessaro::motion {

using namespace std::chrono_literals;

// A repeating motion (a pulse, a turning symbol, a travelling highlight) that
// runs only while it is wanted (`setActive`) and its widget is visible. Hiding
// the widget stops it, showing it again resumes it; a loop with a cycle count
// stops by itself after that many cycles and waits for the next `restart`.
class LoopMotion final : public QObject {
    Q_OBJECT
public:
    // cycles < 0: repeats for as long as it is active.
    LoopMotion(QWidget *widget, std::chrono::milliseconds period, int cycles = -1);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Plays the counted cycles again from the start (a fresh validation pulse).
    void restart();
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running || m_frames.isActive(); }

    // A loop that draws a small part of its widget at a modest rate: each frame repaints
    // only `area` (in the widget's coordinates; the whole widget while it is empty), at most
    // once per `frame`, and the loop runs only while some of that area is in sight: not
    // while it is scrolled out of view or its window is minimised.
    void setFrames(std::function<QRect()> area, std::chrono::milliseconds frame);

    // Position in the current cycle, 0 to 1; 0 at rest.
    qreal phase() const { return m_phase; }
    // 0 → 1 → 0 over a cycle, smoothly; 0 at rest.
    qreal wave() const;
    // Degrees turned in the current cycle.
    qreal angle() const { return m_phase * 360; }

signals:
    void phaseChanged(qreal phase);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void stop();
    void setPhase(qreal phase);
    bool inSight() const;
    void watchAncestors();
    void nextFrame();

    QPointer<QWidget> m_widget;
    QVariantAnimation m_animation;
    qreal m_phase = 0;
    bool m_active = false;
    bool m_spent = false;
    bool m_stopping = false;
    // Set by setFrames(): the loop is driven by its own frame timer instead of the animation.
    std::function<QRect()> m_area;
    QTimer m_frames;
    QElapsedTimer m_clock;
    std::chrono::milliseconds m_period;
    QList<QPointer<QWidget>> m_watched;
};

// The usual loops, inactive until `setActive(true)` (or `restart()`).
LoopMotion *pulse(QWidget *widget, std::chrono::milliseconds period = 1000ms, int cycles = -1);
LoopMotion *spin(QWidget *widget, std::chrono::milliseconds period = 1000ms);
LoopMotion *shimmer(QWidget *widget, std::chrono::milliseconds period = 1500ms);

} // namespace tessaro::motion
