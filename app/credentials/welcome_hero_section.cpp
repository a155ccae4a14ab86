#include "welcome_hero_section.h"

#include "feature_row.h"
#include "symbols.h"
#include "theme.h"
#include "welcome_style.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

constexpr int kLogoSize = 200;
constexpr int kColumnSpacing = 50;
constexpr int kNameHeight = 70;
constexpr int kTitleBlockHeight = kNameHeight + 12 + 4 + 25 + 58;
constexpr int kFeaturesTopPadding = 30;
// The logo and the words over the feature list, from the column's top to the list.
constexpr int kHeadHeight = kLogoSize + kColumnSpacing + kTitleBlockHeight + kColumnSpacing + kFeaturesTopPadding;
// The column's least room above and below it.
constexpr int kColumnMargin = 16;
// The head shrinks no further than this in the shortest window.
constexpr double kLeastHeadScale = 0.4;
constexpr double kSettled = 1e6;
constexpr double kEntranceSeconds = 2.5;
// The ambient motion plays three of the logo's pulses after the entrance and
// then holds its last frame: a screen left open to read, or forgotten behind
// other work, must not keep a core busy for as long as it stays up.
constexpr double kMotionSeconds = 12.0;
// The entrance at full frame rate. The ambient motion is slow (a ring turning
// 18° a second, dots bobbing over seconds), so 8 frames a second show it
// without visible steps; each frame repaints the logo and the dots' columns
// through every layer beneath them, which at 25 a second kept a third of a core busy.
constexpr int kEntranceFrameInterval = 16;
constexpr int kAmbientFrameInterval = 125;
constexpr int kParticleTravel = 50;

QColor alpha(ColorRole role, double opacity)
{
    return theme::withOpacity(theme::color(role), opacity);
}

// 0 → 1 over `duration` seconds after `delay`, shaped by `curve`.
double entrance(double t, double delay, double duration, QEasingCurve::Type curve = QEasingCurve::OutCubic)
{
    const double linear = std::clamp((t - delay) / duration, 0.0, 1.0);
    return QEasingCurve(curve).valueForProgress(linear);
}

// A value that swings 0 → 1 → 0 with the given period, eased at both ends.
double swing(double t, double period)
{
    if (t <= 0)
        return 0;
    const double phase = std::fmod(t, 2 * period) / period;
    const double linear = phase <= 1 ? phase : 2 - phase;
    return QEasingCurve(QEasingCurve::InOutSine).valueForProgress(linear);
}

QLinearGradient diagonal(const QRectF &rect, std::initializer_list<QColor> colors)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const int n = int(colors.size());
    int i = 0;
    for (const QColor &color : colors)
        gradient.setColorAt(n == 1 ? 0 : double(i++) / (n - 1), color);
    return gradient;
}

QLinearGradient horizontal(const QRectF &rect, std::initializer_list<QColor> colors)
{
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    const int n = int(colors.size());
    int i = 0;
    for (const QColor &color : colors)
        gradient.setColorAt(n == 1 ? 0 : double(i++) / (n - 1), color);
    return gradient;
}

void drawSoftGlow(QPainter &painter, const QPointF &centre, double radius, double blur, const QColor &color)
{
    QRadialGradient glow(centre, radius + blur);
    glow.setColorAt(radius / (radius + blur), color);
    glow.setColorAt(1, theme::withOpacity(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius + blur, radius + blur);
}

QImage gradientSymbol(const QString &name, int size, qreal dpr)
{
    QImage image = Symbols::pixmap(name, QSize(size, size), Qt::white, dpr).toImage();
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const QRectF box(0, 0, image.width(), image.height());
    painter.fillRect(box, diagonal(box, {theme::color(ColorRole::Blue), theme::color(ColorRole::Purple),
                                         theme::color(ColorRole::Pink)}));
    return image;
}

} // namespace

