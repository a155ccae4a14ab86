#include "app_release_service.h"

#include <stdexcept>

namespace tessaro {

QString AppVersion::describe() const
{
    return QStringLiteral("AppVersion(id: \"%1\", appId: \"%2\", version: \"%3\", platform: \"%4\", icon: %5, "
                          "status: \"%6\", state: %7)")
        .arg(id, appId, version, platform, icon ? QStringLiteral("\"%1\"").arg(*icon) : QStringLiteral("nil"), status,
             state);
}

QCoro::Task<std::optional<AppReleaseService::ReviewSubmissionDocument>>
AppReleaseService::submitForReview(AppVersion app, QString platform)
{
    Q_UNUSED(app);
    Q_UNUSED(platform);
    throw std::logic_error("Submitting for review is not available in this build");
    co_return std::nullopt;
}

QCoro::Task<AppReleaseService::ReviewSubmissionDocument> AppReleaseService::cancelReviewSubmission(QString id)
{
    Q_UNUSED(id);
    throw std::logic_error("Cancelling a review is not available in this build");
    co_return ReviewSubmissionDocument{};
}

} // namespace tessaro
