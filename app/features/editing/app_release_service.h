#pragma once

#include "asc_models.h"
#include "json_api.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tessaro {

// The store version a review submission is made for, as the submission
// manager describes it to the release service.
struct AppVersion {
    QString id;
    QString appId;
    QString version;
    QString platform; // "IOS", "MAC_OS", "TV_OS", "VISION_OS" or whatever the version said
    std::optional<QString> icon;
    QString status;
    QString state; // an App Store version state, such as "READY_FOR_REVIEW"

    // The record's own textual form, for log lines.
    QString describe() const;

    bool operator==(const AppVersion &) const = default;
};

// The review-submission service screens reach through the environment.
//
// The operations throw the request's error. Until a live implementation
// overrides them they refuse with std::logic_error, so a caller holding a
// service that cannot submit yet shows an error instead of pretending.
class AppReleaseService {
public:
    using ReviewSubmissionDocument = asc::SingleDocument<asc::ReviewSubmission>;

    virtual ~AppReleaseService() = default;

    // Finds or creates the app's review submission for `platform`, adds the
    // version unless the submission holds it already, and submits it. The
    // live service never answers with nothing: a submission that is not
    // ready for review is refused with AppReleaseError.
    virtual QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview(AppVersion app, QString platform);
    // Marks the review submission canceled.
    virtual QCoro::Task<ReviewSubmissionDocument> cancelReviewSubmission(QString id);
};

} // namespace tessaro
