#pragma once

#include "tracked.h"

#include <QString>

#include <functional>

namespace vantro {

// The auto-fix of a text rule that reports the text too long: puts the first
// `limit` user-perceived characters of the trimmed text into the field, as
// "Auto-trim" promises. Does nothing once the field is gone.
std::function<void()> trimToGraphemes(Tracked<QString> *field, qint64 limit);

} // namespace vantro
