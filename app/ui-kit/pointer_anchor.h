#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;
class QWidget;
class QWindow;

namespace tessaro::kit {

// Keeps a scrolling page still under the user: nothing moves under a pointer
// at rest, and a press on what moved there anyway is not a click.
//
// - The page never shrinks from under the view: when its end would pull the
//   view down, the room it gave up is held at its end, and given back as soon
//   as the page grows into it, the user scrolls into it or the pointer leaves.
// - Told that the page is about to change (holdPlace(), or a press when
//   holdsWhatIsPressed()), it keeps what lies under the pointer where it was
//   by scrolling as far as it moved, until the pointer or the page moves.
// - Where another widget came under a pointer that has not moved since, the
//   press there and the double-click after it reach nothing, and take
//   nothing: the focus, the caret and the selection stay where they were.
//
// Idle it costs nothing: no timer, no filter. It watches the viewport (and the
// widget a press would reach, and its system window) only while it holds
// something.
class PointerAnchor : public QObject {
    Q_OBJECT
public:
    // `setRoom` gives the page `room` of blank height at its end, past all it has.
    PointerAnchor(QAbstractScrollArea *area, std::function<void(int room)> setRoom);
    ~PointerAnchor() override;

    // The page is about to change: what lies under a pointer resting over
    // the viewport stays where it is. Cheap when the pointer is elsewhere.
    void holdPlace();
    // `pressed` was just pressed and the page is about to change with it:
    // it stays where it is while the pointer stays. Named (setAim()), it is
    // followed into the widget of its name built anew in its place.
    void holdPlaceOf(QWidget *pressed);
    // The page is about to change around `field`, what the user works in:
    // it stays where it is in the viewport (`atY` there when given), wherever
    // the pointer goes, until the user scrolls, the page is moved to show
    // something or the focus goes to another part of the page.
    void holdPlaceOfField(QWidget *field, std::optional<int> atY = std::nullopt);
    // Whether a press that moves the keyboard focus on the page holds the
    // place of what it pressed (the page changes as a field loses the focus).
    void setHoldsWhatIsPressed(bool holds);

    // Names what a press on `widget` (and on what lies inside it) is aimed
    // at, for a page that builds its controls anew in place (a list's rows
    // listed again): a widget of the same name that came under a pointer at
    // rest is the one the pointer was aimed at; anything else is not.
    static void setAim(QWidget *widget, const QString &aim);

    int heldRoom() const { return m_room; }
    // Whether it keeps a place still (the pointer's or a field's).
    bool holdsPlace() const { return m_placeHeld; }
    // Whether it watches any events at all.
    bool isWatching() const { return m_watching; }

    // Gives back the room and lets go of the place held.
    void release();

signals:
    // It holds nothing any more: no place, no room (the pointer left, the
    // user scrolled, the page grew into the room). Whatever else keeps the
    // page still for a pointer at rest lets go with it.
    void letGo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held {
        QPointer<QWidget> widget;
        int viewportY = 0;
        // Its own name (setAim()), by which one built anew in its place is found.
        QString aim;
        // For a list that scrolls in the page, where it was scrolled to.
        int listValue = 0;
    };

    QWidget *page() const;
    void dropPlace();
    // Puts back what moved and keeps the room the page needs; `maximum` is
    // the scroll range's new end, the value still the old one.
    void settle(int maximum);
    void applyRoom(int room);
    void refuseAtRest();
    // What came under the resting pointer, whose press is refused; none when nothing did.
    void setRefused(QWidget *widget);
    void updateWatching();
    // Watches, and stops watching, the layouts of the widgets held.
    void watchChain();
    void unwatchChain();
    bool pointerMovedSinceRest() const;
    static bool isPlaced(const QWidget *widget);
    // The widget shown on the page under `aim`; none when none is.
    QWidget *placedByAim(const QString &aim) const;
    // Whether `widget` is, or stands for, what the pointer was aimed at.
    bool isAimed(const QWidget *widget) const;

    QAbstractScrollArea *m_area;
    QPointer<QWidget> m_viewport;
    QScrollBar *m_bar;
    std::function<void(int)> m_setRoom;
    int m_room = 0;
    int m_viewHeight = -1;
    // Where the pointer rests, the widgets under it from the page down (their
    // place in the viewport then), and the deepest one at the
    // point when it came to rest, which a press there was aimed at.
    bool m_placeHeld = false;
    // The place held is a field's, not the pointer's: the pointer moving
    // or leaving takes nothing from it.
    bool m_fieldHeld = false;
    QMetaObject::Connection m_fieldFocusWatch;
    QPoint m_restAt;
    QList<Held> m_chain;
    // Sees the layout requests of the widgets held, apart from the page's and
    // the viewport's: a layout within the page moves what is held a pass of
    // the event loop before the page's own layout follows.
    QObject *m_chainWatch;
    QPointer<QWidget> m_aimed;
    // Its name (setAim()), kept for a widget built in its place; empty when it has none.
    QString m_aimedAs;
    bool m_aimKnown = false;
    // What came under the resting pointer instead: its press is refused,
    // where the system window receives it while it has one.
    QPointer<QWidget> m_refused;
    QPointer<QWindow> m_refusingWindow;
    bool m_swallowRelease = false;
    bool m_watching = false;
    QPointer<QWidget> m_watchedPage;
    bool m_adjusting = false;
    bool m_forwarding = false;
    QMetaObject::Connection m_pressWatch;
};

} // namespace tessaro::kit
