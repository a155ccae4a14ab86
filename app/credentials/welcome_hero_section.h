#pragma once

#include "pausable_clock.h"

#include <QList>
#include <QRegion>
#include <QWidget>

class QGraphicsOpacityEffect;
class QTimer;

namespace tessaro {

// The left-hand panel of the welcome screen: drifting particles, the animated
// logo, the product name with its accent bar, the tagline and the feature
// list. Entrance effects play once when first shown; the ambient motion
// repeats while the panel lives, standing still while its window is hidden,
// minimised or not the active one, and repaints only what moves. With
// animations switched off it shows the settled state at once.
class WelcomeHeroSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kParticleCount = 15;

    explicit WelcomeHeroSection(QWidget *parent = nullptr);
    ~WelcomeHeroSection() override;

    // Seconds the panel has been animating since it was first shown; the
    // entrance is over after 2.5 s.
    double elapsedSeconds() const;
    bool isAnimating() const;
    QWidget *featureList() const { return m_features; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Particle {
        double size;
        double x;
        double y;
        double duration;
        double delay;
    };
    bool isEntering() const;
    void syncFrames();
    void advance();
    QRegion ambientRegion() const;
    void scatterParticles();
    void placeFeatures(double t);
    int columnTop() const;

    QList<Particle> m_particles;
    QWidget *m_features;
    QGraphicsOpacityEffect *m_featuresOpacity;
    QTimer *m_frames;
    welcome_style::PausableClock m_clock;
    bool m_settled = false;
};

} // namespace tessaro
