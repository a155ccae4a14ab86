#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace tessaro::motion {

// Whether the pointer is over `widget` where it shows: within its bounds,
// inside those of every widget around it, and on its window, not on another
// window lying above it there. A point of the window that no screen shows
// (a window larger than a virtual screen) counts as the window's.
bool pointerIsOver(const QWidget *widget);

// The window tells a widget that the pointer came onto it or left it only as
// the pointer moves: a wheel turned scrolls the page under a pointer at rest,
// the widget scrolled away would keep its hover and the one scrolled under the
// pointer would show none. A hover followed here goes with the page: once a
// wheel turn has moved its widget, it ends when the widget is no longer under
// the pointer and starts when it has come under it. The window, which still
// takes the pointer for being on the widget it last saw entered, tells no
// one of the next move either; that move settles the hovers the turn changed.
// Followed until `owner` (the hover's own object) is destroyed.
void followScrolledHover(QObject *owner, QWidget *widget, std::function<bool()> hovered,
                         std::function<void(bool)> setHovered);

} // namespace tessaro::motion
