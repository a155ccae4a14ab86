#pragma once

#include "release_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// Every release type in declaration order.
QList<ReleaseType> allReleaseTypes();
QString releaseTypeDisplayName(ReleaseType type);
QString releaseTypeSummary(ReleaseType type);
QString releaseTypeIconName(ReleaseType type);
// The value written to App Store Connect; none for ReleaseType::None.
std::optional<QString> releaseTypeApiValue(ReleaseType type);

} // namespace tessaro
