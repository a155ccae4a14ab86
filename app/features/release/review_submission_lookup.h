#pragma once

#include "api_resource.h"

#include <QString>

#include <optional>

namespace tessaro {

// The one review submission a version is submitted through: the app's
// submission on the version's platform that is still ready for review.
// Picks from a lookup reply the first submission, in reply order, that has
// attributes, exactly `platform` and the state "READY_FOR_REVIEW".
std::optional<ApiResource> chooseReviewSubmission(const ApiListDocument &reply, const QString &platform);

// Whether one of a submission's items (the reply of its items asked with
// their version included, so that each names its version) is the app store
// version `appStoreVersionId`.
bool itemsHoldVersion(const ApiListDocument &items, const QString &appStoreVersionId);

} // namespace tessaro
