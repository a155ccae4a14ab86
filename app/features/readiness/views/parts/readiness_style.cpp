#include "readiness_style.h"

#include "field_place.h"
#include "kit_style.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace tessaro::readiness {

QString capitalized(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

QString fieldTitle(const std::function<QString(const QString &)> &titles, const QString &fieldName)
{
    const QString title = titles ? titles(fieldName) : QString();
    return title.isEmpty() ? kit::readableFieldName(fieldName) : title;
}

QPair<QColor, QColor> greenGradient()
{
    return theme::filledGradient(ColorRole::Green);
}

QPair<QColor, QColor> blueGradient()
{
    return theme::filledGradient(ColorRole::Blue);
}

QPair<QColor, QColor> redGradient()
{
    return theme::filledGradient(ColorRole::Red);
}

QPair<QColor, QColor> orangeGradient()
{
    return theme::filledGradient(ColorRole::Orange);
}

void paintGradientPanel(QPainter &painter, const QRectF &rect, qreal radius, const QPair<QColor, QColor> &colors,
                        const QColor &stroke, qreal strokeWidth)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, colors.first);
    gradient.setColorAt(1, colors.second);
    const QRectF inner = rect.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeWidth > 0 ? QPen(stroke, strokeWidth) : Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(inner, radius, radius);
}

QLabel *makeCapsule(const QString &text, const QColor &textColor, const QColor &fill, TextStyle style,
                    QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::font(style, weight));
    label->setAlignment(Qt::AlignCenter);
    const int height = label->fontMetrics().height() + 4;
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: 2px 6px; }")
                             .arg(textColor.name(QColor::HexArgb), fill.name(QColor::HexArgb))
                             .arg(height / 2));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace tessaro::readiness
