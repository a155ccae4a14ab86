#include "fade_motion.h"

#include "motion_painting.h"
#include "pop_motion.h"
#include "tween.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace tessaro::motion {

namespace {

constexpr const char *kFadeName = "tessaro_fade";
constexpr const char *kExpandName = "tessaro_expand";

void stopRunning(QWidget *widget, const char *name)
{
    for (QAbstractAnimation *running :
         widget->findChildren<QAbstractAnimation *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) {
        running->stop();
        running->deleteLater();
        running->setObjectName(QString());
    }
}

// Fades from `from` to `to`; `done` runs when the fade ends or right away
// when there is nothing to see.
void fade(QWidget *widget, qreal from, qreal to, std::chrono::milliseconds duration, bool hideAtEnd)
{
    stopRunning(widget, kFadeName);
    // A widget under another effect keeps it; it simply appears.
    auto *existing = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (widget->graphicsEffect() && !existing) {
        widget->setVisible(!hideAtEnd);
        return;
    }
    if (!hideAtEnd)
        widget->show();
    if (!widget->isVisible()) {
        widget->setGraphicsEffect(nullptr);
        widget->setVisible(!hideAtEnd);
        return;
    }
    auto *effect = existing ? existing : new QGraphicsOpacityEffect(widget);
    if (!existing) {
        effect->setOpacity(from);
        widget->setGraphicsEffect(effect);
    }
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setObjectName(QString::fromLatin1(kFadeName));
    animation->setStartValue(effect->opacity());
    animation->setEndValue(to);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(easeInOut());
    const QPointer<QWidget> target(widget);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [target, hideAtEnd] {
        if (!target)
            return;
        target->setGraphicsEffect(nullptr);
        if (hideAtEnd)
            target->hide();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Draws its widget scaled about the centre, moved and faded by one progress
// value: at 0 it rests at `restScale` and `restOffset`, transparent; at 1 it
// is where and as it is.
class PopEffect final : public QGraphicsEffect {
public:
    // `withinPlace`: the widget is seen only inside its own rectangle, as
    // if that were a slot it moves in and out of.
    PopEffect(qreal restScale, QPointF restOffset, bool withinPlace, QObject *parent)
        : QGraphicsEffect(parent)
        , m_restScale(restScale)
        , m_restOffset(restOffset)
        , m_withinPlace(withinPlace)
    {
    }

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress)
    {
        m_progress = progress;
        updateBoundingRect();
        update();
    }

    PopPlacement placement() const
    {
        const qreal t = std::clamp<qreal>(m_progress, 0, 1);
        return {m_restOffset * (1 - m_progress), mix(m_restScale, 1.0, m_progress), t, m_withinPlace};
    }

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        if (m_withinPlace)
            return rect;
        return rect.united(rect.translated(m_restOffset * (1 - std::clamp<qreal>(m_progress, 0, 1))));
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        painter->save();
        if (m_withinPlace)
            painter->setClipRect(QRectF(offset, pixmap.deviceIndependentSize()), Qt::IntersectClip);
        painter->setOpacity(painter->opacity() * std::clamp<qreal>(m_progress, 0, 1));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(m_restOffset * (1 - m_progress));
        scaleAbout(*painter, QRectF(offset, pixmap.deviceIndependentSize()).center(),
                   mix(m_restScale, 1.0, m_progress));
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_restScale;
    QPointF m_restOffset;
    bool m_withinPlace;
    qreal m_progress = 0;
};

// Set on the widget at each step of its pop, so what draws something of it
// elsewhere (its shadow) hears of the step through the widget's events.
constexpr const char *kPopStep = "tessaro_popStep";

} // namespace

namespace {

// Runs a pop from wherever a pop running on `widget` has got to: in towards
// full size and opacity, or out towards `restScale` and transparent.
void pop(QWidget *widget, qreal restScale, QPointF restOffset, std::chrono::milliseconds duration, bool in,
         bool withinPlace = false)
{
    stopRunning(widget, kFadeName);
    auto *existing = dynamic_cast<PopEffect *>(widget->graphicsEffect());
    if (in)
        widget->show();
    // A widget under another effect keeps it, and one nobody sees simply
    // appears or goes.
    if ((widget->graphicsEffect() && !existing) || !widget->isVisible()) {
        if (existing)
            widget->setGraphicsEffect(nullptr);
        widget->setVisible(in);
        return;
    }
    auto *effect = existing ? existing : new PopEffect(restScale, restOffset, withinPlace, widget);
    if (!existing) {
        effect->setProgress(in ? 0 : 1);
        widget->setGraphicsEffect(effect);
    }
    auto *animation = new QVariantAnimation(widget);
    animation->setObjectName(QString::fromLatin1(kFadeName));
    animation->setStartValue(effect->progress());
    animation->setEndValue(in ? 1.0 : 0.0);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(easeInOut());
    const QPointer<PopEffect> guarded(effect);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, [guarded, widget](const QVariant &value) {
        if (!guarded)
            return;
        guarded->setProgress(value.toReal());
        widget->setProperty(kPopStep, value);
    });
    const QPointer<QWidget> target(widget);
    QObject::connect(animation, &QVariantAnimation::finished, widget, [target, in] {
        if (!target)
            return;
        target->setGraphicsEffect(nullptr);
        target->setProperty(kPopStep, QVariant());
        if (!in)
            target->hide();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void popIn(QWidget *widget, qreal fromScale, std::chrono::milliseconds duration)
{
    pop(widget, fromScale, {}, duration, true);
}

void popOut(QWidget *widget, qreal toScale, std::chrono::milliseconds duration)
{
    if (widget->isHidden())
        return;
    pop(widget, toScale, {}, duration, false);
}

void slideIn(QWidget *widget, QPointF from, std::chrono::milliseconds duration)
{
    pop(widget, 1.0, from, duration, true, true);
}

void slideOut(QWidget *widget, QPointF to, std::chrono::milliseconds duration)
{
    if (widget->isHidden())
        return;
    pop(widget, 1.0, to, duration, false, true);
}

PopPlacement popPlacement(const QWidget *widget)
{
    if (const auto *effect = dynamic_cast<const PopEffect *>(widget->graphicsEffect()))
        return effect->placement();
    return {};
}

bool isPopStep(const QEvent *event)
{
    return event->type() == QEvent::DynamicPropertyChange &&
           static_cast<const QDynamicPropertyChangeEvent *>(event)->propertyName() == kPopStep;
}

void fadeIn(QWidget *widget, std::chrono::milliseconds duration)
{
    fade(widget, 0, 1, duration, false);
}

void fadeOut(QWidget *widget, std::chrono::milliseconds duration)
{
    if (widget->isHidden())
        return;
    fade(widget, 1, 0, duration, true);
}

namespace {
constexpr const char *kRevealTarget = "tessaro_revealed";
}

bool isRevealed(const QWidget *content)
{
    const QVariant stored = content->property(kRevealTarget);
    return stored.isValid() ? stored.toBool() : !content->isHidden();
}

namespace {

// `keepRoom`: the content's room stays taken while it is hidden, so it only
// fades; otherwise its room opens at once as it comes and closes as it goes.
void reveal(QWidget *content, bool revealed, std::chrono::milliseconds duration, bool keepRoom)
{
    if (revealed == isRevealed(content))
        return;
    content->setProperty(kRevealTarget, revealed);
    if (revealed) {
        // In at its full size at once, so what it offers can be clicked
        // while it fades in; a close still under way stops where it is.
        if (!keepRoom)
            setExpanded(content, true, 0ms);
        fadeIn(content, duration);
        return;
    }
    // Out by fading while the room it took closes up.
    fadeOut(content, duration);
    if (!keepRoom)
        setExpanded(content, false, duration);
}

} // namespace

void setRevealed(QWidget *content, bool revealed, std::chrono::milliseconds duration)
{
    reveal(content, revealed, duration, false);
}

void setRevealedInPlace(QWidget *content, bool revealed, std::chrono::milliseconds duration)
{
    reveal(content, revealed, duration, true);
}

namespace {

void showWords(QWidget *line, bool shown, bool messageChanged, std::chrono::milliseconds duration, bool keepRoom)
{
    if (shown != isRevealed(line)) {
        reveal(line, shown, duration, keepRoom);
        return;
    }
    if (!shown || !messageChanged || !line->isVisible())
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(line->graphicsEffect());
    if (!effect && line->graphicsEffect())
        return;
    if (!effect) {
        effect = new QGraphicsOpacityEffect(line);
        line->setGraphicsEffect(effect);
    }
    // The new words come up out of a dip rather than from nothing, so a
    // message that changes as the user types does not blink.
    effect->setOpacity(std::min<qreal>(effect->opacity(), 0.3));
    fadeIn(line, duration);
}

} // namespace

void showMessage(QWidget *line, bool shown, bool messageChanged, std::chrono::milliseconds duration)
{
    showWords(line, shown, messageChanged, duration, false);
}

void showMessageInPlace(QWidget *line, bool shown, bool messageChanged, std::chrono::milliseconds duration)
{
    showWords(line, shown, messageChanged, duration, true);
}

void setExpanded(QWidget *content, bool expanded, std::chrono::milliseconds duration)
{
    stopRunning(content, kExpandName);
    const bool parentShown = content->parentWidget() && content->parentWidget()->isVisible();
    if (!parentShown || duration.count() <= 0) {
        content->setMaximumHeight(QWIDGETSIZE_MAX);
        content->setVisible(expanded);
        return;
    }
    if (expanded == content->isVisible() && content->maximumHeight() == QWIDGETSIZE_MAX)
        return;
    const int from = content->isVisible() ? content->height() : 0;
    if (expanded) {
        content->setMaximumHeight(from);
        content->show();
    }
    const int full = content->hasHeightForWidth() && content->width() > 0
                         ? content->heightForWidth(content->width())
                         : content->sizeHint().height();
    auto *animation = new QPropertyAnimation(content, "maximumHeight", content);
    animation->setObjectName(QString::fromLatin1(kExpandName));
    animation->setStartValue(from);
    animation->setEndValue(expanded ? std::max(full, 0) : 0);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(easeInOut());
    const QPointer<QWidget> target(content);
    QObject::connect(animation, &QPropertyAnimation::finished, content, [target, expanded] {
        if (!target)
            return;
        if (!expanded)
            target->hide();
        target->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    if (expanded)
        fadeIn(content, duration);
}

} // namespace tessaro::motion
