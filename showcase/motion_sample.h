#pragma once

#include <QWidget>

#include <chrono>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace tessaro::gallery {

// Shows a sample that is held in a running state (a save or a submission that
// never ends, a load that never finishes) live for a few seconds, then as a
// still picture of itself until clicked or replayed. In the application such motion ends
// with the work it stands for; a gallery sample's work never ends, and an open
// gallery page must rest like any screen.
class MotionSample : public QWidget {
    Q_OBJECT
public:
    explicit MotionSample(QWidget *sample, std::chrono::milliseconds playFor = std::chrono::seconds(3),
                          QWidget *parent = nullptr);

    bool isPlaying() const;
    void play();

signals:
    // The motion starts over: a sample that plays an action starts it here.
    void played();

public:
    // Plays the motion again once it rests; the still takes a click too.
    QPushButton *replayButton() const { return m_replay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void rest();

    QWidget *m_sample;
    QLabel *m_still;
    QStackedLayout *m_stack;
    QPushButton *m_replay;
    std::chrono::milliseconds m_playFor;
    int m_timer = 0;
    bool m_played = false;
};

} // namespace tessaro::gallery
