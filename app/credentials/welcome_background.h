#pragma once

#include "pausable_clock.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

class QTimer;

namespace tessaro {

// The surface behind the whole welcome screen: a flat panel with a faint
// colour glow that drifts once from the bottom-left to the top-right corner
// and rests there.
//
// The glow is faint and slow, so a few frames a second show it smoothly; each
// frame repaints only the part of the window the glow covered or now covers,
// and the drift stands still while the window is hidden, minimised or not the
// active one.
class WelcomeBackground final : public QWidget {
    Q_OBJECT
public:
    // Between two frames of the drift.
    static constexpr int kFrameInterval = 250;

    explicit WelcomeBackground(QWidget *parent = nullptr);

    // Where the glow's centre is now, from 0 (bottom-left) to 1 (top-right).
    double glowPosition() const;
    // Whether the glow is drifting now.
    bool isDrifting() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncDrift();
    void advance();
    QRect glowRect(double position) const;

    QTimer *m_frames;
    welcome_style::PausableClock m_clock;
    // Where the glow is drawn until the next frame.
    double m_position = 0;
    // The window colour with its sheen at the current size, and the glow,
    // drawn once each rather than on every frame.
    QPixmap m_base;
    QImage m_glow;
};

} // namespace tessaro
