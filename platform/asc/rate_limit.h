#pragma once

#include <QByteArray>

#include <optional>

namespace tessaro {

// The reading of an "X-Rate-Limit" header, e.g. "user-hour-lim:3600;user-hour-rem:3599;".
struct RateLimit {
    QByteArray raw;
    std::optional<int> limit;
    std::optional<int> remaining;

    // nullopt for an absent (empty) header; unknown parts are kept only in `raw`.
    static std::optional<RateLimit> parse(const QByteArray &header);
};

} // namespace tessaro
