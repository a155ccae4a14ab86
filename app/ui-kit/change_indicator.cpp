/*
 * Fades and scales a dot with a text in and out. One progress value drives it: setShownAnimated()
 * aims the animation, each tick stores the progress and repaints, and painting turns it into
 * opacity and scale. The widget stays visible through a fade-out and hides once that ends.
 */
#include "change_indicator.h"

#include "kit_style.h"

#include <QPainter>

namespace tessaro::kit {

ChangeIndicator::ChangeIndicator(QWidget *parent)
    : QWidget(parent)
    , m_text(tr("Modified"))
{
    setObjectName(QStringLiteral("changeIndicator"));
    setFont(kit::font(TextStyle::Caption2, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation.setDuration(200);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // A fade-in finishes here too, so the target decides.
        if (!m_target)
            hide();
    });
}

void ChangeIndicator::setShownAnimated(bool shown)
{
    // The target alone is not enough: a marker shown along with its parent while the target is
    // still false has to fade out.
    if (shown == m_target && (shown != isHidden()))
        return;
    m_target = shown;
    m_animation.stop();
    if (shown && isHidden()) {
        m_progress = 0;
        show();
    }
    // A turn halfway goes on from what is on screen: at progress 0.4 the scale starts at 0.88.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(shown ? 1.0 : 0.0);
    m_animation.start();
}

QSize ChangeIndicator::sizeHint() const
{
    const QFontMetrics fm(font());
    // The 6 and 4 are the dot and gap that paintEvent() leaves before the text at x = 10.
    return {6 + 4 + fm.horizontalAdvance(m_text) + 1, std::max(fm.height(), 6)};
}

void ChangeIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_progress);
    const QPointF c = QRectF(rect()).center();
    const qreal scale = 0.8 + 0.2 * m_progress;
    p.translate(c);
    p.scale(scale, scale);
    p.translate(-c);
    const QColor orange = theme::color(ColorRole::Orange);
    p.setPen(Qt::NoPen);
    p.setBrush(orange);
    p.drawEllipse(QRectF(0, height() / 2.0 - 3, 6, 6));
    p.setPen(orange);
    p.drawText(QRectF(10, 0, width() - 10, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace tessaro::kit
