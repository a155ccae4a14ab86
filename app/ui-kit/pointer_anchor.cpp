#include "pointer_anchor.h"

#include "still_pointer_guard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <utility>

namespace tessaro::kit {

namespace {

// The child of `parent` the pointer at `local` is over, else the one level
// with it (the pointer rests in the margin beside it), else the last one
// above it: what lies at the pointer's height moves with that one.
QWidget *childAtHeight(QWidget *parent, const QPoint &local)
{
    QWidget *level = nullptr;
    QWidget *above = nullptr;
    int aboveTop = INT_MIN;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        const QRect place = child->geometry();
        if (place.contains(local))
            return child;
        if (place.top() > local.y())
            continue;
        if (local.y() <= place.bottom()) {
            if (!level)
                level = child;
        } else if (place.top() > aboveTop) {
            above = child;
            aboveTop = place.top();
        }
    }
    return level ? level : above;
}

constexpr const char *kAimProperty = "pointerAim";

// Where `widget`, a list that scrolls in the page, is scrolled to; 0 for any other widget.
int listValueOf(const QWidget *widget)
{
    const auto *list = qobject_cast<const QAbstractScrollArea *>(widget);
    return list ? list->verticalScrollBar()->value() : 0;
}

// The name of what a press on `widget` is aimed at: its own, else that of
// the nearest widget around it that has one.
QString aimOf(const QWidget *widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        const QVariant aim = widget->property(kAimProperty);
        if (aim.isValid())
            return aim.toString();
    }
    return {};
}

// Hands the events of the objects it filters to a function of its owner's.
class EventTap final : public QObject {
public:
    EventTap(QObject *owner, std::function<bool(QObject *, QEvent *)> tap)
        : QObject(owner)
        , m_tap(std::move(tap))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_tap(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_tap;
};

} // namespace

void PointerAnchor::setAim(QWidget *widget, const QString &aim)
{
    widget->setProperty(kAimProperty, aim);
}

bool PointerAnchor::isAimed(const QWidget *widget) const
{
    return widget && (widget == m_aimed || (!m_aimedAs.isEmpty() && aimOf(widget) == m_aimedAs));
}

PointerAnchor::PointerAnchor(QAbstractScrollArea *area, std::function<void(int)> setRoom)
    : QObject(area)
    , m_area(area)
    , m_viewport(area->viewport())
    , m_bar(area->verticalScrollBar())
    , m_setRoom(std::move(setRoom))
{
    // What a widget's own layout moves is put back, and what came under the
    // resting pointer refused, before anything paints or presses there.
    m_chainWatch = new EventTap(this, [this](QObject *watched, QEvent *event) {
        if (event->type() != QEvent::LayoutRequest || m_forwarding)
            return false;
        m_forwarding = true;
        QCoreApplication::sendEvent(watched, event);
        m_forwarding = false;
        settle(m_bar->maximum());
        return true;
    });
    // The scroll bar takes the page's new end before it bounds its value
    // to it: the old value still says where the user was.
    connect(m_bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) { settle(maximum); });
    // Someone else moved the page (the user, a field revealed): what is
    // under the pointer now is theirs, and scrolling into the room held
    // takes it up.
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_adjusting)
            return;
        dropPlace();
        applyRoom(std::max(0, value - (m_bar->maximum() - m_room)));
        updateWatching();
    });
}

PointerAnchor::~PointerAnchor()
{
    // The viewport and the page may have gone before this part of the area.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    if (m_watchedPage)
        m_watchedPage->removeEventFilter(this);
    if (m_refused)
        m_refused->removeEventFilter(this);
    if (m_refusingWindow)
        m_refusingWindow->removeEventFilter(this);
    unwatchChain();
}

QWidget *PointerAnchor::page() const
{
    auto *scroll = qobject_cast<QScrollArea *>(m_area);
    return scroll ? scroll->widget() : nullptr;
}

void PointerAnchor::setHoldsWhatIsPressed(bool holds)
{
    disconnect(m_pressWatch);
    if (!holds)
        return;
    // A press that takes the focus makes the page change (a message's room
    // closing as the field it leaves loses the focus); what was pressed stays
    // where it was pressed. The focus moves seldom: no event is watched.
    m_pressWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            holdPlaceOf(now);
    });
}

