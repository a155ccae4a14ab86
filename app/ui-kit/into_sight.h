#pragma once

#include <functional>

class QAbstractScrollArea;

namespace tessaro::kit {

// What took the focus, or what it opened, out of a scroll area's sight.
enum class SightCause {
    // A key the user pressed there just now: their eyes are on the focus.
    key,
    // A press of the pointer there: the pointer rests on what it chose.
    pointer,
    // Nothing the user did just now: an action that ended, a listing that came in.
    later,
};

// The one rule for bringing it into sight: `scroll` (which scrolls `area` to
// it) runs at once, unless the pointer rests over the area's view, where
// nothing moves unasked under it. There the answer to a key runs at once all
// the same, as the key asked for it; what the pointer chose stays where it
// is, for the user to scroll to what it opened; anything else waits for the
// pointer to move or to leave the area, or for the next key, and runs before
// that key acts; a wheel turn or a press in the area meanwhile overtakes it,
// and it never runs. A later call for the same area takes the place of one that
// waits; nothing waits once the area is gone. An area not shown has nothing in
// sight: what it holds when it opens has not just come, and nothing runs.
void bringIntoSight(QAbstractScrollArea *area, SightCause cause, std::function<void()> scroll);

} // namespace tessaro::kit
