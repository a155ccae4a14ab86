#pragma once

class QAbstractScrollArea;
class QWheelEvent;

namespace tessaro::kit {

// Hands a wheel turned over what stands beside or above `area` (a margin,
// a bar, a search) to its viewport, as if turned at the same spot of the
// screen there, and takes the turn. A turn the area leaves unused comes
// back up through the one that forwarded it: while `guard` is set it goes
// no further, and false says nothing was sent.
bool forwardWheel(QWheelEvent *event, QAbstractScrollArea *area, bool &guard);

} // namespace tessaro::kit
