#include "welcome_background.h"

#include "theme.h"
#include "welcome_style.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tessaro {

namespace {

constexpr double kDriftSeconds = 8.0;

QColor alpha(ColorRole role, double opacity)
{
    return theme::withOpacity(theme::color(role), opacity);
}

} // namespace

WelcomeBackground::WelcomeBackground(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeBackground"));
    m_frames = new QTimer(this);
    // The glow moves slowly; a few frames a second look smooth.
    m_frames->setInterval(50);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

double WelcomeBackground::glowPosition() const
{
    if (!m_clock.isValid())
        return 0;
    if (!welcome_style::animationsEnabled())
        return 1;
    const double t = double(m_clock.elapsed()) / 1000.0;
    const double phase = std::fmod(t, 2 * kDriftSeconds) / kDriftSeconds;
    return QEasingCurve(QEasingCurve::InOutSine).valueForProgress(phase <= 1 ? phase : 2 - phase);
}

void WelcomeBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_clock.isValid())
        m_clock.start();
    if (welcome_style::animationsEnabled())
        m_frames->start();
}

void WelcomeBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    painter.fillRect(area, theme::color(ColorRole::WindowBackground));

    const double p = glowPosition();
    const QPointF centre(area.left() + p * area.width(), area.bottom() - p * area.height());
    QRadialGradient glow(centre, 600);
    glow.setColorAt(0, alpha(ColorRole::Blue, 0.06));
    glow.setColorAt(200.0 / 600.0, alpha(ColorRole::Blue, 0.06));
    glow.setColorAt(0.6, alpha(ColorRole::Purple, 0.04));
    glow.setColorAt(0.8, alpha(ColorRole::Teal, 0.03));
    glow.setColorAt(1, alpha(ColorRole::Teal, 0));
    painter.fillRect(area, glow);

    QLinearGradient sheen(area.topLeft(), area.bottomRight());
    sheen.setColorAt(0, QColor(255, 255, 255, 8));
    sheen.setColorAt(0.25, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, alpha(ColorRole::Blue, 0.02));
    sheen.setColorAt(0.75, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(255, 255, 255, 8));
    painter.fillRect(area, sheen);
}

} // namespace tessaro
