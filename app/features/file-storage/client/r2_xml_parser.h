#pragma once

#include "r2_listing_result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaro {

// Reads a list-objects (version 2) answer into entries, folder prefixes, the
// continuation token and the truncation flag. A well-formed document that is
// not a listing yields an empty result; a malformed one fails with
// R2ServiceError operationFailed "Failed to parse XML response".
class R2XMLParser {
public:
    R2ListingResult parse(const QByteArray &data);
};

// The code and message of the store's XML error document, when `body` is one.
struct R2StoreError {
    QString code;
    QString message;
};
std::optional<R2StoreError> parseStoreError(const QByteArray &body);

// Reads an unsigned decimal with an optional sign; nullopt for anything else
// or a value outside 64 bits.
std::optional<qint64> parseDecimal(QStringView text);

} // namespace tessaro
