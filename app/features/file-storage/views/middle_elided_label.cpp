/*
 * Draws one line of text, cut in the middle to the width the widget has at that moment. The whole
 * text is kept, and the cut is worked out anew at each paint, so a resize needs no bookkeeping.
 * The setters store their value and ask for a repaint.
 */
#include "middle_elided_label.h"

#include <QEvent>
#include <QPainter>

namespace tessaro {

namespace {
// The widest a name asks to be; beyond it the row decides.
constexpr int kPreferredWidth = 260;
} // namespace

MiddleElidedLabel::MiddleElidedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(fontMetrics().height());
    setText(text);
}

void MiddleElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setToolTip(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString MiddleElidedLabel::shownText() const
{
    QString line = m_text;
    // A name may hold a line break; as a space it keeps the text to the one line the fixed height
    // has room for.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideMiddle, width());
}

void MiddleElidedLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize MiddleElidedLabel::sizeHint() const
{
    // A text 400 pixels wide asks for 260, one of 90 asks for 90.
    return {std::min(fontMetrics().horizontalAdvance(m_text), kPreferredWidth), fontMetrics().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 6, fontMetrics().height()};
}

void MiddleElidedLabel::changeEvent(QEvent *event)
{
    // The height was fixed from the old font and would cut off or pad a new one.
    if (event->type() == QEvent::FontChange)
        setFixedHeight(fontMetrics().height());
    QWidget::changeEvent(event);
}

void MiddleElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A colour that was never set is invalid, and the palette's text colour stands in.
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace tessaro
