#include "tinted_button.h"

#include "kit_style.h"

#include <QKeyEvent>
#include <QPainter>

namespace tessaro::kit {

TintedButton::TintedButton(const QString &text, const QColor &labelColor, const QColor &tint, QWidget *parent)
    : QPushButton(text, parent)
    , m_label(labelColor)
    , m_tint(tint)
{
    setFont(kit::font(TextStyle::Caption, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // In a sheet a push button becomes the default by itself, and Enter in
    // any field would press it; these buttons (a bar's Discard among them)
    // are pressed only on purpose.
    setAutoDefault(false);
}

void TintedButton::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

QSize TintedButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 16, fm.height() + 8};
}

void TintedButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the button itself presses it, as it does a default one.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TintedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Disabled keeps its colours, dimmed as a whole: a grey label would read
    // as another button.
    if (!isEnabled())
        p.setOpacity(kUnavailableOpacity);
    const qreal pressed = isDown() ? 0.2 : 0.1;
    paintPanel(p, QRectF(rect()), 6, faded(m_tint, pressed), faded(m_tint, 0.3), 1);
    p.setPen(m_label);
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(faded(m_tint, 0.8), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

} // namespace tessaro::kit
