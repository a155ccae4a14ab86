#include "review_submission_lookup.h"

namespace tessaro {

bool submissionHoldsVersion(const ApiResource &submission, const QList<ApiResource> &included,
                            const QString &appStoreVersionId)
{
    const QStringList itemIds = submission.relatedIds(QStringLiteral("items"));
    for (const ApiResource &item : included) {
        if (item.type != u"reviewSubmissionItems" || !itemIds.contains(item.id))
            continue;
        if (item.relatedId(QStringLiteral("appStoreVersion")) == appStoreVersionId)
            return true;
    }
    return false;
}

ReviewSubmissionChoice chooseReviewSubmission(const ApiListDocument &reply, const QString &platform,
                                              const QString &appStoreVersionId)
{
    for (const ApiResource &submission : reply.data) {
        if (!submission.attributes)
            continue;
        if (submission.text(QStringLiteral("platform")) != platform)
            continue;
        if (submission.text(QStringLiteral("state")) != QStringLiteral("READY_FOR_REVIEW"))
            continue;
        return {submission, submissionHoldsVersion(submission, reply.included, appStoreVersionId)};
    }
    return {};
}

} // namespace tessaro
