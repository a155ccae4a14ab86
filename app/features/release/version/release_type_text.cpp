#include "release_type_text.h"

#include <QCoreApplication>

namespace tessaro {

QList<ReleaseType> allReleaseTypes()
{
    return {ReleaseType::None, ReleaseType::Manual, ReleaseType::AfterApproval, ReleaseType::Scheduled};
}

QString releaseTypeDisplayName(ReleaseType type)
{
    switch (type) {
    case ReleaseType::None: return QCoreApplication::translate("ReleaseType", "Select Release Type");
    case ReleaseType::Manual: return QCoreApplication::translate("ReleaseType", "Manual Release");
    case ReleaseType::AfterApproval: return QCoreApplication::translate("ReleaseType", "Automatic Release");
    case ReleaseType::Scheduled: return QCoreApplication::translate("ReleaseType", "Scheduled Release");
    }
    return {};
}

QString releaseTypeSummary(ReleaseType type)
{
    switch (type) {
    case ReleaseType::None: return QCoreApplication::translate("ReleaseType", "Choose how to release your app");
    case ReleaseType::Manual: return QCoreApplication::translate("ReleaseType", "Manually release after approval");
    case ReleaseType::AfterApproval:
        return QCoreApplication::translate("ReleaseType", "Release immediately after approval");
    case ReleaseType::Scheduled:
        return QCoreApplication::translate("ReleaseType", "Release on specific date after approval");
    }
    return {};
}

QString releaseTypeIconName(ReleaseType type)
{
    switch (type) {
    case ReleaseType::None: return QStringLiteral("questionmark.circle");
    case ReleaseType::Manual: return QStringLiteral("hand.raised");
    case ReleaseType::AfterApproval: return QStringLiteral("bolt.circle");
    case ReleaseType::Scheduled: return QStringLiteral("calendar.circle");
    }
    return {};
}

std::optional<QString> releaseTypeApiValue(ReleaseType type)
{
    if (type == ReleaseType::None)
        return std::nullopt;
    return releaseTypeText(type);
}

} // namespace tessaro
