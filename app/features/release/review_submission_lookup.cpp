#include "review_submission_lookup.h"

namespace tessaro {

bool itemsHoldVersion(const ApiListDocument &items, const QString &appStoreVersionId)
{
    for (const ApiResource &item : items.data)
        if (item.relatedId(QStringLiteral("appStoreVersion")) == appStoreVersionId)
            return true;
    return false;
}

std::optional<ApiResource> chooseReviewSubmission(const ApiListDocument &reply, const QString &platform)
{
    for (const ApiResource &submission : reply.data) {
        if (!submission.attributes)
            continue;
        if (submission.text(QStringLiteral("platform")) != platform)
            continue;
        if (submission.text(QStringLiteral("state")) != QStringLiteral("READY_FOR_REVIEW"))
            continue;
        return submission;
    }
    return std::nullopt;
}

} // namespace tessaro
