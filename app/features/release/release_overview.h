#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaro {

class AscRequestProvider;

// What the App Review screen shows of one app: its review submissions, newest
// first, and its store versions as App Store Connect lists them.
struct ReviewHistory {
    struct Submission {
        QString id;
        QString platform;
        QString state;
        std::optional<QDateTime> submittedDate;
        std::optional<QString> appStoreVersionId;
    };
    struct Version {
        QString id;
        QString versionString;
        QString platform;
        QString state;
        std::optional<QDateTime> createdDate;
        std::optional<bool> usesIdfa; // absent: not answered
        // The attached build and its export compliance answer, if any.
        std::optional<QString> buildId;
        std::optional<bool> usesNonExemptEncryption;
    };
    QList<Submission> submissions;
    QList<Version> versions;
};

// What the TestFlight screen shows of one app: its newest builds with their
// beta states, its beta groups and its beta test information.
struct BetaTestingOverview {
    struct Build {
        QString id;
        QString number;                       // the build number
        std::optional<QString> versionString; // the pre-release version it belongs to
        std::optional<QString> platform;
        std::optional<QDateTime> uploadedDate;
        std::optional<QDateTime> expirationDate;
        bool expired = false;
        std::optional<QString> minOsVersion;
        std::optional<QString> processingState;
        std::optional<QString> internalBuildState;
        std::optional<QString> externalBuildState;
        std::optional<QString> betaReviewState;
        // Download size of the app bundle in bytes: the universal variant
        // where there is one, else the largest. Known for the newest build only.
        std::optional<qint64> fileSize;
    };
    struct Group {
        QString name;
        bool isInternal = false;
        bool publicLinkEnabled = false;
        QString id;
        std::optional<qint64> memberCount; // testers in the group
    };
    struct Localization {
        QString locale;
        std::optional<QString> description;
        std::optional<QString> feedbackEmail;
    };
    QList<Build> builds; // newest upload first
    QList<Group> groups;
    QList<Localization> localizations;
};

// Both read only; a failed request throws its AscError.
QCoro::Task<ReviewHistory> fetchReviewHistory(std::shared_ptr<AscRequestProvider> provider, QString appId);
QCoro::Task<BetaTestingOverview> fetchBetaTestingOverview(std::shared_ptr<AscRequestProvider> provider, QString appId);

} // namespace tessaro
