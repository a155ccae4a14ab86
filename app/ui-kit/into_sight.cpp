#include "into_sight.h"

#include "still_pointer_guard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>

#include <utility>

namespace tessaro::kit {

namespace {

constexpr char kName[] = "sightWait";

// A scroll that waits for the pointer resting over its area to move or
// leave, or for a key; the area's child, so it goes with the area.
class SightWait final : public QObject {
public:
    SightWait(QAbstractScrollArea *area, std::function<void()> scroll)
        : QObject(area)
        , m_area(area)
        , m_scroll(std::move(scroll))
        , m_restAt(QCursor::pos())
    {
        setObjectName(QLatin1String(kName));
        // The pointer's moves and the keys go to the window's widgets, whichever has them.
        qApp->installEventFilter(this);
    }

    ~SightWait() override { qApp->removeEventFilter(this); }

    void replace(std::function<void()> scroll)
    {
        m_scroll = std::move(scroll);
        m_restAt = QCursor::pos();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_scroll || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_area->window())
            return false;
        // The user scrolled or pressed in the area meanwhile: they look where they chose, and the
        // scroll that waited is overtaken, never run on the pointer's next move.
        const bool inArea = watched == m_area || m_area->isAncestorOf(static_cast<QWidget *>(watched));
        if (inArea && (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress)) {
            drop();
            return false;
        }
        const bool moved = event->type() == QEvent::MouseMove && StillPointerGuard::moved(m_restAt, QCursor::pos());
        const bool left = event->type() == QEvent::Leave && watched == m_area;
        // Before the key acts: it acts on what the user then sees.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (moved || left || key) {
            const std::function<void()> scroll = drop();
            // A page put away meanwhile (another one of the window shown in its
            // place) has nothing in sight: it opens where it was left.
            if (m_area->isVisible())
                scroll();
        }
        return false;
    }

private:
    // Ends the wait and gives back the scroll it held.
    std::function<void()> drop()
    {
        qApp->removeEventFilter(this);
        // Out of the area's children now: what the scroll starts may wait anew.
        setParent(nullptr);
        deleteLater();
        return std::exchange(m_scroll, {});
    }

    QAbstractScrollArea *m_area;
    std::function<void()> m_scroll;
    QPoint m_restAt;
};

} // namespace

void bringIntoSight(QAbstractScrollArea *area, SightCause cause, std::function<void()> scroll)
{
    if (!area || !scroll)
        return;
    // Found by its name: without a meta-object of its own, any child would pass for one.
    auto *waiting = dynamic_cast<SightWait *>(
        area->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    if (!area->isVisible()) {
        // What waited from while it was shown is overtaken too: it would scroll
        // the page at a key meant for another one, or when it opens again.
        delete waiting;
        return;
    }
    const bool now = cause == SightCause::key || !StillPointerGuard::isOver(area->viewport());
    // A scroll that waited is overtaken by what the user did since.
    if (waiting && (now || cause == SightCause::pointer)) {
        delete waiting;
        waiting = nullptr;
    }
    if (now)
        scroll();
    else if (cause == SightCause::pointer)
        return;
    else if (waiting)
        waiting->replace(std::move(scroll));
    else
        new SightWait(area, std::move(scroll));
}

} // namespace tessaro::kit
