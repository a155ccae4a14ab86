#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

namespace tessaro {

// The surface behind the whole welcome screen: a flat panel with a faint
// colour glow that drifts between the bottom-left and top-right corners.
class WelcomeBackground final : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeBackground(QWidget *parent = nullptr);

    // Where the glow's centre is now, from 0 (bottom-left) to 1 (top-right).
    double glowPosition() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTimer *m_frames;
    QElapsedTimer m_clock;
};

} // namespace tessaro
