/*
 * Turns the pointer and button events of one widget into a hovered and a pressed flag, and each
 * flag into a tween target of 0 or 1 that scale() combines for painting. Events come through an
 * event filter on the widget; followScrolledHover() and followPointer() cover a widget that moved
 * under a resting pointer. The setters ignore repeated values, so these paths may overlap. The
 * free functions at the end reuse the motion a widget already carries or attach a new one.
 */
#include "hover_motion.h"

#include "scrolled_hover.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tessaro::motion {

namespace {
constexpr const char *kObjectName = "tessaro_hover_motion";
}

HoverMotion::HoverMotion(QWidget *widget, std::chrono::milliseconds duration, const QEasingCurve &curve)
    : QObject(widget)
    , m_widget(widget)
    , m_hover(widget, 0, duration, curve)
    , m_press(widget, 0, 120ms, easeInOut())
    , m_held(widget, 0, 300ms, spring())
{
    // The tweens are members: they must not also be owned by the widget.
    for (Tween *tween : {&m_hover, &m_press, &m_held})
        tween->setParent(this);
    // of() searches the widget's direct children for this name, which is how the free functions
    // find an existing motion.
    setObjectName(QString::fromLatin1(kObjectName));
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
    followScrolledHover(this, widget, [this] { return m_hovered; }, [this](bool hovered) {
        if (!hovered || (m_enabled && m_widget && m_widget->isEnabled()))
            setHovered(hovered);
    });
}

HoverMotion *HoverMotion::of(const QWidget *widget)
{
    return widget ? widget->findChild<HoverMotion *>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// Qt sends no new Enter for a pointer already inside the widget, so switching on asks underMouse()
// instead of waiting.
void HoverMotion::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        setHovered(false);
        setPressed(false);
    } else if (m_widget && m_widget->isEnabled() && m_widget->underMouse()) {
        setHovered(true);
    }
}

void HoverMotion::followPointer()
{
    if (!m_widget)
        return;
    const bool over = pointerIsOver(m_widget);
    // Ending a hover is let through in any state; starting one needs both the motion and the
    // widget enabled.
    if (!over || (m_enabled && m_widget->isEnabled()))
        setHovered(over);
}

void HoverMotion::setHeldScale(std::optional<qreal> scale)
{
    if (scale)
        m_heldScale = scale;
    // The held scale blends in and out; the last value stays while it fades.
    m_held.setTarget(scale ? 1 : 0);
}

// With a hover scale of 1.02 and a press scale of 0.98, both fully in, free is 1.02 * 0.98 =
// 0.9996. A held scale of 1.05 blended in halfway then gives 0.9996 + 0.0504 * 0.5 = 1.0248.
qreal HoverMotion::scale() const
{
    const qreal hover = 1 + (m_hoverScale - 1) * m_hover.value();
    const qreal free = hover * (1 + (m_pressScale - 1) * m_press.value());
    if (!m_heldScale)
        return free;
    return free + (*m_heldScale - free) * m_held.value();
}

void HoverMotion::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover.setTarget(hovered ? 1 : 0);
    emit hoveredChanged(hovered);
}

void HoverMotion::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    m_press.setTarget(pressed ? 1 : 0);
}

bool HoverMotion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
            // A disabled widget is still told of the pointer; it shows nothing of it.
            if (m_enabled && m_widget->isEnabled())
                setHovered(true);
            break;
        case QEvent::Leave:
            setHovered(false);
            setPressed(false);
            break;
        case QEvent::Hide:
            // Back at rest without animating: nobody sees it go.
            m_hovered = false;
            m_pressed = false;
            m_hover.setValue(0);
            m_press.setValue(0);
            break;
        // Qt sends a double click in place of the second press, so without this case that press
        // would not show.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_enabled && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                setPressed(true);
            break;
        case QEvent::MouseButtonRelease:
            setPressed(false);
            break;
        case QEvent::EnabledChange:
            if (!m_widget->isEnabled()) {
                setHovered(false);
                setPressed(false);
            } else if (m_enabled && m_widget->underMouse()) {
                setHovered(true);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

HoverMotion *hoverMotion(QWidget *widget, std::chrono::milliseconds duration, const QEasingCurve &curve)
{
    // An existing motion takes the new duration and curve, so leaving the arguments out puts its
    // hover back to the defaults.
    if (HoverMotion *existing = HoverMotion::of(widget)) {
        existing->hoverTween()->setDuration(duration);
        existing->hoverTween()->setEasing(curve);
        return existing;
    }
    return new HoverMotion(widget, duration, curve);
}

HoverMotion *hoverScale(QWidget *widget, qreal scale, std::chrono::milliseconds duration, const QEasingCurve &curve)
{
    HoverMotion *motion = hoverMotion(widget, duration, curve);
    motion->setHoverScale(scale);
    return motion;
}

HoverMotion *pressScale(QWidget *widget, qreal scale, std::chrono::milliseconds duration)
{
    // Looked up directly, because hoverMotion() would reset the duration and curve of a hover set
    // up earlier.
    HoverMotion *motion = HoverMotion::of(widget);
    if (!motion)
        motion = new HoverMotion(widget);
    motion->pressTween()->setDuration(duration);
    motion->setPressScale(scale);
    return motion;
}

} // namespace tessaro::motion