WelcomeHeroSection::WelcomeHeroSection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeHeroSection"));
    setMinimumWidth(320);

    m_features = new QWidget(this);
    m_features->setObjectName(QStringLiteral("welcomeFeatureHighlights"));
    auto *rows = new QVBoxLayout(m_features);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    rows->addWidget(new FeatureRow(QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("Analytics & Insights"),
                                   QStringLiteral("Track your app's performance"), m_features));
    rows->addWidget(new FeatureRow(QStringLiteral("gear.badge"), QStringLiteral("App Management"),
                                   QStringLiteral("Manage versions and metadata"), m_features));
    rows->addWidget(new FeatureRow(QStringLiteral("lock.shield"), QStringLiteral("Secure & Private"),
                                   QStringLiteral("Your credentials stay local"), m_features));
    m_featuresOpacity = new QGraphicsOpacityEffect(m_features);
    m_features->setGraphicsEffect(m_featuresOpacity);

    m_frames = new QTimer(this);
    m_frames->setInterval(kEntranceFrameInterval);
    connect(m_frames, &QTimer::timeout, this, &WelcomeHeroSection::advance);
    scatterParticles();
    // Shaping the feature texts is most of the panel's first layout. Done now,
    // it overlaps the keychain read that the first window waits for; the
    // layout when the window is shown then only places the list.
    m_features->adjustSize();
}

WelcomeHeroSection::~WelcomeHeroSection() = default;

double WelcomeHeroSection::elapsedSeconds() const
{
    if (!welcome_style::animationsEnabled())
        return kSettled;
    return std::min(m_clock.seconds(), kMotionSeconds);
}

bool WelcomeHeroSection::isEntering() const
{
    return welcome_style::animationsEnabled() && elapsedSeconds() < kEntranceSeconds;
}

bool WelcomeHeroSection::isAnimating() const
{
    return m_frames->isActive();
}

void WelcomeHeroSection::syncFrames()
{
    // The entrance plays once shown, wherever the window stands; the ambient
    // motion after it only while the window is watched.
    const bool run = welcome_style::animationsEnabled() && isVisible() && elapsedSeconds() < kMotionSeconds &&
                     (isEntering() || welcome_style::isWatched(this));
    if (run) {
        m_clock.resume();
        m_frames->setInterval(isEntering() ? kEntranceFrameInterval : kAmbientFrameInterval);
        if (!m_frames->isActive())
            m_frames->start();
    } else {
        m_clock.pause();
        m_frames->stop();
    }
}

void WelcomeHeroSection::advance()
{
    if (isEntering()) {
        placeFeatures(elapsedSeconds());
        update();
        return;
    }
    if (!m_settled) {
        // The last entrance frame: everything stands where it stays, and the
        // feature list no longer needs its fade.
        m_settled = true;
        placeFeatures(elapsedSeconds());
        m_featuresOpacity->setEnabled(false);
        update();
    }
    const bool wasRunning = m_frames->isActive();
    syncFrames();
    // The frame that ends the motion still shows where it came to rest.
    if (m_frames->isActive() || (wasRunning && elapsedSeconds() >= kMotionSeconds))
        update(ambientRegion());
}

QRegion WelcomeHeroSection::ambientRegion() const
{
    // The logo (rings, glow, sweep and breathing icon) and each particle's
    // column of travel: all that moves once the entrance is over.
    const QPointF centre = QRectF(rect()).center();
    constexpr int kLogoReach = 116;
    const QRectF logo(logoCentre() - QPointF(kLogoReach, kLogoReach), QSizeF(2 * kLogoReach, 2 * kLogoReach));
    QRegion region(headTransform().mapRect(logo).toAlignedRect().adjusted(-1, -1, 1, 1));
    for (const Particle &particle : m_particles) {
        const QRectF travel(centre.x() + particle.x - particle.size / 2, centre.y() + particle.y - particle.size / 2,
                            particle.size, particle.size + kParticleTravel);
        region += travel.toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    return region;
}

void WelcomeHeroSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncFrames();
}

bool WelcomeHeroSection::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A window's children learn of its activation through these, not ActivationChange.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        syncFrames();
    return handled;
}

void WelcomeHeroSection::scatterParticles()
{
    // Drawn anew for every layout of the panel, as the width bounds the scatter.
    QRandomGenerator *random = QRandomGenerator::global();
    const auto uniform = [random](double low, double high) { return low + random->generateDouble() * (high - low); };
    m_particles.clear();
    const double half = width() / 2.0;
    for (int i = 0; i < kParticleCount; ++i)
        m_particles.append({uniform(4, 12), uniform(-half, half), uniform(-200, 200), uniform(3, 6), uniform(0, 2)});
}

void WelcomeHeroSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncFrames();
    placeFeatures(elapsedSeconds());
}

void WelcomeHeroSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scatterParticles();
    placeFeatures(elapsedSeconds());
}

