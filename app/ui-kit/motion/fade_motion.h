#pragma once

#include <QtGlobal>

#include <chrono>

class QWidget;

namespace tessaro::motion {

using namespace std::chrono_literals;

// Shows `widget` and fades it in. The opacity effect lives only while the
// fade runs, so a resting widget paints as it would without it.
void fadeIn(QWidget *widget, std::chrono::milliseconds duration = 200ms);
// Shows `widget`, growing it from `fromScale` about its centre while it
// fades in: a small control popping up where it is offered. Like a fade, the
// effect lives only while it runs.
void popIn(QWidget *widget, qreal fromScale = 0.8, std::chrono::milliseconds duration = 200ms);

// Fades `widget` out and hides it at the end.
void fadeOut(QWidget *widget, std::chrono::milliseconds duration = 200ms);

// Opens or closes `content` by animating its height between nothing and what
// its layout asks for, fading it on the way (a section sliding out from under
// its header). Closing hides it at the end; an open section keeps no height
// limit, so it grows and shrinks with its contents afterwards.
void setExpanded(QWidget *content, bool expanded, std::chrono::milliseconds duration = 300ms);

} // namespace tessaro::motion
