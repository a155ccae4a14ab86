#pragma once

#include <QString>

#include <optional>

namespace tessaro {

// The text form of `text` parsed as a URL, or absent when it does not parse
// (the empty text never does).
std::optional<QString> parsedUrlText(const QString &text);

} // namespace tessaro
