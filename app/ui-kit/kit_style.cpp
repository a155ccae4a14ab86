#include "kit_style.h"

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

void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &stroke,
                qreal strokeWidth)
{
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

void paintCard(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A soft shadow 2 below: a few widening rounded rectangles of very low alpha.
    for (int i = 1; i <= 4; ++i) {
        painter.setBrush(QColor(0, 0, 0, 6 - i));
        const QRectF r = rect.translated(0, 2).adjusted(-i, -i + 1, i, i);
        painter.drawRoundedRect(r, radius + i, radius + i);
    }
    painter.restore();
    paintPanel(painter, rect, radius, theme::color(ColorRole::CardBackground),
               faded(theme::color(ColorRole::PrimaryText), 0.08), 1.0);
}

} // namespace tessaro::kit
