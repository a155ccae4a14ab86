/*
 * Paints a still backdrop and a large soft glow that drifts once from the bottom left corner to
 * the top right one. syncDrift() decides on showing, hiding and window activation whether the
 * clock and the frame timer run; while they do, advance() moves m_position and repaints the area
 * concerned. paintEvent() only combines two cached images, the base and the glow, at the position
 * last stored.
 */
#include "welcome_background.h"

#include "theme.h"
#include "welcome_style.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

constexpr double kDriftSeconds = 8.0;
// In logical pixels; the glow image is twice this wide and high.
constexpr int kGlowRadius = 600;

QColor alpha(ColorRole role, double opacity)
{
    return theme::withOpacity(theme::color(role), opacity);
}

QImage drawGlow(qreal dpr)
{
    // Sized in device pixels: a ratio of 1.5 gives 1800 a side. With the ratio set on the image,
    // the painter below still works in logical units, with the centre at (600, 600).
    const int side = int(std::ceil(2 * kGlowRadius * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QPointF centre(kGlowRadius, kGlowRadius);
    QRadialGradient glow(centre, kGlowRadius);
    glow.setColorAt(0, alpha(ColorRole::Blue, 0.06));
    // Blue stays even up to a radius of 200, a third of the way, then turns to purple at 360 and
    // teal at 480.
    glow.setColorAt(200.0 / kGlowRadius, alpha(ColorRole::Blue, 0.06));
    glow.setColorAt(0.6, alpha(ColorRole::Purple, 0.04));
    glow.setColorAt(0.8, alpha(ColorRole::Teal, 0.03));
    // Fully transparent at the rim, and so in the corners beyond it; otherwise the square edge of
    // the image would show as it moves.
    glow.setColorAt(1, alpha(ColorRole::Teal, 0));
    painter.fillRect(QRectF(0, 0, 2 * kGlowRadius, 2 * kGlowRadius), glow);
    return image;
}

QPixmap drawBase(const QSize &size, qreal dpr)
{
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    QPainter painter(&pixmap);
    const QRectF area(QPointF(0, 0), size);
    painter.fillRect(area, theme::color(ColorRole::WindowBackground));
    QLinearGradient sheen(area.topLeft(), area.bottomRight());
    sheen.setColorAt(0, QColor(255, 255, 255, 8));
    sheen.setColorAt(0.25, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, alpha(ColorRole::Blue, 0.02));
    sheen.setColorAt(0.75, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(255, 255, 255, 8));
    painter.fillRect(area, sheen);
    return pixmap;
}

} // namespace

WelcomeBackground::WelcomeBackground(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeBackground"));
    // Qt then does not clear the widget before painting, so paintEvent() must cover all of it,
    // which the base pixmap does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frames = new QTimer(this);
    m_frames->setInterval(kFrameInterval);
    connect(m_frames, &QTimer::timeout, this, &WelcomeBackground::advance);
}

// Gives 0 before the first start, 1 when animations are off, and else the eased share of the
// sweep: after 4 of 8 seconds it is 0.5, after 2 seconds only about 0.15.
double WelcomeBackground::glowPosition() const
{
    if (!m_clock.hasStarted())
        return 0;
    if (!welcome_style::animationsEnabled())
        return 1;
    // One sweep, then the glow rests in the corner it stands in when there is no motion at all.
    const double phase = std::min(m_clock.seconds(), kDriftSeconds) / kDriftSeconds;
    return QEasingCurve(QEasingCurve::InOutSine).valueForProgress(phase);
}

bool WelcomeBackground::isDrifting() const
{
    return m_frames->isActive();
}

QRect WelcomeBackground::glowRect(double position) const
{
    // Vertical positions count from the bottom up. In a widget of 1000 by 800, position 0.5 puts
    // the centre at (500, 400) and the top left corner at (-100, -200); what lies outside is
    // clipped when painting.
    const QPoint centre(int(std::lround(position * width())), int(std::lround(height() - position * height())));
    return QRect(centre - QPoint(kGlowRadius, kGlowRadius), QSize(2 * kGlowRadius, 2 * kGlowRadius));
}

void WelcomeBackground::syncDrift()
{
    // Motion needs all three: animations on, the widget watched, and time left in the sweep. The
    // clock pauses along with the timer, so an interrupted drift goes on where it stopped.
    if (welcome_style::animationsEnabled() && welcome_style::isWatched(this) &&
        (!m_clock.hasStarted() || m_clock.seconds() < kDriftSeconds)) {
        m_clock.resume();
        if (!m_frames->isActive())
            m_frames->start();
    } else {
        // The first showing starts the clock even in the background, so the
        // glow is drawn where it will be once the drift runs.
        if (isVisible() && !m_clock.hasStarted()) {
            m_clock.resume();
            m_clock.pause();
        }
        m_clock.pause();
        m_frames->stop();
    }
    m_position = glowPosition();
}

void WelcomeBackground::advance()
{
    // Asked on each frame as well, so the timer also stops when the widget ceased to be watched
    // without one of the events handled below.
    if (!welcome_style::isWatched(this)) {
        syncDrift();
        return;
    }
    // Every repaint until the next frame draws the glow where this frame put
    // it, so a part repainted for another reason matches its surroundings.
    const QRect before = glowRect(m_position);
    m_position = glowPosition();
    const QRect now = glowRect(m_position);
    // Covers the old place and the new one, so no trace of the glow is left behind. Near the ends
    // of the sweep it moves so slowly that frames can round to the same pixel and need no repaint.
    if (now != before)
        update(QRegion(now.united(before)).intersected(rect()));
    // The sweep is over: syncDrift() now takes its other branch and stops the timer, with the glow
    // at position 1.
    if (m_clock.seconds() >= kDriftSeconds)
        syncDrift();
}

void WelcomeBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncDrift();
}

void WelcomeBackground::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncDrift();
}

bool WelcomeBackground::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A window's children learn of its activation through these, not ActivationChange.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        syncDrift();
    return handled;
}

void WelcomeBackground::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base spans the widget and is drawn anew at the next paint. The glow image does not
    // depend on the size, and m_position is a fraction, so both stay valid.
    m_base = QPixmap();
}

void WelcomeBackground::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // A changed pixel ratio, as after a move to another screen, makes the cached images unfit; a
    // null one was never drawn or was dropped by a resize.
    if (m_base.isNull() || m_base.devicePixelRatio() != dpr)
        m_base = drawBase(size(), dpr);
    if (m_glow.isNull() || m_glow.devicePixelRatio() != dpr)
        m_glow = drawGlow(dpr);
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), m_base);
    painter.drawImage(glowRect(m_position).topLeft(), m_glow);
}

} // namespace tessaro
