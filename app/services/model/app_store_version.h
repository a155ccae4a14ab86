#pragma once

#include "release_type.h"
#include "review_submission_info.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tessaro::AppStore {

// A build offered for a version.
struct Build {
    QString id;
    QString version;
    // Attached to the version (the version's build relationship).
    bool isPrimary = false;
    std::optional<QDateTime> uploadedDate;
    std::optional<QDateTime> expirationDate;
    std::optional<bool> expired;
    std::optional<QString> minOsVersion;
    // The build icon's image URL.
    std::optional<QString> iconAssetToken;
    std::optional<QString> processingState;
    std::optional<QString> buildAudienceType;
    // The build's beta detail ("READY_FOR_BETA_TESTING", "IN_BETA_TESTING", ...).
    std::optional<QString> internalBuildState;
    std::optional<QString> externalBuildState;

    bool operator==(const Build &) const = default;
};

// The store texts of a version in one locale. A text change replaces the
// element rather than editing it.
struct AppStoreVersionLocalization {
    QString appStoreVersionLocalizationId;
    std::optional<QString> description;
    std::optional<QString> locale;
    std::optional<QString> keywords;
    std::optional<QString> marketingURL;
    std::optional<QString> promotionalText;
    std::optional<QString> supportURL;
    std::optional<QString> whatsNew;

    bool operator==(const AppStoreVersionLocalization &) const = default;
};

// One App Store version of an app. Shared by reference between the catalogue,
// the selection and the editors; every setter notifies, also when the value
// does not change, so a refresh that writes the same value still redraws.
// Lives on the main thread.
class AppStoreVersion : public QObject {
    Q_OBJECT
public:
    AppStoreVersion(QString id, QString version, QString platform, std::optional<QString> copyright,
                    std::optional<QString> appVersionState, std::optional<ReleaseType> releaseType,
                    std::optional<QDateTime> earliestReleaseDate,
                    QList<AppStoreVersionLocalization> appStoreVersionLocalizations, QList<Build> builds,
                    std::optional<ReviewSubmissionInfo> reviewSubmission, QObject *parent = nullptr);

    QString id() const { return m_id; }
    void setId(const QString &id);
    QString version() const { return m_version; }
    void setVersion(const QString &version);
    QString platform() const { return m_platform; }
    void setPlatform(const QString &platform);
    std::optional<QString> copyright() const { return m_copyright; }
    void setCopyright(const std::optional<QString> &copyright);
    std::optional<QString> appVersionState() const { return m_appVersionState; }
    void setAppVersionState(const std::optional<QString> &state);
    std::optional<ReleaseType> releaseType() const { return m_releaseType; }
    void setReleaseType(std::optional<ReleaseType> releaseType);
    std::optional<QDateTime> earliestReleaseDate() const { return m_earliestReleaseDate; }
    void setEarliestReleaseDate(const std::optional<QDateTime> &date);
    QList<AppStoreVersionLocalization> appStoreVersionLocalizations() const { return m_localizations; }
    void setAppStoreVersionLocalizations(const QList<AppStoreVersionLocalization> &localizations);
    QList<Build> builds() const { return m_builds; }
    void setBuilds(const QList<Build> &builds);
    // Why the builds offered for the version could not be read, when they
    // could not; `builds` then holds only the attached one.
    std::optional<QString> buildsFailure() const { return m_buildsFailure; }
    void setBuildsFailure(const std::optional<QString> &failure);
    std::optional<ReviewSubmissionInfo> reviewSubmission() const { return m_reviewSubmission; }
    void setReviewSubmission(const std::optional<ReviewSubmissionInfo> &submission);
    // A submission App Store Connect has confirmed. The service may apply it a
    // while after answering, so until a read shows its effect (or any state
    // other than the one it was sent from), or `hold` has passed, a read still
    // showing the version as before is older than the submission and does not
    // undo it.
    void confirmSubmission(const ReviewSubmissionInfo &submission,
                           std::chrono::milliseconds hold = std::chrono::minutes(2));
    // What a read of the service tells of the version's state and its review
    // submission: it replaces the review submission unless it predates a
    // confirmed one.
    void applyReadSubmission(const std::optional<QString> &readState,
                             const std::optional<ReviewSubmissionInfo> &readSubmission);

    // The submitted review's state while one is under way, else the version's own.
    std::optional<QString> effectiveState() const;

signals:
    void idChanged();
    void versionChanged();
    void platformChanged();
    void copyrightChanged();
    void appVersionStateChanged();
    void releaseTypeChanged();
    void earliestReleaseDateChanged();
    void appStoreVersionLocalizationsChanged();
    void buildsChanged();
    void buildsFailureChanged();
    void reviewSubmissionChanged();

private:
    QString m_id;
    QString m_version;
    QString m_platform;
    std::optional<QString> m_copyright;
    std::optional<QString> m_appVersionState;
    std::optional<ReleaseType> m_releaseType;
    std::optional<QDateTime> m_earliestReleaseDate;
    QList<AppStoreVersionLocalization> m_localizations;
    QList<Build> m_builds;
    std::optional<QString> m_buildsFailure;
    std::optional<ReviewSubmissionInfo> m_reviewSubmission;
    // The version's state when the held submission was confirmed, and until when
    // a read that still shows it is taken as older than the submission.
    std::optional<QString> m_stateBeforeSubmission;
    std::optional<QDeadlineTimer> m_submissionHold;
};

using AppStoreVersionPtr = std::shared_ptr<AppStoreVersion>;

// The short name of an App Store Connect state, for badges ("READY_FOR_SALE"
// "Ready", "PREPARE_FOR_SUBMISSION" "Preparing", "WAITING_FOR_REVIEW"
// "Waiting for Review"), the same on every badge.
QString stateDisplayName(const QString &state);
// The full name of a state, for titles, timeline steps and history rows
// ("READY_FOR_SALE" "Ready for Sale", "PREPARE_FOR_SUBMISSION" "Prepare for
// Submission"), in the same title case as the short one.
QString stateFullName(const QString &state);
// A version's state where its editability is shown next to it: the readable
// name only for the service's own spelling, any other spelling as it came, so
// "prepare_for_submission" (read-only) never reads as the editable state.
QString versionStateText(const QString &state);
// Whether the editors may change a version in this state: in preparation or
// rejected (by review or by the developer).
bool isEditableState(const std::optional<QString> &state);

} // namespace tessaro::AppStore
