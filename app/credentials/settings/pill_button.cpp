#include "pill_button.h"

#include "kit_style.h"
#include "symbols.h"
#include "theme.h"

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
    m_fill = fill;
    setText(title);
    updateGeometry();
    update();
}

void PillButton::setBusy(bool busy)
{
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

void PillButton::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void PillButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_spinTimer)
        return QAbstractButton::timerEvent(event);
    m_spinAngle = (m_spinAngle + 30) % 360;
    update();
}

QSize PillButton::sizeHint() const
{
    const QFontMetrics metrics(m_font.value_or(defaultTitleFont()));
    const int width = m_horizontalPadding * 2 + kSymbolSize + kSpacing + metrics.horizontalAdvance(text()) + 4;
    const int height = m_verticalPadding * 2 + std::max(kSymbolSize, metrics.height());
    return {width, height};
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_scale != 1.0) {
        painter.translate(bounds.center());
        painter.scale(m_scale, m_scale);
        painter.translate(-bounds.center());
    }
    const qreal opacity = isEnabled() ? 1.0 : 0.5;
    painter.setOpacity(opacity);
    kit::paintPanel(painter, bounds.adjusted(1, 1, -1, -1), 6, m_fill, Qt::transparent, 0);

    const QFont font = m_font.value_or(defaultTitleFont());
    const QFontMetrics metrics(font);
    const int contentWidth = kSymbolSize + kSpacing + metrics.horizontalAdvance(text());
    qreal x = (width() - contentWidth) / 2.0;
    const QRectF symbolRect(x, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize);
    if (m_busy) {
        QPen pen(m_tint, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(symbolRect.adjusted(2, 2, -2, -2), -m_spinAngle * 16, 270 * 16);
    } else {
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
