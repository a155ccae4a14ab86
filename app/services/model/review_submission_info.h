#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaro::AppStore {

// The review submission states in which a submission is in App Review's hands:
// sent and not yet ruled on, or answered with issues still open.
const QStringList &submissionStatesWithAppReview();
bool isWithAppReview(const QString &submissionState);
// The review submission states in which a submission may still be withdrawn.
const QStringList &cancellableSubmissionStates();

// The app's current review submission as it concerns one version. Its fields
// never change: a new state arrives as a new value.
struct ReviewSubmissionInfo {
    QString id;
    std::optional<QString> state;
    std::optional<QString> platform;
    std::optional<QDateTime> submittedDate;

    // In App Review's hands: the version it carries is read-only meanwhile.
    bool isWithAppReview() const { return state && AppStore::isWithAppReview(*state); }
    // Only a submitted submission still waiting may be withdrawn. Logs why not.
    bool canCancel() const;
    QString displayState() const;
    QString describe() const;

    bool operator==(const ReviewSubmissionInfo &) const = default;
};

} // namespace tessaro::AppStore
