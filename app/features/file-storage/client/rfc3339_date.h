#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace tessaro {

// An RFC 3339 internet date-time: date, "T", time, optional fraction, and a
// zone of "Z" or a numeric offset (2024-05-01T10:20:30.123Z). Anything else,
// a missing zone among them, gives nothing.
std::optional<QDateTime> parseRfc3339(QStringView text);

} // namespace tessaro
