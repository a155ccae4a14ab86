/*
 * Paints the floating card and its small parts, and decides when the card counts as hovered. Two
 * inputs feed refreshHover(), the host's wish and a pointer that has really moved; only when both
 * hold does the hover motion run, and its scale and progress then drive paintEvent(). Background
 * changes go through one tween that crossfades from m_previousGradient to m_gradient. The shape is
 * the widget's rectangle less kRoom on each side, and painting, shadow and hit testing must all
 * keep to it.
 */
#include "floating_card.h"

#include "kit_style.h"
#include "motion.h"
#include "moved_hover.h"
#include "readiness_style.h"
#include "still_pointer_guard.h"
#include "symbols.h"

#include <QLayout>
#include <QMargins>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaro {

namespace {
constexpr qreal kRadius = 16;
}

FloatingCard::FloatingCard(QWidget *parent)
    : QAbstractButton(parent)
    , m_motion(motion::hoverScale(this, 1.02, std::chrono::milliseconds(250), motion::spring()))
    , m_change(new motion::Tween(this, 1, std::chrono::milliseconds(300)))
{
    // The tween starts at 1, so the first background is painted at rest until a setter restarts
    // it.
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty(kit::kShadowMarginsProperty, QVariant::fromValue(QMargins(kRoom, kRoom, kRoom, kRoom)));
    connect(m_motion, &motion::HoverMotion::hoveredChanged, this, &FloatingCard::hoveredChanged);
    new kit::StillPointerGuard(this);
    // The crossing a card shown under a pointer at rest is sent is no hover:
    // the motion follows the pointer only once it has moved on the card.
    m_pointer = new kit::MovedHover(this, [this](bool) { refreshHover(); });
    // Puts the motion in step with the starting state, since the callback runs only on a later
    // change.
    refreshHover();
}

FloatingCard::~FloatingCard()
{
    // Deleted while this is still a complete FloatingCard: its callback calls refreshHover(),
    // which reads members that are gone by the time QObject deletes children.
    delete m_pointer;
}

void FloatingCard::refreshHover()
{
    m_motion->setEnabled(m_hoverWanted && m_pointer && m_pointer->isHovered());
}

void FloatingCard::setChangeDuration(std::chrono::milliseconds duration)
{
    m_change->setDuration(duration);
}

std::chrono::milliseconds FloatingCard::changeDuration() const
{
    return m_change->duration();
}

void FloatingCard::setGradient(std::optional<QPair<QColor, QColor>> gradient)
{
    // Hosts set the gradient on each state update; without this check an equal one would restart
    // the fade.
    if (gradient == m_gradient)
        return;
    m_previousGradient = std::exchange(m_gradient, std::move(gradient));
    // The value goes back to 0 before the target is set, so a change that arrives midway runs its
    // full course from the gradient set before.
    m_change->setValue(0);
    m_change->setTarget(1);
    update();
}

// Only the look to fade from is replaced; gradient() stays as it was. Call it after setGradient(),
// which would overwrite the previous look.
void FloatingCard::easeFrom(const std::optional<QPair<QColor, QColor>> &look)
{
    if (look == m_gradient)
        return;
    m_previousGradient = look;
    m_change->setValue(0);
    m_change->setTarget(1);
    update();
}

qreal FloatingCard::changeProgress() const
{
    return std::clamp<qreal>(m_change->value(), 0, 1);
}

void FloatingCard::setHoverEnabled(bool enabled)
{
    m_hoverWanted = enabled;
    refreshHover();
}

bool FloatingCard::isHovered() const
{
    return m_motion->isHovered();
}

void FloatingCard::setBusy(bool busy)
{
    // Busy holds 1.05 against 1.02 for hover; an empty value hands the scale back to the pointer.
    m_motion->setHeldScale(busy ? std::optional<qreal>(1.05) : std::nullopt);
}

QSize FloatingCard::sizeHint() const
{
    // The layout's hint already contains kRoom in its margins. The fixed size serves a card
    // without a layout.
    return layout() ? layout()->sizeHint() : QSize(200, 60);
}

bool FloatingCard::hitButton(const QPoint &pos) const
{
    // For a 200 by 60 widget the clickable part is 180 by 40 from (10, 10), so a press at (5, 30)
    // does nothing.
    return rect().marginsRemoved(QMargins(kRoom, kRoom, kRoom, kRoom)).contains(pos);
}

motion::CardShadow FloatingCard::cardShadow() const
{
    // A soft shadow keeps the card readable over the editor below it.
    return {QRectF(rect()).adjusted(kRoom, kRoom, -kRoom, -kRoom), kRadius, QColor(0, 0, 0, 40), 10, QPointF(0, 3),
            m_motion->scale()};
}

void FloatingCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(kRoom, kRoom, -kRoom, -kRoom);
    // Painted before the painter is scaled, because cardShadow() carries the scale itself and
    // would otherwise be enlarged twice.
    if (!isShadowHosted())
        motion::paintCardShadow(p, cardShadow());
    motion::scaleAbout(p, r.center(), m_motion->scale());
    const qreal change = std::clamp<qreal>(m_change->value(), 0, 1);
    // The old look stays fully opaque and the new one is laid over it: at 0.25 the new look has a
    // quarter of its opacity. Fading both would let the page show through midway.
    if (change < 1) {
        paintBackground(p, r, m_previousGradient);
        p.setOpacity(change);
    }
    paintBackground(p, r, m_gradient);
    p.setOpacity(1);
    // A disabled card gets no wash. The cap at 1 keeps the white at 10 percent when the spring
    // overshoots.
    const qreal wash = isEnabled() ? m_motion->progress() : 0;
    if (wash > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, float(0.1 * std::min<qreal>(wash, 1))));
        p.drawRoundedRect(r, kRadius, kRadius);
    }
}

void FloatingCard::paintBackground(QPainter &p, const QRectF &r,
                                   const std::optional<QPair<QColor, QColor>> &gradient) const
{
    if (gradient) {
        readiness::paintGradientPanel(p, r, kRadius, *gradient, QColor(255, 255, 255, 38), 0.5);
    } else {
        kit::paintPanel(p, r, kRadius, theme::color(ColorRole::CardBackground),
                        theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.1), 1.0);
    }
}

NudgeArrow::NudgeArrow(const QColor &color, int symbolSize, int frameSize, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_symbolSize(symbolSize)
    , m_nudge(new motion::Tween(this, 0, std::chrono::milliseconds(200)))
{
    setObjectName(QStringLiteral("nudgeArrow"));
    // Presses on the arrow must reach the card beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A frame of 22 becomes 24 wide and 22 high, the extra 2 being kNudge.
    setFixedSize(frameSize + int(std::ceil(kNudge)), frameSize);
}

void NudgeArrow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void NudgeArrow::setNudged(bool nudged)
{
    m_nudge->setTarget(nudged ? 1 : 0);
}

qreal NudgeArrow::offset() const
{
    return kNudge * m_nudge->value();
}

bool NudgeArrow::isRunning() const
{
    return m_nudge->isRunning();
}

void NudgeArrow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pm =
        Symbols::pixmap(QStringLiteral("arrow.right"), QSize(m_symbolSize, m_symbolSize), m_color, devicePixelRatioF());
    // The pixmap is in device pixels: 32 at a ratio of 2 is 16 logical. In a square of 22 it
    // starts at x = 3 at rest and at 5 when fully nudged.
    const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
    // The frame is the arrow's own square plus the nudge's room on the right.
    const qreal square = height();
    p.drawPixmap(QPointF((square - logical.width()) / 2 + offset(), (square - logical.height()) / 2), pm);
}

void NudgeArrow::hideEvent(QHideEvent *event)
{
    // A hidden card is no longer hovered; it comes back at rest.
    m_nudge->setValue(0);
    QWidget::hideEvent(event);
}

HoverCircleButton::HoverCircleButton(QWidget *parent)
    : QToolButton(parent)
    , m_motion(motion::hoverMotion(this, std::chrono::milliseconds(200)))
{
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setFixedSize(28, 28);
    setIconSize(QSize(18, 18));
}

void HoverCircleButton::setSymbolColor(const QColor &color)
{
    m_color = color;
    update();
}

bool HoverCircleButton::isHovered() const
{
    return m_motion->isHovered();
}

// Paints everything itself, so the symbol takes m_color and not the colour of the icon set on the
// button, and the focus ring has to be drawn here too.
void HoverCircleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_motion->progress();
    if (t > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, float(0.15 * t)));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The symbol goes from 70 percent opacity at rest to full when hovered; halfway it has 85
    // percent.
    p.setOpacity(0.7 + 0.3 * t);
    const QPixmap symbol =
        Symbols::icon(QStringLiteral("info.circle"), m_color).pixmap(iconSize(), devicePixelRatioF());
    const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
    if (hasFocus()) {
        p.setOpacity(1);
        p.setPen(QPen(theme::color(ColorRole::Accent), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

// Fills lines greedily, with no limit on their number. If every character were 10 wide and width
// 60, "Fix 2 issues now" would give "Fix 2", "issues" and "now", as "Fix 2 issues" needs 120. Runs
// of spaces shrink to one; text without words comes back unchanged.
QString cardLinesAt(const QFontMetrics &metrics, const QString &text, int width)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    for (const QString &word : words) {
        if (!lines.isEmpty() &&
            metrics.horizontalAdvance(lines.constLast() + QLatin1Char(' ') + word) <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines.append(word);
    }
    return lines.isEmpty() ? text : lines.join(QLatin1Char('\n'));
}

} // namespace tessaro
