#include "moved_hover.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tessaro {

MovedHover::MovedHover(QWidget *widget, std::function<void(bool)> onHover)
    : QObject(widget)
    , m_widget(widget)
    , m_onHover(std::move(onHover))
{
    widget->installEventFilter(this);
}

MovedHover::~MovedHover()
{
    watchMoves(false);
}

bool MovedHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
            if (!m_hovered)
                watchMoves(true);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            watchMoves(false);
            setHovered(false);
            break;
        default: break;
        }
    }
    if (m_watching && event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto *at = static_cast<QWidget *>(watched);
        if (at == m_widget || m_widget->isAncestorOf(at)) {
            watchMoves(false);
            setHovered(true);
        }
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

void MovedHover::watchMoves(bool watch)
{
    if (watch == m_watching)
        return;
    m_watching = watch;
    if (watch)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

} // namespace tessaro
