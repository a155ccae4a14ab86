#pragma once

#include "api_resource.h"
#include "app_version.h"

#include <QCoroTask>
#include <QString>

namespace tessaro {

// The review-submission operations screens reach through the environment.
// Every operation throws the request's error (AscError) or AppReleaseError.
class AppReleaseService {
public:
    virtual ~AppReleaseService() = default;

    // Finds the app's submission that is ready for review on `platform` (or
    // creates one), makes sure it holds `app`'s version, and submits it. The
    // reply of the submit request; AppReleaseError when nothing could be
    // submitted, never a quiet success.
    virtual QCoro::Task<ApiDocument> submitForReview(AppVersion app, QString platform) = 0;
    // Creates an empty submission of the app on `platform`.
    virtual QCoro::Task<ApiDocument> createReviewSubmission(QString appId, QString platform) = 0;
    // Withdraws a submitted review submission.
    virtual QCoro::Task<ApiDocument> cancelReviewSubmission(QString id) = 0;
};

} // namespace tessaro
