#include "fade_motion.h"

#include "motion_painting.h"
#include "tween.h"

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

// Draws its widget scaled about the centre and faded by one progress value.
class PopEffect final : public QGraphicsEffect {
public:
    PopEffect(qreal fromScale, QObject *parent)
        : QGraphicsEffect(parent)
        , m_fromScale(fromScale)
    {
    }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        painter->save();
        painter->setOpacity(painter->opacity() * std::clamp<qreal>(m_progress, 0, 1));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        scaleAbout(*painter, QRectF(offset, pixmap.deviceIndependentSize()).center(),
                   mix(m_fromScale, 1.0, m_progress));
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_fromScale;
    qreal m_progress = 0;
};

} // namespace

void popIn(QWidget *widget, qreal fromScale, std::chrono::milliseconds duration)
{
    stopRunning(widget, kFadeName);
    auto *existing = dynamic_cast<PopEffect *>(widget->graphicsEffect());
    widget->show();
    // A widget under another effect keeps it, and one nobody sees simply appears.
    if ((widget->graphicsEffect() && !existing) || !widget->isVisible()) {
        if (existing)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = existing ? existing : new PopEffect(fromScale, widget);
    if (!existing)
        widget->setGraphicsEffect(effect);
    auto *animation = new QVariantAnimation(widget);
    animation->setObjectName(QString::fromLatin1(kFadeName));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(easeInOut());
    const QPointer<PopEffect> guarded(effect);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, [guarded](const QVariant &value) {
        if (guarded)
            guarded->setProgress(value.toReal());
    });
    const QPointer<QWidget> target(widget);
    QObject::connect(animation, &QVariantAnimation::finished, widget, [target] {
        if (target)
            target->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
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