void PointerAnchor::holdPlaceOf(QWidget *pressed)
{
    QWidget *content = page();
    if (!pressed || !content || !content->isAncestorOf(pressed) || !pressed->isVisible() || !m_viewport)
        return;
    dropPlace();
    m_placeHeld = true;
    m_restAt = QCursor::pos();
    QWidget *viewport = m_viewport;
    // Where the pointer is known to rest on it, a press there after the
    // page changed is aimed at it too.
    m_aimKnown = pressed->rect().contains(pressed->mapFromGlobal(m_restAt));
    if (m_aimKnown) {
        m_aimed = viewport->childAt(viewport->mapFromGlobal(m_restAt));
        m_aimedAs = aimOf(m_aimed);
    }
    for (QWidget *up = pressed; up && up != viewport; up = up->parentWidget())
        m_chain.prepend(
            {up, up->mapTo(viewport, QPoint()).y(), up->property(kAimProperty).toString(), listValueOf(up)});
    watchChain();
    updateWatching();
}

void PointerAnchor::holdPlaceOfField(QWidget *field, std::optional<int> atY)
{
    QWidget *content = page();
    if (!field || !content || !content->isAncestorOf(field) || !field->isVisible() || !m_viewport)
        return;
    dropPlace();
    m_placeHeld = true;
    m_fieldHeld = true;
    m_restAt = QCursor::pos();
    QWidget *viewport = m_viewport;
    const int shift = atY ? *atY - field->mapTo(viewport, QPoint()).y() : 0;
    for (QWidget *up = field; up && up != viewport; up = up->parentWidget())
        m_chain.prepend({up, up->mapTo(viewport, QPoint()).y() + shift, {}, listValueOf(up)});
    watchChain();
    // The focus moving on within the page is the user going elsewhere.
    m_fieldFocusWatch = connect(qApp, &QApplication::focusChanged, this,
                                [this, held = QPointer<QWidget>(field)](QWidget *, QWidget *now) {
                                    QWidget *content = page();
                                    if (now != held && content && content->isAncestorOf(now)) {
                                        dropPlace();
                                        updateWatching();
                                    }
                                });
    updateWatching();
    // A place asked for elsewhere than where the field stands is taken now,
    // and again as the page lays itself out anew.
    if (atY)
        settle(m_bar->maximum());
}

void PointerAnchor::holdPlace()
{
    QWidget *viewport = m_viewport;
    if (!viewport)
        return;
    // A field held stays held: the pointer resting elsewhere is not what the user works in.
    if (m_fieldHeld)
        return;
    const QPoint at = QCursor::pos();
    if (m_placeHeld) {
        if (!StillPointerGuard::moved(m_restAt, at))
            return;
        // It moved since it came to rest: the page as it is now is what the
        // user has seen. The room held at the page's end stays: given back
        // now, it would pull the page down under where the pointer rests.
        dropPlace();
    }
    // Where the pointer is, also where the last crossing did not say so: a
    // page built anew under a pointer at rest may have had none to tell it.
    const QPoint local = viewport->mapFromGlobal(at);
    if (!viewport->isVisible() || !viewport->rect().contains(local) ||
        !(viewport->underMouse() || StillPointerGuard::isOver(viewport)))
        return;
    m_placeHeld = true;
    m_restAt = at;
    QWidget *deepest = viewport->childAt(local);
    m_aimed = deepest ? deepest : viewport;
    m_aimedAs = aimOf(deepest);
    m_aimKnown = true;
    for (QWidget *level = childAtHeight(viewport, local); level;
         level = childAtHeight(level, level->mapFrom(viewport, local)))
        m_chain.append({level, level->mapTo(viewport, QPoint()).y(), {}, listValueOf(level)});
    watchChain();
    updateWatching();
}

void PointerAnchor::release()
{
    dropPlace();
    applyRoom(0);
    updateWatching();
}

void PointerAnchor::dropPlace()
{
    m_placeHeld = false;
    m_fieldHeld = false;
    disconnect(m_fieldFocusWatch);
    unwatchChain();
    m_chain.clear();
    m_aimed = nullptr;
    m_aimedAs.clear();
    m_aimKnown = false;
    setRefused(nullptr);
}

