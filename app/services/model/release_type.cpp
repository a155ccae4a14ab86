/*
 * Maps release types to their wire texts and back; the way back searches through releaseTypeText,
 * so each spelling stands in one place.
 */
#include "release_type.h"

namespace tessaro {

QString releaseTypeText(ReleaseType type)
{
    switch (type) {
    case ReleaseType::None: return QStringLiteral("NONE");
    case ReleaseType::Manual: return QStringLiteral("MANUAL");
    case ReleaseType::AfterApproval: return QStringLiteral("AFTER_APPROVAL");
    case ReleaseType::Scheduled: return QStringLiteral("SCHEDULED");
    }
    return QStringLiteral("NONE");
}

std::optional<ReleaseType> releaseTypeFromText(const QString &text)
{
    // A new enumerator must join this list as well as the switch, or its text reads back as
    // absent.
    for (ReleaseType type :
         {ReleaseType::None, ReleaseType::Manual, ReleaseType::AfterApproval, ReleaseType::Scheduled}) {
        if (releaseTypeText(type) == text)
            return type;
    }
    return std::nullopt;
}

} // namespace tessaro
