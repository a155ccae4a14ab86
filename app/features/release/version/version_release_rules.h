#pragma once

#include "app_build.h"
#include "release_type.h"
#include "service_errors.h"
#include "validation_result.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace tessaro {

// The current instant; injected so date rules can be tested at fixed times.
using Clock = std::function<QDateTime()>;
Clock systemClock();

// Without a build: "Builds is required", critical and blocking the
// submission, yet valid, so it never stops a save.
vantro::ValidationResult buildRule(const std::optional<AppBuild> &build);
// Why a build offered for the version cannot be attached; empty when it can.
QString buildUnavailableReason(const AppBuild &build);
// Digits separated by single dots ("1.0", "1.2.3"), white space around allowed.
vantro::ValidationResult versionNumberRule(const QString &versionNumber);
// Optional; at most 4000 user-perceived characters after trimming.
vantro::ValidationResult copyrightRule(const QString &copyright);
vantro::ValidationResult releaseTypeRule(ReleaseType type);
// Only a scheduled release has a date to check. A date in the past or more
// than a year ahead warns without making the entity invalid, so a stale
// scheduled date never blocks saving the other fields.
// What a section's bar and the save card say of a release date typed that
// the field cannot keep (text it cannot read, a time that is not a whole UTC
// hour, a date before the earliest): what to do about it, with a date the
// field takes as the example.
QString unusableReleaseDateText(const QDateTime &now);
vantro::ValidationResult earliestReleaseDateRule(const std::optional<QDateTime> &date, ReleaseType type,
                                                 const QDateTime &now);

} // namespace tessaro
