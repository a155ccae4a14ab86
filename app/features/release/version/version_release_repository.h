#pragma once

#include "app_build.h"
#include "release_type.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tessaro {

class AscRequestProvider;

// What a save of the version release sends: every field's value and whether
// the user changed it, taken before the request leaves.
struct VersionReleaseSnapshot {
    std::optional<AppBuild> primaryBuild;
    bool primaryBuildChanged = false;
    QString versionNumber;
    bool versionNumberChanged = false;
    QString copyright;
    bool copyrightChanged = false;
    ReleaseType releaseType = ReleaseType::None;
    bool releaseTypeChanged = false;
    std::optional<QDateTime> earliestReleaseDate;
    bool earliestReleaseDateChanged = false;
    QString currentLanguageCode;
};

// A save the repository refuses before sending anything.
class VersionReleaseError : public std::runtime_error {
public:
    enum class Case {
        // App Store Connect cannot detach a build; another build can be chosen.
        buildCannotBeRemoved,
        noSelectedVersion,
        notConnected,
    };
    explicit VersionReleaseError(Case which);
    Case which() const { return m_case; }

private:
    Case m_case;
};

// The update body of the app store version: `versionString` always; the
// copyright when set, null when cleared; the release type, the earliest
// release date (to the hour; null when cleared) and the build only when
// changed. Throws VersionReleaseError when the build was removed.
QJsonObject versionReleaseUpdateBody(const QString &appStoreVersionId, const VersionReleaseSnapshot &snapshot);

// The release settings App Store Connect holds for a version, as it spells them.
struct StoredVersionRelease {
    QString versionNumber;
    std::optional<QString> copyright;
    std::optional<QString> releaseType;
    std::optional<QDateTime> earliestReleaseDate;
    std::optional<QString> buildId;
};

class VersionReleaseRepository {
public:
    virtual ~VersionReleaseRepository() = default;
    virtual QCoro::Task<void> update(QString appStoreVersionId, VersionReleaseSnapshot snapshot) = 0;
    // What the service holds for the version; none when it cannot be read
    // back. Throws the request's error.
    virtual QCoro::Task<std::optional<StoredVersionRelease>> storedRelease(QString appStoreVersionId);
};

// Writes the release settings with one PATCH of the app store version.
class AppStoreConnectVersionReleaseRepository final : public VersionReleaseRepository {
public:
    explicit AppStoreConnectVersionReleaseRepository(std::shared_ptr<AscRequestProvider> provider);

    QCoro::Task<void> update(QString appStoreVersionId, VersionReleaseSnapshot snapshot) override;
    QCoro::Task<void> updateAppStoreVersion(QString appStoreVersionId, VersionReleaseSnapshot snapshot);
    QCoro::Task<std::optional<StoredVersionRelease>> storedRelease(QString appStoreVersionId) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

// Succeeds at once and sends nothing; for previews.
class MockVersionReleaseRepository final : public VersionReleaseRepository {
public:
    QCoro::Task<void> update(QString appStoreVersionId, VersionReleaseSnapshot snapshot) override;
};

} // namespace tessaro
