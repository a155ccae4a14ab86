/*
 * Paints a named symbol centred in a fixed square, with an optional tinted circle behind it. The
 * setters store a value and ask for a repaint, and paintEvent() builds the picture from those
 * values, working from the backdrop up to the glyph.
 */
#include "symbol_view.h"

#include "kit_style.h"
#include "symbols.h"

#include <QPainter>

namespace tessaro::kit {

// With a circle, symbolSize is an upper bound: in a 32-wide frame the glyph gets at most int(32 *
// 0.62) = 19.
SymbolView::SymbolView(const QString &name, const QColor &color, int symbolSize, int frameSize, bool circle,
                       QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
    , m_symbolSize(symbolSize)
    , m_circle(circle)
{
    setObjectName(QStringLiteral("symbol"));
    setFixedSize(frameSize, frameSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString &name, const QColor &color)
{
    if (name == m_name && color == m_color)
        return;
    m_name = name;
    m_color = color;
    update();
}

void SymbolView::setCircleOpacity(qreal opacity)
{
    if (m_circleOpacity == opacity)
        return;
    m_circleOpacity = opacity;
    update();
}

void SymbolView::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void SymbolView::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void SymbolView::setBackdrop(const QColor &color)
{
    m_backdrop = color;
    // Qt skips clearing the background of an opaque widget, so this is claimed just when the fill
    // covers all that lies beneath. The validity test is needed because an invalid QColor also
    // reports alpha 255.
    setAttribute(Qt::WA_OpaquePaintEvent, color.isValid() && color.alpha() == 255);
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Filled before the opacity and scale are set, so a faded or shrunken symbol still has its
    // whole backdrop.
    if (m_backdrop.isValid())
        painter.fillRect(rect(), m_backdrop);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back makes the scale grow or shrink the picture in
    // place.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
    if (m_circle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(m_color, m_circleOpacity));
        painter.drawEllipse(QRectF(rect()));
    }
    // On a circle the glyph keeps some air to the rim.
    const int side = m_circle ? std::min(m_symbolSize, int(width() * 0.62)) : m_symbolSize;
    const qreal dpr = devicePixelRatioF();
    const QPixmap pm = Symbols::pixmap(m_name, QSize(side, side), m_color, dpr);
    // The pixmap's size is in device pixels: 32 at a ratio of 2 is 16 logical, drawn from 2 in a
    // 20-wide frame.
    const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
    painter.drawPixmap(QPointF(centre.x() - logical.width() / 2, centre.y() - logical.height() / 2), pm);
}

} // namespace tessaro::kit