int WelcomeHeroSection::featuresWidth() const
{
    // A narrow panel keeps a little room at the sides, not the wide one's
    // margins: the feature titles stay whole rather than end in "…".
    return std::min(width() - 48, m_features->sizeHint().width() + 40);
}

int WelcomeHeroSection::featuresHeight() const
{
    // In a narrow panel the descriptions wrap: the list is as tall as its
    // wrapped lines, not as its one-line size.
    const int wide = featuresWidth();
    return m_features->hasHeightForWidth() && wide > 0 ? std::max(m_features->heightForWidth(wide),
                                                                  m_features->sizeHint().height())
                                                       : m_features->sizeHint().height();
}

double WelcomeHeroSection::headScale() const
{
    // A window too short for the whole column draws its logo and words
    // smaller, never the list below them: every feature stays whole and
    // readable in the panel, which has nothing to scroll it by.
    const double room = height() - 2 * kColumnMargin - featuresHeight();
    return std::clamp(room / kHeadHeight, kLeastHeadScale, 1.0);
}

int WelcomeHeroSection::headHeight() const
{
    return int(std::lround(kHeadHeight * headScale()));
}

int WelcomeHeroSection::columnTop() const
{
    const int total = headHeight() + featuresHeight();
    return std::max(kColumnMargin, (height() - total) / 2);
}

QTransform WelcomeHeroSection::headTransform() const
{
    // The head is drawn at its full size and shrunk about its top centre.
    const double scale = headScale();
    const QPointF top(QRectF(rect()).center().x(), columnTop());
    QTransform transform;
    transform.translate(top.x(), top.y());
    transform.scale(scale, scale);
    transform.translate(-top.x(), -top.y());
    return transform;
}

void WelcomeHeroSection::placeFeatures(double t)
{
    const double shown = entrance(t, 1.0, 1.2, QEasingCurve::OutQuad);
    const int top = columnTop() + headHeight() + int(std::lround(20 * (1 - shown)));
    const int wide = featuresWidth();
    m_features->setGeometry((width() - wide) / 2, top, wide, featuresHeight());
    m_featuresOpacity->setOpacity(shown);
}

QPointF WelcomeHeroSection::logoCentre() const
{
    return {QRectF(rect()).center().x(), columnTop() + kLogoSize / 2.0};
}

const QImage &WelcomeHeroSection::icon()
{
    const int appearance = int(theme::currentAppearance());
    if (m_icon.isNull() || m_icon.devicePixelRatio() != devicePixelRatioF() || m_iconAppearance != appearance) {
        m_icon = gradientSymbol(QStringLiteral("app.badge.checkmark"), 56, devicePixelRatioF());
        m_iconAppearance = appearance;
    }
    return m_icon;
}

void WelcomeHeroSection::ensureLayers()
{
    const qreal dpr = devicePixelRatioF();
    const int appearance = int(theme::currentAppearance());
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (!m_under.isNull() && m_under.size() == pixels && m_under.devicePixelRatio() == dpr &&
        m_layersAppearance == appearance)
        return;
    const auto blank = [&] {
        QPixmap pixmap(pixels);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        return pixmap;
    };
    m_under = blank();
    {
        QPainter painter(&m_under);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(painter);
    }
    m_over = blank();
    {
        QPainter painter(&m_over);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(headTransform());
        painter.translate(logoCentre());
        paintLogoBase(painter);
        painter.setTransform(headTransform());
        paintTitle(painter, kSettled);
    }
    m_layersAppearance = appearance;
}

void WelcomeHeroSection::paintEvent(QPaintEvent *)
{
    const double t = elapsedSeconds();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEntering()) {
        paintEntrance(painter, t);
        return;
    }
    // Settled: the logo stands at full size and opacity, so its glows and
    // disc blend from the cached layer between the rings and the sweep, as
    // they were drawn there during the entrance.
    const bool ambient = welcome_style::animationsEnabled();
    ensureLayers();
    painter.drawPixmap(QPoint(0, 0), m_under);
    paintParticles(painter, t, ambient);
    painter.save();
    painter.setTransform(headTransform(), true);
    painter.translate(logoCentre());
    paintRings(painter, t, ambient);
    painter.restore();
    painter.drawPixmap(QPoint(0, 0), m_over);
    painter.setTransform(headTransform(), true);
    painter.translate(logoCentre());
    paintSweepAndIcon(painter, t, ambient);
}

