#include "moved_hover.h"

#include "scrolled_hover.h"
#include "still_pointer_guard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tessaro::kit {

namespace {

// Follows the pointer through the system windows: whether the pointer event
// being handled took it to another point (until the events it brought are
// handled). A crossing that comes of such a
// move is the pointer's own, also when the pointer jumped onto the widget in
// one move; one that comes of a window shown, a press or a key is not.
class PointerTravel final : public QObject {
public:
    static PointerTravel &instance()
    {
        static PointerTravel *travel = [] {
            auto *made = new PointerTravel(qApp);
            qApp->installEventFilter(made);
            return made;
        }();
        return *travel;
    }

    // Whether the pointer has just moved to `at`, the point it crossed on.
    bool movedTo(QPoint at) const { return m_moved && m_last && *m_last == at; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            m_moved = m_last && StillPointerGuard::moved(*m_last, at);
            m_last = at;
            // Only for the crossings this move brings: lists built again
            // later under the pointer, resting by then, come under it.
            if (m_moved && !m_endPosted) {
                m_endPosted = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_endPosted = false;
                        m_moved = false;
                    },
                    Qt::QueuedConnection);
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            m_last = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            m_moved = false;
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::KeyPress:
            m_moved = false;
            break;
        default: break;
        }
        return false;
    }

private:
    using QObject::QObject;
    std::optional<QPoint> m_last;
    bool m_moved = false;
    bool m_endPosted = false;
};

} // namespace

MovedHover::MovedHover(QWidget *widget, std::function<void(bool)> onHover)
    : QObject(widget)
    , m_widget(widget)
    , m_onHover(std::move(onHover))
{
    // Hover moves reach the widget itself however deep among its children
    // the pointer is, and only while the pointer moves on it.
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
    PointerTravel::instance();
    // Scrolled off the pointer, it knows of no crossing to come back by: the
    // pointer's next move on it is its hover.
    motion::followScrolledHover(this, widget, [this] { return m_hovered; }, [this](bool hovered) {
        if (!hovered)
            m_crossedAt.reset();
        setHovered(hovered);
    });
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
    // A crossing that the pointer's own move brought, a jump onto the widget
    // included, is a hover at once: what it shows (a card's actions) is there
    // for the press that follows.
    case QEvent::Enter:
        if (!m_crossedAt)
            m_crossedAt = static_cast<QEnterEvent *>(event)->globalPosition().toPoint();
        if (PointerTravel::instance().movedTo(*m_crossedAt))
            setHovered(true);
        break;
    case QEvent::HoverEnter:
        if (!m_crossedAt)
            m_crossedAt = QCursor::pos();
        if (PointerTravel::instance().movedTo(*m_crossedAt))
            setHovered(true);
        break;
    case QEvent::HoverMove: {
        const QPoint at = static_cast<QHoverEvent *>(event)->globalPosition().toPoint();
        if (!m_crossedAt || StillPointerGuard::moved(*m_crossedAt, at))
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

} // namespace tessaro::kit
