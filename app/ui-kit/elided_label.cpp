#include "elided_label.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace tessaro::kit {

namespace {
// More than any one line can show; keeps measuring cheap for huge texts.
constexpr int kMaxShown = 400;
} // namespace

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(fontMetrics().height());
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    const QString before = m_text;
    m_text = text;
    setToolTip(text.size() > kMaxShown ? text.left(kMaxShown) + QChar(0x2026) : text);
    // Whole for a reader without a pointer, whatever the line shows.
    setAccessibleName(text);
    // A cut line shows a start of the text and an ellipsis. While the new text
    // keeps that start and the character after it (which did not fit), the
    // line stays as it is: typing at the end of a long summary measures and
    // repaints nothing.
    if (m_shownWidth == width() && m_shown.endsWith(QChar(0x2026))) {
        const qsizetype kept = m_shown.size() - 1;
        const auto lineStart = [](const QString &s, qsizetype n) {
            QString start = s.left(n);
            start.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return start;
        };
        if (kept < kMaxShown && before.size() > kept && text.size() > kept &&
            QStringView(before).left(kept + 1) == QStringView(text).left(kept + 1) &&
            lineStart(text, kept) == m_shown.left(kept))
            return;
    }
    reshape();
}

QString ElidedLabel::shownLine() const
{
    QString line = m_text.left(kMaxShown);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, width());
}

void ElidedLabel::reshape()
{
    if (!isVisible()) {
        // Measured when first painted.
        m_shownWidth = -1;
        return;
    }
    const QString shown = shownLine();
    m_shownWidth = width();
    if (shown == m_shown)
        return;
    m_shown = shown;
    update();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    reshape();
}

void ElidedLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    return {120, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        setFixedHeight(fontMetrics().height());
        m_shownWidth = -1;
        reshape();
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    if (m_shownWidth != width()) {
        m_shown = shownLine();
        m_shownWidth = width();
    }
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_shown);
}

int twoLineWidth(const QFontMetrics &metrics, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int best = metrics.horizontalAdvance(text);
    for (qsizetype split = 1; split < words.size(); ++split) {
        const int first = metrics.horizontalAdvance(words.mid(0, split).join(QLatin1Char(' ')));
        const int second = metrics.horizontalAdvance(words.mid(split).join(QLatin1Char(' ')));
        best = std::min(best, std::max(first, second));
    }
    return best + 1;
}

} // namespace tessaro::kit
