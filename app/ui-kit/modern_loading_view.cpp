/*
 * Builds a card with a spinner above two centred labels, and runs the spinner's animation. Showing
 * the spinner starts a timer, each tick advances the angle and asks for a repaint, and hiding it
 * kills the timer, so a hidden spinner uses no ticks.
 */
#include "modern_loading_view.h"

#include "kit_style.h"

#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace tessaro::kit {

Spinner::Spinner(int diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(diameter, diameter);
}

void Spinner::showEvent(QShowEvent *)
{
    // A second timer would overwrite the first one's id, and the first could then no longer be
    // killed.
    if (!m_timer)
        m_timer = startTimer(16);
}

void Spinner::hideEvent(QHideEvent *)
{
    if (m_timer)
        killTimer(m_timer);
    // Zero means no timer is running, which lets the next show start one.
    m_timer = 0;
}

void Spinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return;
    // At 6 degrees per 16 ms tick, a turn takes 60 ticks, about one second; 354 wraps to 0.
    m_angle = (m_angle + 6) % 360;
    update();
}

void Spinner::setBackdrop(const QColor &color)
{
    m_backdrop = color;
    // Opaque painting is promised only for a solid backdrop, as paintEvent() then fills every
    // pixel; with a translucent or invalid colour, old pixels would show through.
    setAttribute(Qt::WA_OpaquePaintEvent, color.isValid() && color.alpha() == 255);
    update();
}

void Spinner::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_backdrop.isValid())
        p.fillRect(rect(), m_backdrop);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = std::max(2.0, width() / 10.0);
    // The inset keeps the stroke, half of which lies outside the outline, within the widget: at 24
    // across, the pen is 2.4 and the circle 19.2.
    const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
    p.setPen(QPen(faded(m_color, 0.2), w));
    p.drawEllipse(r);
    QPen arc(m_color, w);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the negated angle turns
    // the 100-degree arc clockwise.
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

ModernLoadingView::ModernLoadingView(QWidget *parent)
    : PanelWidget(parent)
{
    setCardLook();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40 + kShadowMargin, 40 + kShadowMargin, 40 + kShadowMargin, 40 + kShadowMargin);
    column->setSpacing(20);
    column->addWidget(new Spinner(24, theme::color(ColorRole::Blue), this), 0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *title = makeLabel(tr("Loading App Information"), TextStyle::Headline, theme::color(ColorRole::PrimaryText),
                            this, QFont::Medium);
    title->setAlignment(Qt::AlignHCenter);
    auto *detail = makeLabel(tr("Fetching your app's details from App Store Connect..."), TextStyle::Subheadline,
                             theme::color(ColorRole::SecondaryText), this);
    detail->setAlignment(Qt::AlignHCenter);
    texts->addWidget(title);
    texts->addWidget(detail);
    column->addLayout(texts);
}

} // namespace tessaro::kit
