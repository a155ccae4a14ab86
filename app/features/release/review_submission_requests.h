#pragma once

#include "json_api.h"

#include <QString>

// The review-submission requests of the release service, on the wire.
namespace tessaro::review_requests {

// GET /v1/apps/{id}/reviewSubmissions: the app's submissions on `platform`
// that are ready for review.
asc::WireRequest listReadySubmissions(const QString &appId, const QString &platform);
// GET /v1/reviewSubmissions/{id}/items with the version of each included: only
// an item's own request names its version (an item brought along with its
// submission carries no linkage).
asc::WireRequest listItems(const QString &submissionId);
// POST /v1/reviewSubmissions
asc::WireRequest createSubmission(const QString &appId, const QString &platform);
// POST /v1/reviewSubmissionItems: the version as an item of the submission.
asc::WireRequest createItem(const QString &submissionId, const QString &appStoreVersionId);
// PATCH /v1/reviewSubmissions/{id} with `submitted` = true.
asc::WireRequest submit(const QString &submissionId);
// PATCH /v1/reviewSubmissions/{id} with `canceled` = true.
asc::WireRequest cancel(const QString &submissionId);

} // namespace tessaro::review_requests
