#include "auto_smooth_scroll_text_view.h"

#include "kit_style.h"
#include "theme.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tessaro {

AutoSmoothScrollTextView::AutoSmoothScrollTextView(QString streamingText, double batchScrollThreshold,
                                                   QColor backgroundColor, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(streamingText))
    , m_lines(splitLines(m_text))
    , m_threshold(batchScrollThreshold)
    , m_background(std::move(backgroundColor))
    , m_lastScrollTime(QDateTime::currentDateTime())
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(kAnimationMs);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    m_animation->setEasingCurve(curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setScrollOffset(value.toReal()); });
    setMinimumHeight(30);
}

QStringList AutoSmoothScrollTextView::splitLines(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

qreal AutoSmoothScrollTextView::contentHeight() const
{
    const qsizetype count = m_lines.size();
    const qreal total = count == 0 ? 0 : kLineHeight * count + (count - 1) * kLineSpacing;
    return total + 8; // 4 above and below
}

bool AutoSmoothScrollTextView::isOverflowing() const
{
    const qsizetype count = m_lines.size();
    const qreal total = count == 0 ? 0 : kLineHeight * count + (count - 1) * kLineSpacing;
    return total > viewHeight();
}

bool AutoSmoothScrollTextView::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void AutoSmoothScrollTextView::setStreamingText(const QString &text)
{
    if (text == m_text)
        return;
    const qsizetype before = m_lines.size();
    m_text = text;
    m_lines = splitLines(text);
    if (m_lines.size() != before)
        lineCountChanged(int(m_lines.size()));
    update();
}

void AutoSmoothScrollTextView::lineCountChanged(int newCount)
{
    // A shrinking text neither scrolls nor lowers the count seen.
    if (m_displayedLineCount >= newCount)
        return;
    batch(m_displayedLineCount, newCount);
    m_displayedLineCount = newCount;
}

void AutoSmoothScrollTextView::batch(int oldCount, int newCount)
{
    m_unscrolledLineCount += newCount - oldCount;
    if (m_threshold > m_unscrolledLineCount)
        return;
    const qint64 elapsed = m_lastScrollTime.msecsTo(QDateTime::currentDateTime());
    if (elapsed >= kDebounceMs) {
        scroll();
        return;
    }
    QTimer::singleShot(kDebounceMs, this, [this] {
        if (m_threshold <= m_unscrolledLineCount)
            scroll();
    });
}

void AutoSmoothScrollTextView::scroll()
{
    if (!isOverflowing()) {
        m_animation->stop();
        setScrollOffset(0);
        m_unscrolledLineCount = 0;
        return;
    }
    const qreal pitch = kLineHeight + kLineSpacing;
    const int visible = int(viewHeight() / pitch);
    const int hidden = std::max(0, int(m_lines.size()) - visible);
    const qreal target = std::max(-(hidden * pitch), viewHeight() - contentHeight());
    m_animation->stop();
    m_animation->setStartValue(m_scrollOffset);
    m_animation->setEndValue(target);
    m_animation->start();
    QTimer::singleShot(kAnimationMs, this, [this] {
        m_unscrolledLineCount = 0;
        m_lastScrollTime = QDateTime::currentDateTime();
    });
}

void AutoSmoothScrollTextView::setScrollOffset(qreal offset)
{
    m_scrollOffset = offset;
    update();
}

void AutoSmoothScrollTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    QFont font = kit::monospacedFont(TextStyle::Caption);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.8));
    const QFontMetrics metrics(font);
    qreal y = 4 + m_scrollOffset;
    for (const QString &line : m_lines) {
        const QRectF box(8, y, width() - 16, kLineHeight);
        if (box.bottom() >= 0 && box.top() <= height())
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(line, Qt::ElideRight, int(box.width())));
        y += kLineHeight + kLineSpacing;
    }
    if (!isOverflowing())
        return;
    const auto fade = [&](qreal top, qreal a0, qreal aMid, qreal midAt, qreal a1) {
        QLinearGradient gradient(0, top, 0, top + kGradientHeight);
        gradient.setColorAt(0, theme::withOpacity(m_background, a0));
        gradient.setColorAt(midAt, theme::withOpacity(m_background, aMid));
        gradient.setColorAt(1, theme::withOpacity(m_background, a1));
        painter.fillRect(QRectF(0, top, width(), kGradientHeight), gradient);
    };
    fade(0, 1.0, 0.7, 0.4, 0.0);
    fade(height() - kGradientHeight, 0.0, 0.7, 0.6, 1.0);
}

} // namespace tessaro
