/*
 * Builds the labels, divider lines, symbols and coloured dots of the demonstration screens. Text
 * and line colours are set through each widget's palette, while symbols and dots are pixmaps drawn
 * for the label's pixel ratio at the time of the call. A dot takes two steps: dot() fixes the size
 * and stores the diameter as a property, and setDotColor() reads it back to paint the circle.
 */
#include "demo_widgets.h"

#include "symbols.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QPixmap>

namespace vantro::demo {

QLabel *textLabel(const QString &text, tessaro::TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(tessaro::theme::font(style));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFont styledFont(tessaro::TextStyle style, QFont::Weight weight)
{
    QFont font = tessaro::theme::font(style);
    font.setWeight(weight);
    return font;
}

void setTextColor(QLabel *label, const QColor &color)
{
    // Starts from the label's own palette so its other colour roles survive.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

void setTextColor(QLabel *label, tessaro::ColorRole role)
{
    setTextColor(label, tessaro::theme::color(role));
}

void setSymbol(QLabel *label, const QString &symbolName, const QColor &tint, tessaro::TextStyle style)
{
    // The font's line height gives the side of the square, so the symbol matches text of the same
    // style.
    const int side = QFontMetrics(tessaro::theme::font(style)).height();
    label->setPixmap(tessaro::Symbols::pixmap(symbolName, QSize(side, side), tint, label->devicePixelRatioF()));
    label->setProperty("symbolName", symbolName);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // A plain frame is drawn in the WindowText colour, which is why that role is set below.
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, tessaro::theme::color(tessaro::ColorRole::Separator));
    line->setPalette(palette);
    return line;
}

QLabel *dot(int diameter, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(diameter, diameter);
    label->setProperty("diameter", diameter);
    return label;
}

void setDotColor(QLabel *dot, const QColor &color)
{
    const int diameter = dot->property("diameter").toInt();
    const qreal ratio = dot->devicePixelRatioF();
    // Sized in device pixels: diameter 10 at ratio 2 gives 20 by 20, while the painter still works
    // in units of 10.
    QPixmap pixmap(QSize(diameter, diameter) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so the corners around the circle must be cleared.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    painter.end();
    dot->setPixmap(pixmap);
    dot->setProperty("dotColor", color);
}

} // namespace vantro::demo
