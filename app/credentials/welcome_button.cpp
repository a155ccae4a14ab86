#include "welcome_button.h"

#include "theme.h"

#include <QKeyEvent>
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
    // Keyboard focus shows through the application's shared focus ring.
    setProperty("focusRingRadius", 12);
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
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), 12, 12);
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
