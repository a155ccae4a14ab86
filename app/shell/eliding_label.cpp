#include "eliding_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace tessaro {

ElidingLabel::ElidingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidingLabel::setMaximumLines(int lines)
{
    if (m_maximumLines == lines)
        return;
    m_maximumLines = std::max(0, lines);
    updateGeometry();
    update();
}

QStringList ElidingLabel::shownLines(int width) const
{
    const QString whole = text();
    QStringList lines;
    if (whole.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics = fontMetrics();
    QTextLayout layout(whole, font());
    QTextOption option;
    // A word longer than the width is broken rather than cut off at the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() + 1 == m_maximumLines) {
            // The last line takes the rest, shortened to fit.
            lines << metrics.elidedText(whole.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << whole.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ElidingLabel::heightOfLines(int lines) const
{
    const QMargins margins = contentsMargins();
    return std::max(1, lines) * fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 2 * margin();
}

int ElidingLabel::heightForWidth(int width) const
{
    if (!limitsLines())
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right() - 2 * margin();
    return heightOfLines(int(shownLines(inner).size()));
}

QSize ElidingLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    if (!limitsLines())
        return hint;
    return {hint.width(), std::min(hint.height(), heightOfLines(m_maximumLines))};
}

QSize ElidingLabel::minimumSizeHint() const
{
    const int height = QLabel::minimumSizeHint().height();
    return {0, limitsLines() ? std::min(height, heightOfLines(m_maximumLines)) : height};
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    if (!wordWrap()) {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
        return;
    }
    // Wrapping without a limit, it takes the lines it needs and has nothing to cut.
    if (!limitsLines()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const QStringList lines = shownLines(area.width());
    const int lineHeight = fontMetrics().lineSpacing();
    const int block = int(lines.size()) * lineHeight;
    int top = area.top();
    if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - block;
    else if (alignment() & Qt::AlignVCenter)
        top = area.top() + (area.height() - block) / 2;
    const int across = int(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString &line : lines) {
        style()->drawItemText(&painter, QRect(area.left(), top, area.width(), lineHeight), across | Qt::AlignVCenter,
                              palette(), isEnabled(), line, foregroundRole());
        top += lineHeight;
    }
}

} // namespace tessaro
