#include "kit_style.h"

#include "motion_painting.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tessaro::kit {

QColor colorFromName(const QString &name)
{
    if (name == QLatin1String("green"))
        return theme::color(ColorRole::Green);
    if (name == QLatin1String("blue"))
        return theme::color(ColorRole::Blue);
    if (name == QLatin1String("orange"))
        return theme::color(ColorRole::Orange);
    if (name == QLatin1String("red"))
        return theme::color(ColorRole::Red);
    return theme::color(ColorRole::Gray);
}

QColor faded(const QColor &base, qreal opacity)
{
    QColor result = base;
    result.setAlphaF(float(base.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QString filledButtonStyle(const QColor &fill, const QColor &text, const QColor &busyFill, const QColor &busyText)
{
    const QString look = QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                        " padding: 8px 18px; font-weight: 500; outline: none; }")
                             .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb));
    if (!busyFill.isValid() && !busyText.isValid())
        return look + unavailableButtonRule(fill, text);
    const QColor offFill = busyFill.isValid() ? busyFill : faded(fill, kUnavailableOpacity);
    const QColor offText = busyText.isValid() ? busyText : faded(text, kUnavailableOpacity);
    return look + QStringLiteral("QPushButton:disabled { background: %1; color: %2; }")
                      .arg(offFill.name(QColor::HexArgb), offText.name(QColor::HexArgb));
}

QString unavailableButtonRule(const QColor &fill, const QColor &text, const QColor &border)
{
    QString rule = QStringLiteral("QPushButton:disabled { background: %1; color: %2;")
                       .arg(faded(fill, kUnavailableOpacity).name(QColor::HexArgb),
                            faded(text, kUnavailableOpacity).name(QColor::HexArgb));
    if (border.isValid())
        rule += QStringLiteral(" border-color: %1;").arg(faded(border, kUnavailableOpacity).name(QColor::HexArgb));
    return rule + QStringLiteral(" }");
}

QColor quaternaryFill(qreal opacity)
{
    return faded(theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.1), opacity);
}

QFont font(TextStyle style, QFont::Weight weight, bool italic)
{
    QFont f = theme::font(style);
    if (weight != QFont::Normal)
        f.setWeight(weight);
    f.setItalic(italic);
    return f;
}

QFont monospacedFont(TextStyle style)
{
    QFont f = theme::font(style);
    f.setFamily(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    widget->setPalette(pal);
}

QLabel *makeLabel(const QString &text, TextStyle style, const QColor &color, QWidget *parent, QFont::Weight weight)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(style, weight));
    label->setWordWrap(true);
    setTextColor(label, color);
    return label;
}

namespace {

// Whether `dirty` lies where a rounded rectangle (inset by `inset` for its
// stroke) is fully covered: away from the corners' curves, a pixel beyond
// every edge. There the antialiased outline paints exactly what a plain fill
// paints, and a repaint that follows every keystroke of a field inside the
// panel need not rasterise the whole outline each time.
bool insideFlat(const QRectF &rect, qreal radius, qreal inset, const QRect &dirty)
{
    if (dirty.isEmpty())
        return false;
    const QRectF d(dirty);
    const qreal r = radius + inset + 1;
    const qreal e = inset + 1;
    return rect.adjusted(r, e, -r, -e).contains(d) || rect.adjusted(e, r, -e, -r).contains(d);
}

} // namespace

void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &stroke,
                qreal strokeWidth, const QRect &dirty)
{
    const qreal stroked = (strokeWidth > 0 && stroke.alpha() > 0) ? strokeWidth : 0;
    if (insideFlat(rect, radius, stroked, dirty)) {
        // A pixel wider, so a fractional scale leaves no edge of the region unpainted.
        painter.fillRect(dirty.adjusted(-1, -1, 1, 1), fill);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    if (strokeWidth > 0 && stroke.alpha() > 0) {
        QPen pen(stroke, strokeWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal half = strokeWidth / 2;
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    }
    painter.restore();
}

void paintCard(QPainter &painter, const QRectF &rect, qreal radius, const QRect &dirty)
{
    const QColor fill = theme::color(ColorRole::CardBackground);
    const bool flat = insideFlat(rect, radius, 1.0, dirty);
    // On the flat inside an opaque card hides its shadow.
    if (flat && fill.alpha() == 255) {
        paintPanel(painter, rect, radius, fill, faded(theme::color(ColorRole::PrimaryText), 0.08), 1.0, dirty);
        return;
    }
    // A barely-there shadow blurred over 8 and dropped 2: it lifts the card
    // off the page without the grey band a hard edge would leave below it.
    motion::paintSoftShadow(painter, rect, radius, QColor::fromRgbF(0, 0, 0, 0.02f), 8, QPointF(0, 2));
    paintPanel(painter, rect, radius, fill, faded(theme::color(ColorRole::PrimaryText), 0.08), 1.0);
}

} // namespace tessaro::kit
