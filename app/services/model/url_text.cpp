/*
 * Parses strictly, so malformed text is rejected rather than repaired, and returns the
 * percent-encoded form.
 */
#include "url_text.h"

#include <QUrl>

namespace tessaro {

std::optional<QString> parsedUrlText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

} // namespace tessaro
