#pragma once

class QWidget;

namespace tessaro::kit {

// Lays `widget` out now, and each level above it that waits to be laid out
// again, up to the scroll area it sits in or its window: the area's range,
// and where a child lands, then read as they will be painted, not as they
// were before the change. A level with nothing waiting is left as it is.
void layOutNow(QWidget *widget);

} // namespace tessaro::kit