void WelcomeHeroSection::paintEntrance(QPainter &painter, double t)
{
    const bool ambient = welcome_style::animationsEnabled();
    paintBackdrop(painter);
    paintParticles(painter, t, ambient);

    // Logo: rings, glass disc, light sweep and icon; it springs in after 0.3 s.
    const double logoIn = entrance(t, 0.3, 1.2, QEasingCurve::OutBack);
    painter.setTransform(headTransform(), true);
    painter.save();
    painter.setOpacity(std::clamp(entrance(t, 0.3, 0.8), 0.0, 1.0));
    painter.translate(logoCentre());
    painter.scale(0.8 + 0.2 * logoIn, 0.8 + 0.2 * logoIn);
    paintRings(painter, t, ambient);
    paintLogoBase(painter);
    paintSweepAndIcon(painter, t, ambient);
    painter.restore();

    paintTitle(painter, t);
}

void WelcomeHeroSection::paintBackdrop(QPainter &painter)
{
    const QRectF area = rect();
    painter.fillRect(area, diagonal(area, {alpha(ColorRole::Blue, 0.03), alpha(ColorRole::Purple, 0.05),
                                           alpha(ColorRole::Pink, 0.03), alpha(ColorRole::Blue, 0.02)}));
}

void WelcomeHeroSection::paintParticles(QPainter &painter, double t, bool ambient)
{
    // Each bobbing 50 px at its own pace.
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    for (const Particle &particle : std::as_const(m_particles)) {
        const double bob = ambient ? kParticleTravel * swing(t - particle.delay, particle.duration) : 0;
        const QRectF dot(centre.x() + particle.x - particle.size / 2, centre.y() + particle.y + bob - particle.size / 2,
                         particle.size, particle.size);
        painter.setBrush(diagonal(dot, {alpha(ColorRole::Blue, 0.10), alpha(ColorRole::Purple, 0.10)}));
        painter.drawEllipse(dot);
    }
}

void WelcomeHeroSection::paintRings(QPainter &painter, double t, bool ambient)
{
    painter.save();
    painter.rotate(ambient ? std::fmod(t * 18.0, 360.0) : 0);
    const QRectF outer(-100, -100, 200, 200);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(diagonal(outer, {alpha(ColorRole::Blue, 0.3), alpha(ColorRole::Purple, 0.3),
                                                alpha(ColorRole::Pink, 0.3)})),
                        2));
    painter.drawEllipse(outer);
    painter.restore();

    const double pulse = ambient ? swing(t, 2.0) : 0;
    painter.save();
    painter.setOpacity(painter.opacity() * (0.8 - 0.3 * pulse));
    const double r = 80 * (1.0 + 0.1 * pulse);
    const QRectF ring(-r, -r, 2 * r, 2 * r);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(diagonal(ring, {alpha(ColorRole::Blue, 0.2), alpha(ColorRole::Purple, 0.2)})), 1));
    painter.drawEllipse(ring);
    painter.restore();
}

void WelcomeHeroSection::paintLogoBase(QPainter &painter)
{
    drawSoftGlow(painter, {0, 0}, 70, 40, alpha(ColorRole::Purple, 0.12));
    drawSoftGlow(painter, {0, 0}, 70, 20, alpha(ColorRole::Blue, 0.18));
    const QRectF disc(-70, -70, 140, 140);
    painter.setPen(QPen(
        QBrush(diagonal(disc, {QColor(255, 255, 255, 102), QColor(255, 255, 255, 26), alpha(ColorRole::Blue, 0.2)})),
        1.5));
    painter.setBrush(theme::withOpacity(theme::color(ColorRole::CardBackground), 0.85));
    painter.drawEllipse(disc);
}

void WelcomeHeroSection::paintSweepAndIcon(QPainter &painter, double t, bool ambient)
{
    // The highlight crosses the disc every 2 s, masked by it.
    const QRectF disc(-70, -70, 140, 140);
    const double sweep = ambient ? -200 + 400 * std::fmod(t, 2.0) / 2.0 : 0;
    painter.save();
    QPainterPath mask;
    mask.addEllipse(disc);
    painter.setClipPath(mask);
    const QRectF band = disc.translated(sweep, 0);
    painter.fillRect(band,
                     horizontal(band, {QColor(255, 255, 255, 0), QColor(255, 255, 255, 77), QColor(255, 255, 255, 0)}));
    painter.restore();

    const double breathe = ambient ? 1.0 + 0.05 * swing(t, 1.5) : 1.0;
    painter.save();
    painter.scale(breathe, breathe);
    drawSoftGlow(painter, {0, 0}, 22, 18, alpha(ColorRole::Blue, 0.25));
    painter.drawImage(QRectF(-28, -28, 56, 56), icon());
    painter.restore();
}

