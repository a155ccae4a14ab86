#pragma once

#include <QString>

#include <optional>

namespace tessaro {

// How a version is released once approved; the wire texts are the API's.
enum class ReleaseType { None, Manual, AfterApproval, Scheduled };

QString releaseTypeText(ReleaseType type);
// Exact, case-sensitive: "manual" is no release type.
std::optional<ReleaseType> releaseTypeFromText(const QString &text);

} // namespace tessaro
