#include "moved_hover.h"

#include "still_pointer_guard.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QHoverEvent>
#include <QWidget>

namespace tessaro {

MovedHover::MovedHover(QWidget *widget, std::function<void(bool)> onHover)
    : QObject(widget)
    , m_widget(widget)
    , m_onHover(std::move(onHover))
{
    // Hover moves reach the widget itself however deep among its children
    // the pointer is, and only while the pointer moves on it.
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

MovedHover::~MovedHover() = default;

bool MovedHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    // Not a hover: the crossing comes also for a pointer at rest. The first
    // crossing tells where (one may be sent again as the pointer moves on); a
    // hover entering does not always, so the pointer's place stands in for it.
    case QEvent::Enter:
        if (!m_crossedAt)
            m_crossedAt = static_cast<QEnterEvent *>(event)->globalPosition().toPoint();
        break;
    case QEvent::HoverEnter:
        if (!m_crossedAt)
            m_crossedAt = QCursor::pos();
        break;
    case QEvent::HoverMove: {
        const QPoint at = static_cast<QHoverEvent *>(event)->globalPosition().toPoint();
        if (!m_crossedAt || kit::StillPointerGuard::moved(*m_crossedAt, at))
            setHovered(true);
        break;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
    case QEvent::Hide:
        m_crossedAt.reset();
        setHovered(false);
        break;
    default: break;
    }
    return false;
}

void MovedHover::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_onHover(hovered);
}

} // namespace tessaro
