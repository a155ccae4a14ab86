/*
 * Paints a rounded button with a title beside a symbol, or beside a turning arc while busy. The
 * setters store new state and request the repaint or layout it calls for. Once easeChanges() has
 * run, scale and fill each have a start value, an end value and a tween going from 0 to 1, and
 * painting mixes the two ends by the tween's value. A setter must therefore read the painted value
 * before it overwrites the end value.
 */
#include "pill_button.h"

#include "kit_style.h"
#include "motion_painting.h"
#include "symbols.h"
#include "theme.h"
#include "tween.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

namespace tessaro {

namespace {

constexpr int kSpacing = 6;
constexpr int kSymbolSize = 12;

QFont defaultTitleFont()
{
    return kit::font(TextStyle::Caption2, QFont::Medium);
}

} // namespace

PillButton::PillButton(const QString &symbol, const QString &title, const QColor &tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_fill(theme::withOpacity(tint, 0.1))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setLook(const QString &symbol, const QString &title, const QColor &tint, const QColor &fill)
{
    m_symbol = symbol;
    m_tint = tint;
    if (m_fillTween && fill != m_fill) {
        // The new fill eases in from whatever is painted now, even mid-change;
        // a button nobody sees yet simply starts with it.
        m_fromFill = isVisible() ? paintedFill() : fill;
        m_fillTween->setValue(0);
        m_fillTween->setTarget(1);
    }
    // Stored only now, because paintedFill() above still mixes towards the old fill. When the fill
    // is unchanged, a running transition simply carries on.
    m_fill = fill;
    setText(title);
    updateGeometry();
    update();
}

void PillButton::setBusy(bool busy)
{
    // A repeated setBusy(true) would start a second timer and lose the id of the first, which
    // could then not be stopped.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        m_spinTimer = startTimer(60);
    } else if (m_spinTimer) {
        killTimer(m_spinTimer);
        m_spinTimer = 0;
    }
    update();
}

void PillButton::setTitleFont(const QFont &font, int horizontalPadding, int verticalPadding)
{
    m_font = font;
    m_horizontalPadding = horizontalPadding;
    m_verticalPadding = verticalPadding;
    updateGeometry();
    update();
}

// Scale affects painting alone: sizeHint() ignores it, so no new layout is requested and the
// neighbours stay put.
void PillButton::setScale(qreal scale)
{
    if (m_scaleTween && scale != m_scale) {
        m_fromScale = isVisible() ? paintedScale() : scale;
        m_scaleTween->setValue(0);
        m_scaleTween->setTarget(1);
    }
    m_scale = scale;
    update();
}

void PillButton::easeChanges(std::chrono::milliseconds scaleDuration, std::chrono::milliseconds fillDuration)
{
    if (!m_scaleTween) {
        m_scaleTween = new motion::Tween(this, 1, scaleDuration, motion::easeInOut());
        m_fillTween = new motion::Tween(this, 1, fillDuration, motion::easeInOut());
        // Start and end are equal at first, so turning easing on changes nothing on screen.
        m_fromFill = m_fill;
        m_fromScale = m_scale;
        return;
    }
    m_scaleTween->setDuration(scaleDuration);
    m_fillTween->setDuration(fillDuration);
}

qreal PillButton::paintedScale() const
{
    return m_scaleTween ? motion::mix(m_fromScale, m_scale, m_scaleTween->value()) : m_scale;
}

QColor PillButton::paintedFill() const
{
    return m_fillTween ? motion::mix(m_fromFill, m_fill, m_fillTween->value()) : m_fill;
}

bool PillButton::isEasing() const
{
    return (m_scaleTween && m_scaleTween->isRunning()) || (m_fillTween && m_fillTween->isRunning());
}

void PillButton::timerEvent(QTimerEvent *event)
{
    // QAbstractButton runs timers of its own, for auto-repeat and animated clicks, so other ids
    // must reach it.
    if (event->timerId() != m_spinTimer)
        return QAbstractButton::timerEvent(event);
    // 30 degrees every 60 ms make a full turn in 12 ticks, about 720 ms.
    m_spinAngle = (m_spinAngle + 30) % 360;
    update();
}

void PillButton::setWidthTitles(const QStringList &titles)
{
    m_widthTitles = titles;
    updateGeometry();
}

QSize PillButton::sizeHint() const
{
    const QFontMetrics metrics(m_font.value_or(defaultTitleFont()));
    int titleWidth = metrics.horizontalAdvance(text());
    for (const QString &title : m_widthTitles)
        titleWidth = std::max(titleWidth, metrics.horizontalAdvance(title));
    const int width = m_horizontalPadding * 2 + kSymbolSize + kSpacing + titleWidth + 4;
    const int height = m_verticalPadding * 2 + std::max(kSymbolSize, metrics.height());
    return {width, height};
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal scale = paintedScale();
    if (scale != 1.0)
        motion::scaleAbout(painter, bounds.center(), scale);
    const qreal opacity = isEnabled() ? 1.0 : 0.5;
    painter.setOpacity(opacity);
    kit::paintPanel(painter, bounds.adjusted(1, 1, -1, -1), 6, paintedFill(), Qt::transparent, 0);

    const QFont font = m_font.value_or(defaultTitleFont());
    const QFontMetrics metrics(font);
    const int contentWidth = kSymbolSize + kSpacing + metrics.horizontalAdvance(text());
    // Centred by the title shown now, not the widest one: in a button 120 wide, a title of 60
    // makes the content 78, so the symbol starts at 21 and the title at 39.
    qreal x = (width() - contentWidth) / 2.0;
    const QRectF symbolRect(x, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize);
    if (m_busy) {
        QPen pen(m_tint, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated start
        // turns the arc clockwise. Its 270 degrees leave a quarter open, which makes the turning
        // visible.
        painter.drawArc(symbolRect.adjusted(2, 2, -2, -2), -m_spinAngle * 16, 270 * 16);
    } else {
        // Requested in device pixels but drawn into a logical rectangle: 24 pixels for 12 units at
        // a ratio of 2.
        const QPixmap pixmap = Symbols::pixmap(m_symbol, QSize(kSymbolSize, kSymbolSize) * devicePixelRatioF(), m_tint);
        painter.drawPixmap(symbolRect, pixmap, pixmap.rect());
    }
    x += kSymbolSize + kSpacing;
    painter.setFont(font);
    painter.setPen(m_tint);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(m_tint, 0.5), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

} // namespace tessaro
