#pragma once

#include <QString>

#include <optional>

namespace tessaro {

// The version a review submission is about, as the submit path names it.
struct AppVersion {
    QString id;    // the App Store Connect id of the app store version
    QString appId; // the App Store Connect id of the app
    QString version;
    QString platform;
    std::optional<QString> icon;
    QString status;
    std::optional<QString> state; // the version's App Store state

    bool operator==(const AppVersion &) const = default;
};

} // namespace tessaro
