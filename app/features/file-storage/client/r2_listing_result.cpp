#include "r2_listing_result.h"

#include "r2_service_error.h"

namespace tessaro {

std::optional<QString> nextContinuationToken(const R2ListingResult &page, QSet<QString> &seenTokens)
{
    if (!page.isTruncated)
        return std::nullopt;
    if (!page.continuationToken || page.continuationToken->isEmpty())
        throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                             QStringLiteral("The store reported more results but sent no continuation token"));
    if (seenTokens.contains(*page.continuationToken))
        throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                             QStringLiteral("The store sent the same continuation token twice"));
    seenTokens.insert(*page.continuationToken);
    return page.continuationToken;
}

} // namespace tessaro