bool PointerAnchor::pointerMovedSinceRest() const
{
    return StillPointerGuard::moved(m_restAt, QCursor::pos());
}

void PointerAnchor::applyRoom(int room)
{
    if (room == m_room)
        return;
    m_room = room;
    m_setRoom(room);
    // The new end now, before anything bounds the scroll value to the old one.
    const bool adjusting = std::exchange(m_adjusting, true);
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_area, &request);
    m_adjusting = adjusting;
}

void PointerAnchor::settle(int maximum)
{
    if (m_adjusting || !m_viewport)
        return;
    if (m_placeHeld && !m_fieldHeld && pointerMovedSinceRest())
        dropPlace();
    QWidget *viewport = m_viewport;
    const int value = m_bar->value();
    int target = value;
    if (m_placeHeld) {
        for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
            // A control built anew in the place of the one pressed is followed by its name.
            if (!isPlaced(it->widget) && !it->aim.isEmpty())
                if (QWidget *named = placedByAim(it->aim)) {
                    if (it->widget)
                        it->widget->removeEventFilter(m_chainWatch);
                    it->widget = named;
                    named->installEventFilter(m_chainWatch);
                }
            QWidget *held = it->widget;
            const bool placed = isPlaced(held);
            if (placed && viewport->isAncestorOf(held)) {
                int shift = held->mapTo(viewport, QPoint()).y() - it->viewportY;
                // Within a list that scrolls in the page, rows that arrive above push what is
                // held down, and the page follows it. Rows that leave close up within the
                // list (and the list scrolls by its own rules): what is held rises in it,
                // while the list and all around it stay where they are.
                for (auto up = std::next(it); up != m_chain.rend(); ++up) {
                    auto *list = qobject_cast<QAbstractScrollArea *>(up->widget.data());
                    if (!list)
                        continue;
                    // The list scrolling by its own rules (back to its top for
                    // another listing) moves what it holds, not the page.
                    if (held != list->viewport() && list->viewport()->isAncestorOf(held))
                        shift += list->verticalScrollBar()->value() - up->listValue;
                    if (list->isVisible() && viewport->isAncestorOf(list))
                        shift = std::max(shift, list->mapTo(viewport, QPoint()).y() - up->viewportY);
                    break;
                }
                target = value + shift;
                break;
            }
        }
        target = std::max(target, m_bar->minimum());
    }
    // A view that changed its height may show more of the page's end.
    const int viewHeight = viewport->height();
    const bool sameView = viewHeight == m_viewHeight;
    m_viewHeight = viewHeight;
    int room = std::max(0, target - (maximum - m_room));
    if (!sameView)
        room = std::min(room, m_room);
    applyRoom(room);
    if (target != m_bar->value()) {
        m_adjusting = true;
        m_bar->setValue(target);
        m_adjusting = false;
    }
    // Where the pointer came to rest stays the aim: a page that could not
    // scroll far enough this time may later.
    if (m_placeHeld)
        refuseAtRest();
    updateWatching();
}

bool PointerAnchor::isPlaced(const QWidget *widget)
{
    // A control hidden in the place it keeps still stands there.
    return widget && (widget->isVisible() ||
                      (widget->sizePolicy().retainSizeWhenHidden() && widget->parentWidget()->isVisible()));
}

QWidget *PointerAnchor::placedByAim(const QString &aim) const
{
    const QList<QWidget *> named = m_viewport->findChildren<QWidget *>();
    for (QWidget *widget : named)
        if (widget->isVisible() && widget->property(kAimProperty).toString() == aim)
            return widget;
    return nullptr;
}

void PointerAnchor::refuseAtRest()
{
    if (!m_aimKnown)
        return;
    QWidget *viewport = m_viewport;
    QWidget *now = viewport->childAt(viewport->mapFromGlobal(m_restAt));
    if (!now)
        now = viewport;
    setRefused(isAimed(now) ? nullptr : now);
}

