#include "step_indicator.h"

#include "symbols.h"
#include "theme.h"
#include "welcome_style.h"

#include <QPainter>

namespace tessaro {

StepIndicator::StepIndicator(qint64 step, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
{
    setFixedSize(32, 32);
}

void StepIndicator::setState(bool isActive, bool isCompleted)
{
    if (m_isActive == isActive && m_isCompleted == isCompleted)
        return;
    m_isActive = isActive;
    m_isCompleted = isCompleted;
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

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor());
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_isCompleted) {
        const QSize iconSize(14, 14);
        const QPixmap check = Symbols::pixmap(QStringLiteral("checkmark"), iconSize, Qt::white, devicePixelRatioF());
        painter.drawPixmap(QRect(QPoint((width() - 14) / 2, (height() - 14) / 2), iconSize), check);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(m_isActive ? QColor(Qt::white) : theme::color(ColorRole::SecondaryText));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_step));
}

} // namespace tessaro
