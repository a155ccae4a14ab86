#include "submission_event_publisher.h"

namespace tessaro {

SubmissionEvent SubmissionEvent::created(const AppStore::ReviewSubmissionInfo &submission, const QString &appId,
                                         const QString &versionId)
{
    return {Kind::reviewSubmissionCreated, submission, {}, appId, versionId};
}

SubmissionEvent SubmissionEvent::cancelled(const QString &submissionId, const QString &appId, const QString &versionId)
{
    return {Kind::reviewSubmissionCancelled, std::nullopt, submissionId, appId, versionId};
}

SubmissionEvent SubmissionEvent::stateChanged(const AppStore::ReviewSubmissionInfo &submission, const QString &appId,
                                              const QString &versionId)
{
    return {Kind::reviewSubmissionStateChanged, submission, {}, appId, versionId};
}

bool SubmissionEvent::concerns(const QString &otherAppId, const QString &otherVersionId) const
{
    return (appId.isEmpty() || appId == otherAppId) && (versionId.isEmpty() || versionId == otherVersionId);
}

SubmissionEventPublisher &SubmissionEventPublisher::shared()
{
    // A function-local static: created once, safe against racing first uses.
    static SubmissionEventPublisher *const publisher = new SubmissionEventPublisher;
    return *publisher;
}

void SubmissionEventPublisher::send(const SubmissionEvent &event)
{
    emit eventSent(event);
    if (event.kind != SubmissionEvent::Kind::reviewSubmissionCancelled)
        emit reviewSubmissionChanged(event.reviewSubmission);
}

} // namespace tessaro