void PointerAnchor::setRefused(QWidget *widget)
{
    if (widget != m_refused) {
        // The viewport is watched anyway while anything is held.
        if (m_refused && m_refused != m_viewport)
            m_refused->removeEventFilter(this);
        m_refused = widget;
        if (widget && widget != m_viewport)
            widget->installEventFilter(this);
    }
    // Its own filter sees a press only once Qt gave it the focus: the press
    // is refused where the system window receives it, by the rule the still
    // pointer's guard keeps, and the field typed in keeps the focus.
    QWindow *window = widget ? widget->window()->windowHandle() : nullptr;
    if (window == m_refusingWindow)
        return;
    if (m_refusingWindow)
        m_refusingWindow->removeEventFilter(this);
    m_refusingWindow = window;
    if (window)
        window->installEventFilter(this);
}

void PointerAnchor::watchChain()
{
    QWidget *content = page();
    for (const Held &held : std::as_const(m_chain))
        if (held.widget && held.widget != content)
            held.widget->installEventFilter(m_chainWatch);
}

void PointerAnchor::unwatchChain()
{
    for (const Held &held : std::as_const(m_chain))
        if (held.widget)
            held.widget->removeEventFilter(m_chainWatch);
}

void PointerAnchor::updateWatching()
{
    QWidget *viewport = m_viewport;
    if (!viewport)
        return;
    const bool watch = m_room > 0 || m_placeHeld;
    if (watch == m_watching && (!watch || m_watchedPage == page()))
        return;
    if (m_watching) {
        viewport->removeEventFilter(this);
        if (m_watchedPage)
            m_watchedPage->removeEventFilter(this);
        m_watchedPage = nullptr;
    }
    m_watching = watch;
    if (!watch) {
        emit letGo();
        return;
    }
    viewport->installEventFilter(this);
    m_watchedPage = page();
    if (m_watchedPage)
        m_watchedPage->installEventFilter(this);
}

bool PointerAnchor::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *viewport = m_viewport;
    const bool atWindow = m_refusingWindow && watched == m_refusingWindow.data();
    // The system window is watched for its presses only.
    if (atWindow && event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick &&
        event->type() != QEvent::MouseButtonRelease)
        return false;
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The page laid out anew: put back what moved before it is painted.
        if (m_forwarding || (watched != viewport && watched != m_watchedPage))
            break;
        m_forwarding = true;
        QCoreApplication::sendEvent(watched, event);
        m_forwarding = false;
        settle(m_bar->maximum());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (atWindow ? !StillPointerGuard::landsOn(*static_cast<QMouseEvent *>(event), m_refused)
                     : watched != m_refused)
            break;
        // Named since it came as what the pointer was aimed at.
        if (isAimed(m_refused)) {
            setRefused(nullptr);
            break;
        }
        if (StillPointerGuard::aimedBefore(*static_cast<QMouseEvent *>(event), m_restAt)) {
            // The pointer has not moved since something else came under
            // it: the press, and a double-click's second one, were aimed
            // at what was there.
            m_swallowRelease = true;
            return true;
        }
        release();
        break;
    case QEvent::MouseButtonRelease:
        if ((atWindow || watched == m_refused) && std::exchange(m_swallowRelease, false))
            return true;
        break;
    case QEvent::MouseMove:
        // The place goes as the pointer moves. The room held at the page's
        // end stays until the pointer leaves, or the page or the user takes it
        // up: given back now, it would pull the page down under where the
        // pointer comes to rest.
        if (m_placeHeld && !m_fieldHeld &&
            StillPointerGuard::moved(m_restAt, static_cast<QMouseEvent *>(event)->globalPosition().toPoint())) {
            dropPlace();
            updateWatching();
        }
        break;
    case QEvent::Leave:
        // A field held is no matter of the pointer. A window opened over the
        // page takes the pointer without moving it.
        if (m_fieldHeld)
            break;
        if (watched == viewport ? !viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos()))
                                : watched == m_refused && pointerMovedSinceRest())
            release();
        break;
    case QEvent::Wheel:
        if (watched == viewport || watched == m_watchedPage) {
            dropPlace();
            updateWatching();
        }
        break;
    case QEvent::Hide:
        if (watched == viewport)
            release();
        break;
    default: break;
    }
    return false;
}

} // namespace tessaro::kit
