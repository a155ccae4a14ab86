/*
 * Slides a content widget into its holder and fades it, both from one progress value.
 * setRevealed() picks the target, and place() turns the current progress into position, opacity
 * and visibility on each tween change and each resize.
 */
#include "reveal_motion.h"

#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>

namespace tessaro::motion {

TrailingReveal::TrailingReveal(QWidget *content, std::chrono::milliseconds duration, qreal slide, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_progress(this, 0, duration)
    , m_slide(slide)
{
    content->setParent(this);
    content->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_progress, &Tween::valueChanged, this, &TrailingReveal::place);
}

QSize TrailingReveal::sizeHint() const
{
    return m_content->sizeHint();
}

void TrailingReveal::setRevealed(bool revealed)
{
    if (revealed == isRevealed())
        return;
    // Shown at once, so whatever it holds can be reached while it slides in.
    if (revealed)
        m_content->show();
    // Out of sight there is nothing to animate, so the progress jumps to its end.
    if (isVisible())
        m_progress.setTarget(revealed ? 1 : 0);
    else
        m_progress.setValue(revealed ? 1 : 0);
    place();
}

void TrailingReveal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void TrailingReveal::place()
{
    const qreal t = m_progress.value();
    // Progress is also 0 as a reveal begins; checking the target keeps the content just shown from
    // being hidden again.
    if (t <= 0 && !isRevealed()) {
        m_content->setGraphicsEffect(nullptr);
        m_content->hide();
        return;
    }
    // A hint of 120x30 in a 100x40 holder gives 100x30, placed at y 5; the minimum is applied last
    // and wins over the holder's size.
    const QSize size = m_content->sizeHint().boundedTo(this->size()).expandedTo(m_content->minimumSizeHint());
    m_content->setGeometry(int(std::lround((1 - t) * m_slide)), (height() - size.height()) / 2, size.width(),
                           size.height());
    if (t >= 1) {
        m_content->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_content->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_content);
        m_content->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp<qreal>(t, 0, 1));
}

} // namespace tessaro::motion
