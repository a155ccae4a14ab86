#include "circular_progress_view.h"

#include "motion.h"

#include "kit_style.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace tessaro {

CircularProgressView::CircularProgressView(double progress, const QString &label, double lineWidth, int size,
                                           QWidget *parent)
    : QWidget(parent)
    , m_progress(progress)
    , m_label(label)
    , m_lineWidth(lineWidth)
    , m_size(size)
{
    setFixedSize(size, size);
    setAccessibleName(m_label);
    setAccessibleDescription(percentText(progress));
    m_arc = new motion::Tween(this, arcFraction(progress), std::chrono::milliseconds(300));
}

void CircularProgressView::setProgress(double progress, const QString &label)
{
    m_progress = progress;
    m_label = label;
    setAccessibleName(m_label);
    setAccessibleDescription(percentText(progress));
    m_arc->setTarget(arcFraction(progress));
    update();
}

double CircularProgressView::shownFraction() const
{
    return m_arc->value();
}

double CircularProgressView::arcFraction(double progress)
{
    if (!std::isfinite(progress))
        return std::isinf(progress) && progress > 0 ? 1.0 : 0.0;
    return std::clamp(progress, 0.0, 1.0);
}

QString CircularProgressView::percentText(double progress)
{
    if (!std::isfinite(progress))
        return QStringLiteral("0%");
    const double percent = std::trunc(progress * 100.0);
    // 2^63 is exactly representable; anything at or beyond it would overflow.
    constexpr double limit = 9223372036854775808.0;
    qint64 value = 0;
    if (percent >= limit)
        value = std::numeric_limits<qint64>::max();
    else if (percent < -limit)
        value = std::numeric_limits<qint64>::min();
    else
        value = static_cast<qint64>(percent);
    return QString::number(value) + QLatin1Char('%');
}

void CircularProgressView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_lineWidth / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPen track(kit::quaternaryFill(0.3 * 3), m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(track);
    p.drawEllipse(ring);
    const double fraction = m_arc->value();
    if (fraction > 0) {
        QPen arc(theme::color(ColorRole::Blue), m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        p.setPen(arc);
        // Qt counts angles counter-clockwise from three o'clock in 1/16 degrees.
        p.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(fraction * 360 * 16)));
    }
    p.setPen(theme::color(ColorRole::Blue));
    QFont f = kit::font(TextStyle::Caption2, QFont::DemiBold);
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * std::min(1.0, m_size / 40.0)));
    readiness::drawRingFigure(p, QRectF(rect()).center(), m_size / 2.0 - m_lineWidth, std::max<qreal>(2.5, m_lineWidth),
                              f, m_label);
}

namespace readiness {

void drawRingFigure(QPainter &p, const QPointF &centre, qreal inner, qreal gap, QFont f, const QString &label)
{
    // The figure's ink, corners included, stays inside the ring's inner edge
    // with `gap` to spare: a longer count shrinks until it does. Its
    // measured width is not its drawn one at every pixel ratio, so the ink
    // itself is measured, and measured again after each step down. Below the
    // smallest size still read at a glance, a count of three digits a side
    // is drawn narrower instead, as far as its digits stay apart; only past
    // that does it shrink further.
    constexpr qreal kSmallest = 5.0;
    constexpr qreal kNarrowest = 0.7;
    const qreal reach = inner - gap;
    const auto inkOf = [&label](const QFont &font) { return QFontMetricsF(font).tightBoundingRect(label); };
    const auto fits = [reach](const QRectF &ink, qreal narrowed = 1.0) {
        const qreal halfWidth = ink.width() * narrowed / 2;
        const qreal halfHeight = ink.height() / 2;
        return halfWidth * halfWidth + halfHeight * halfHeight <= reach * reach;
    };
    QRectF ink = inkOf(f);
    qreal narrowed = 1.0;
    if (!fits(ink) && reach > 0) {
        const qreal corner = std::hypot(ink.width() / 2, ink.height() / 2);
        f.setPointSizeF(std::max(kSmallest, f.pointSizeF() * reach / corner));
        ink = inkOf(f);
        while (!fits(ink) && f.pointSizeF() > kSmallest) {
            f.setPointSizeF(std::max(kSmallest, f.pointSizeF() - 0.25));
            ink = inkOf(f);
        }
        if (!fits(ink) && ink.width() > 0) {
            const qreal halfHeight = ink.height() / 2;
            const qreal halfWidth = std::sqrt(std::max<qreal>(0, reach * reach - halfHeight * halfHeight));
            narrowed = std::clamp(2 * halfWidth / ink.width(), kNarrowest, 1.0);
            while (!fits(ink, narrowed) && f.pointSizeF() > 1.0) {
                f.setPointSizeF(f.pointSizeF() - 0.25);
                ink = inkOf(f);
            }
        }
    }
    p.setFont(f);
    // Centred by its ink, not by its line: the line's room above and below
    // the digits is uneven, and would push the figure toward the ring.
    const QPointF origin(-ink.center().x(), -ink.center().y());
    if (narrowed < 1.0) {
        p.save();
        p.translate(centre);
        p.scale(narrowed, 1.0);
        p.drawText(origin, label);
        p.restore();
        return;
    }
    p.drawText(centre + origin, label);
}

} // namespace readiness

} // namespace tessaro
