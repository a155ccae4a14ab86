#include "rate_limit.h"

namespace tessaro {

std::optional<RateLimit> RateLimit::parse(const QByteArray &header)
{
    const QByteArray trimmed = header.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    RateLimit reading;
    reading.raw = trimmed;
    for (const QByteArray &part : trimmed.split(';')) {
        const qsizetype colon = part.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = part.left(colon).trimmed();
        bool ok = false;
        const int value = part.mid(colon + 1).trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (name.endsWith("-lim"))
            reading.limit = value;
        else if (name.endsWith("-rem"))
            reading.remaining = value;
    }
    return reading;
}

} // namespace tessaro
