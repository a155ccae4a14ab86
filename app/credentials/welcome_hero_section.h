#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QTimer;

namespace tessaro {

// The left-hand panel of the welcome screen: drifting particles, the animated
// logo, the product name with its accent bar, the tagline and the feature
// list. Entrance effects play once when first shown; the ambient motion
// repeats while the panel lives. With animations switched off it shows the
// settled state at once.
class WelcomeHeroSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kParticleCount = 15;

    explicit WelcomeHeroSection(QWidget *parent = nullptr);
    ~WelcomeHeroSection() override;

    // Seconds since the panel was first shown; the entrance is over after about 2.5 s.
    double elapsedSeconds() const;
    QWidget *featureList() const { return m_features; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Particle {
        double size;
        double x;
        double y;
        double duration;
        double delay;
    };
    void scatterParticles();
    void placeFeatures(double t);
    int columnTop() const;

    QList<Particle> m_particles;
    QWidget *m_features;
    QGraphicsOpacityEffect *m_featuresOpacity;
    QTimer *m_frames;
    QElapsedTimer m_clock;
};

} // namespace tessaro
