#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tessaro::AppStore {

// The app's current review submission as it concerns one version. Its fields
// never change: a new state arrives as a new value.
struct ReviewSubmissionInfo {
    QString id;
    std::optional<QString> state;
    std::optional<QString> platform;
    std::optional<QDateTime> submittedDate;

    // Only a submitted submission still waiting may be withdrawn. Logs why not.
    bool canCancel() const;
    QString displayState() const;
    QString describe() const;

    bool operator==(const ReviewSubmissionInfo &) const = default;
};

} // namespace tessaro::AppStore
