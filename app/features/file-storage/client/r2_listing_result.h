#pragma once

#include "r2_file_item.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tessaro {

// One page of a bucket listing.
struct R2ListingResult {
    QList<R2FileItem> files;
    std::optional<QString> continuationToken;
    bool isTruncated = false;
    QStringList commonPrefixes;
};

// The token that asks for the page after `page`, nullopt after the last page.
// A truncated page without a token, or with one already in `seenTokens`,
// would have the caller ask for the same page forever: that throws
// R2ServiceError (operationFailed). Adds the returned token to `seenTokens`.
std::optional<QString> nextContinuationToken(const R2ListingResult &page, QSet<QString> &seenTokens);

} // namespace tessaro
