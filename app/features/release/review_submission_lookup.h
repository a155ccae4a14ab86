#pragma once

#include "api_resource.h"

#include <QString>

#include <optional>

namespace tessaro {

// The one review submission a version is submitted through: the app's
// submission on the version's platform that is still ready for review.
struct ReviewSubmissionChoice {
    std::optional<ApiResource> submission;
    // Whether its items already hold the version; when not, the version must
    // be added before the submission is submitted.
    bool holdsVersion = false;
};

// Picks from a lookup reply: the first submission, in reply order, that has
// attributes, exactly `platform` and the state "READY_FOR_REVIEW". Items are
// read from the reply's included review submission items.
ReviewSubmissionChoice chooseReviewSubmission(const ApiListDocument &reply, const QString &platform,
                                              const QString &appStoreVersionId);

// Whether one of the submission's items (listed in its `items` relationship
// and found in `included`) is the app store version `appStoreVersionId`.
bool submissionHoldsVersion(const ApiResource &submission, const QList<ApiResource> &included,
                            const QString &appStoreVersionId);

} // namespace tessaro
