#pragma once

#include "review_submission_info.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tessaro {

// What happened to a review submission, and for which app and version. The
// app and version ids name what the sender submitted or cancelled for; a
// listener showing another app or version ignores the event. Either may be
// empty when the sender does not know it, and then matches any.
struct SubmissionEvent {
    enum class Kind { reviewSubmissionCreated, reviewSubmissionCancelled, reviewSubmissionStateChanged };

    Kind kind = Kind::reviewSubmissionCreated;
    // The submission of a created or state-changed event.
    std::optional<AppStore::ReviewSubmissionInfo> reviewSubmission;
    // The id of a cancelled submission.
    QString submissionId;
    QString appId;
    QString versionId;

    static SubmissionEvent created(const AppStore::ReviewSubmissionInfo &submission, const QString &appId = {},
                                   const QString &versionId = {});
    static SubmissionEvent cancelled(const QString &submissionId, const QString &appId = {},
                                     const QString &versionId = {});
    static SubmissionEvent stateChanged(const AppStore::ReviewSubmissionInfo &submission, const QString &appId = {},
                                        const QString &versionId = {});

    // Whether the event concerns this app and version (an empty id matches any).
    bool concerns(const QString &appId, const QString &versionId) const;
};

// The one process-wide channel on which review submissions that were created,
// cancelled or changed are announced, so screens keep their model in step
// without holding the sender. Delivery is synchronous, on the sending thread,
// to the receivers connected at that moment; nothing is stored or replayed.
// Send from the main thread.
class SubmissionEventPublisher final : public QObject {
    Q_OBJECT
public:
    static SubmissionEventPublisher &shared();

    void send(const SubmissionEvent &event);

signals:
    // Every event.
    void eventSent(const tessaro::SubmissionEvent &event);
    // The submission of every created or state-changed event; cancellations
    // are not repeated here.
    void reviewSubmissionChanged(const std::optional<tessaro::AppStore::ReviewSubmissionInfo> &submission);

private:
    SubmissionEventPublisher() = default;
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::SubmissionEvent)
