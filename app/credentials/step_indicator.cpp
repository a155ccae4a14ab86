/*
 * Paints one step's disc by blending a remembered look into the one its flags ask for. setState
 * stores the outgoing colour and content, then runs a tween from 0 to 1; paintEvent reads the
 * tween's value as the weight of the new look. The target look is worked out from the flags on
 * each paint, so only the outgoing look is stored.
 */
#include "step_indicator.h"

#include "motion_painting.h"
#include "symbols.h"
#include "theme.h"
#include "tween.h"
#include "welcome_style.h"

#include <QPainter>

namespace tessaro {

namespace {
// The length of an ordinary eased change in this flow.
constexpr std::chrono::milliseconds kChangeDuration(350);
} // namespace

StepIndicator::StepIndicator(qint64 step, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
    , m_change(new motion::Tween(this, 1, kChangeDuration, motion::easeInOut()))
{
    setFixedSize(32, 32);
    m_fromDisc = discColor();
    m_fromContent = content();
}

void StepIndicator::setState(bool isActive, bool isCompleted)
{
    if (m_isActive == isActive && m_isCompleted == isCompleted)
        return;
    // The change starts from what is painted now, even half way through
    // another; a disc nobody sees yet simply takes its new look.
    const bool shown = isVisible();
    // Both reads must come before the flags change, since they work out the target from them.
    // Content can't be mixed like a colour, so the nearer look wins: at 0.3 the old content is
    // kept, at 0.5 the newer one.
    const QColor fromDisc = paintedDiscColor();
    const Content fromContent = m_change->value() < 0.5 ? m_fromContent : content();
    m_isActive = isActive;
    m_isCompleted = isCompleted;
    if (shown) {
        m_fromDisc = fromDisc;
        m_fromContent = fromContent;
        m_change->setValue(0);
        m_change->setTarget(1);
    } else {
        // At 1 the stored look has no weight, so it may stay stale until the next visible change
        // replaces it.
        m_change->setValue(1);
    }
    update();
}

QColor StepIndicator::discColor() const
{
    if (m_isCompleted)
        return theme::color(ColorRole::Green);
    if (m_isActive)
        return theme::color(ColorRole::Blue);
    return welcome_style::quaternaryFill();
}

QColor StepIndicator::paintedDiscColor() const
{
    return motion::mix(m_fromDisc, discColor(), m_change->value());
}

bool StepIndicator::isChanging() const
{
    return m_change->isRunning();
}

StepIndicator::Content StepIndicator::content() const
{
    // The invalid colour goes unread, as number colours are used only where there is no check
    // mark.
    if (m_isCompleted)
        return {true, QColor()};
    return {false, m_isActive ? QColor(Qt::white) : theme::color(ColorRole::SecondaryText)};
}

void StepIndicator::paintContent(QPainter &painter, const Content &content, qreal opacity) const
{
    if (opacity <= 0)
        return;
    painter.setOpacity(opacity);
    if (content.check) {
        const QSize iconSize(14, 14);
        const QPixmap check = Symbols::pixmap(QStringLiteral("checkmark"), iconSize, Qt::white, devicePixelRatioF());
        painter.drawPixmap(QRect(QPoint((width() - 14) / 2, (height() - 14) / 2), iconSize), check);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(content.numberColor);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_step));
}

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paintedDiscColor());
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const qreal t = m_change->value();
    const Content now = content();
    // Cross-fading two copies would thin the number: halfway, two layers at 0.5 cover only 0.75.
    if (!m_fromContent.check && !now.check) {
        // The same number either way: only its colour moves.
        paintContent(painter, {false, motion::mix(m_fromContent.numberColor, now.numberColor, t)}, 1);
        return;
    }
    // Each call sets its own opacity outright, so the first fade doesn't dim the second.
    paintContent(painter, m_fromContent, 1 - t);
    paintContent(painter, now, t);
}

} // namespace tessaro
