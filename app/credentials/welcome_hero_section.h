#pragma once

#include "pausable_clock.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRegion>
#include <QTransform>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPainter;
class QTimer;

namespace tessaro {

// The left-hand panel of the welcome screen: drifting particles, the animated
// logo, the product name with its accent bar, the tagline and the feature
// list. Entrance effects play once when first shown; the ambient motion
// follows for a few cycles and then holds still, pausing while its window is
// hidden, minimised or not the active one, and repaints only what moves. With
// animations switched off it shows the settled state at once.
class WelcomeHeroSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kParticleCount = 15;

    explicit WelcomeHeroSection(QWidget *parent = nullptr);
    ~WelcomeHeroSection() override;

    // Seconds the panel has been animating since it was first shown; the
    // entrance is over after 2.5 s, and all motion after 12 s.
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
    // How much the logo and words over the feature list are shrunk (1: not
    // at all), their height so, and the drawing transform that shrinks them.
    double headScale() const;
    int headHeight() const;
    QTransform headTransform() const;
    int featuresWidth() const;
    int featuresHeight() const;
    QPointF logoCentre() const;
    // Everything in one pass; draws each layer as it moves during the entrance.
    void paintEntrance(QPainter &painter, double t);
    // The layers that stand still once the entrance is over.
    void paintBackdrop(QPainter &painter);
    void paintLogoBase(QPainter &painter);
    void paintTitle(QPainter &painter, double t);
    void paintParticles(QPainter &painter, double t, bool ambient);
    void paintRings(QPainter &painter, double t, bool ambient);
    void paintSweepAndIcon(QPainter &painter, double t, bool ambient);
    void ensureLayers();
    const QImage &icon();

    QList<Particle> m_particles;
    QWidget *m_features;
    QGraphicsOpacityEffect *m_featuresOpacity;
    QTimer *m_frames;
    welcome_style::PausableClock m_clock;
    bool m_settled = false;
    // Once settled, each frame blends these instead of drawing the gradients,
    // glows and text anew: what lies under the particles and rings, and what
    // lies over them. Drawn for one size, pixel ratio and appearance.
    QPixmap m_under;
    QPixmap m_over;
    int m_layersAppearance = -1;
    QImage m_icon;
    int m_iconAppearance = -1;
};

} // namespace tessaro
