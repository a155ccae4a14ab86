#include "welcome_button.h"

#include "theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {
constexpr int kSpacing = 12;
constexpr int kIconSize = 18;
} // namespace

WelcomeButton::WelcomeButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setFont(theme::font(TextStyle::Headline));
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kIconSize, kIconSize));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoDefault(true);
    // The shared ring, drawn over a filled face, is lost on it: the button
    // draws its own, outside a face drawn smaller while it has the focus.
    setProperty("focusRing", false);
}

void WelcomeButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    update();
}

bool WelcomeButton::hitButton(const QPoint &pos) const
{
    return !m_busy && QPushButton::hitButton(pos);
}

void WelcomeButton::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select;
    if (m_busy && activates) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void WelcomeButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason;
    QPushButton::focusInEvent(event);
    update();
}

void WelcomeButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    update();
}

void WelcomeButton::mousePressEvent(QMouseEvent *event)
{
    m_keyboardFocus = false;
    QPushButton::mousePressEvent(event);
}

bool WelcomeButton::showsFocus() const
{
    return hasFocus() && m_keyboardFocus;
}

void WelcomeButton::setColors(const QColor &background, const QColor &foreground)
{
    if (m_background == background && m_foreground == foreground)
        return;
    m_background = background;
    m_foreground = foreground;
    update();
}

QSize WelcomeButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int contentWidth = textWidth + (icon().isNull() ? 0 : kIconSize + kSpacing);
    return {contentWidth + 40, std::max(fontMetrics().height(), kIconSize) + 32};
}

QSize WelcomeButton::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void WelcomeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool ringed = showsFocus();
    const QRectF outer(rect());
    if (ringed) {
        // The ring in the text colour of the page, so it shows on any fill.
        painter.setPen(QPen(theme::color(ColorRole::PrimaryText), 2));
        painter.drawRoundedRect(outer.adjusted(1, 1, -1, -1), 13, 13);
    }
    QPainterPath face;
    face.addRoundedRect(ringed ? outer.adjusted(4, 4, -4, -4) : outer, ringed ? 9 : 12, ringed ? 9 : 12);
    QColor fill = m_background;
    if (isEnabled() && !m_busy && underMouse())
        fill = fill.darker(isDown() ? 115 : 107);
    painter.fillPath(face, fill);

    const bool hasIcon = !icon().isNull();
    const int available = width() - 24 - (hasIcon ? kIconSize + kSpacing : 0);
    // Wide fonts may not fit the 400 px face: shrink a little before eliding.
    QFont labelFont = font();
    const qreal smallest = labelFont.pointSizeF() - 2;
    while (QFontMetrics(labelFont).horizontalAdvance(text()) > available && labelFont.pointSizeF() > smallest)
        labelFont.setPointSizeF(labelFont.pointSizeF() - 0.5);
    const QFontMetrics metrics(labelFont);
    const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(0, available));
    const int contentWidth = metrics.horizontalAdvance(label) + (hasIcon ? kIconSize + kSpacing : 0);
    int x = (width() - contentWidth) / 2;
    if (hasIcon) {
        const QPixmap pixmap = icon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF());
        painter.drawPixmap(QRect(x, (height() - kIconSize) / 2, kIconSize, kIconSize), pixmap);
        x += kIconSize + kSpacing;
    }
    painter.setPen(m_foreground);
    painter.setFont(labelFont);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace tessaro