void WelcomeHeroSection::paintTitle(QPainter &painter, double t)
{
    const QPointF centre = QRectF(rect()).center();
    const int top = columnTop();

    // Product name, springing up from 30 px below after 0.6 s.
    const double nameIn = entrance(t, 0.6, 1.0);
    const double nameTop = top + kLogoSize + kColumnSpacing + 30 * (1 - nameIn);
    QFont nameFont = theme::font(TextStyle::LargeTitle);
    nameFont.setPixelSize(56);
    nameFont.setWeight(QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -2);
    QPainterPath name;
    const QString product = tr("Tessaro");
    const QFontMetricsF nameMetrics(nameFont);
    name.addText(0, 0, nameFont, product);
    const QRectF nameBox = name.boundingRect();
    const QPointF nameOrigin(centre.x() - nameBox.center().x(), nameTop + nameMetrics.ascent());
    name.translate(nameOrigin);
    painter.save();
    painter.setOpacity(nameIn);
    painter.fillPath(name.translated(0, 1), QColor(0, 0, 0, 26));
    painter.fillPath(name,
                     diagonal(name.boundingRect(), {theme::color(ColorRole::PrimaryText), theme::color(ColorRole::Blue),
                                                    theme::color(ColorRole::Purple)}));
    painter.restore();

    // Accent bar with its glint, after 0.8 s.
    const double barIn = entrance(t, 0.8, 1.0, QEasingCurve::OutBack);
    const double barTop = top + kLogoSize + kColumnSpacing + kNameHeight + 12;
    painter.save();
    painter.setOpacity(std::clamp(entrance(t, 0.8, 0.6), 0.0, 1.0));
    painter.translate(centre.x(), barTop + 2);
    painter.scale(0.5 + 0.5 * barIn, 0.5 + 0.5 * barIn);
    const QRectF bar(-40, -2, 80, 4);
    QPainterPath capsule;
    capsule.addRoundedRect(bar, 2, 2);
    drawSoftGlow(painter, {0, 0}, 6, 8, alpha(ColorRole::Blue, 0.15));
    painter.fillPath(capsule, horizontal(bar, {theme::color(ColorRole::Blue), theme::color(ColorRole::Purple),
                                               theme::color(ColorRole::Pink)}));
    painter.setClipPath(capsule);
    const double glint = -50 + 100 * std::clamp(barIn, 0.0, 1.0);
    painter.fillRect(QRectF(glint - 10, -2, 20, 4), QColor(255, 255, 255, 153));
    painter.restore();

    // Tagline, easing up from 20 px below after 1 s.
    const double taglineIn = entrance(t, 1.0, 1.0, QEasingCurve::OutQuad);
    const double taglineTop = barTop + 4 + 25 + 20 * (1 - taglineIn);
    QFont first = theme::font(TextStyle::Title2);
    first.setWeight(QFont::Medium);
    QFont second = theme::font(TextStyle::Title2);
    second.setWeight(QFont::DemiBold);
    const QFontMetricsF firstMetrics(first);
    painter.save();
    painter.setOpacity(taglineIn);
    painter.setFont(first);
    painter.setPen(theme::color(ColorRole::PrimaryText));
    const QRectF firstLine(20, taglineTop, width() - 40, firstMetrics.height());
    painter.drawText(firstLine, Qt::AlignHCenter | Qt::AlignTop, tr("Your App Store Connect"));
    QPainterPath companion;
    const QString companionText = tr("companion");
    companion.addText(0, 0, second, companionText);
    const QRectF companionBox = companion.boundingRect();
    companion.translate(centre.x() - companionBox.center().x(),
                        firstLine.bottom() + 8 + QFontMetricsF(second).ascent());
    painter.fillPath(companion, horizontal(companion.boundingRect(),
                                           {theme::color(ColorRole::Blue), theme::color(ColorRole::Purple)}));
    painter.restore();
}

} // namespace tessaro
