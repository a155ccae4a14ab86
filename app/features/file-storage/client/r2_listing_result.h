#pragma once

#include "r2_file_item.h"

#include <QList>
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

} // namespace tessaro
