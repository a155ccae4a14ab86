#pragma once

#include "app_build.h"
#include "app_store_app.h"
#include "release_type.h"
#include "submission_manager.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_save.h"
#include "version_release_repository.h"
#include "version_release_rules.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace tessaro {

// The release settings of the app's selected version: its build, version
// number, copyright, release type and earliest release date, each tracked
// against the value last loaded or saved, plus the builds it can choose from.
// Lives on the main thread; saves with one update of the app store version.
class VersionRelease final : public vantro::TrackableEntity,
                             public SubmissionAppSource,
                             public kit::ConfirmsUnansweredSave {
    Q_OBJECT
public:
    VersionRelease(AppStore::AppPtr app, std::shared_ptr<VersionReleaseRepository> repository,
                   Clock clock = systemClock(), QObject *parent = nullptr);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override;
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    // Throws VersionReleaseError without a selected version and the request's
    // error on failure; then nothing is marked saved. On success the sent
    // values become the saved ones and are written into the app model.
    QCoro::Task<void> saveChanges() override;
    // Every field back to its saved value, then reloaded from the model.
    void discardChanges() override;
    QCoro::Task<Confirmation> confirmUnansweredSave() override;

    // Reloads every field from the current version (the selected one, else the
    // first loaded) and marks them saved.
    void loadData();
    void markAllSaved();
    // Makes `build` the version's build when it is one of the available ones.
    void selectBuild(const AppBuild &build);

    const AppStore::AppPtr &app() const { return m_app; }
    // The app a review submission of the App Information screen is for.
    AppStore::AppPtr submissionApp() const override { return m_app; }
    QList<AppBuild> availableBuilds() const { return m_availableBuilds; }
    bool hasAvailableBuilds() const { return !m_availableBuilds.isEmpty(); }
    // Why the builds to choose from could not be read; empty when they were.
    // Only the attached build is offered then.
    QString buildsFailure() const { return m_buildsFailure; }
    QString currentLanguageCode() const;
    QString selectedVersionString() const;
    // What was sent by the last save, for the changed flags of the caller.
    VersionReleaseSnapshot snapshot() const;
    const Clock &clock() const { return m_clock; }

signals:
    void availableBuildsChanged();

private:
    vantro::ValidationResult dateRule(const std::optional<QDateTime> &date) const;
    bool dateCounts() const;
    void writeBack(const AppStore::AppStoreVersionPtr &version, const VersionReleaseSnapshot &sent);

    // The last save sent, kept until its answer arrives, so a save whose
    // answer never came can be compared with what the service holds.
    struct SentRelease {
        QString versionId;
        VersionReleaseSnapshot snapshot;
    };
    std::optional<SentRelease> m_unanswered;
    const QString m_entityId;
    void watchLocale();

    AppStore::AppPtr m_app;
    QMetaObject::Connection m_localeConnection;
    std::shared_ptr<VersionReleaseRepository> m_repository;
    Clock m_clock;
    QList<AppBuild> m_availableBuilds;
    QString m_buildsFailure;

public:
    vantro::Tracked<std::optional<AppBuild>> primaryBuild{
        this, QStringLiteral("_primaryBuild"), std::nullopt, {&buildRule}};
    vantro::Tracked<QString> versionNumber{this, QStringLiteral("_versionNumber"), QString(), {&versionNumberRule}};
    vantro::Tracked<QString> copyright{this, QStringLiteral("_copyright"), QString(), {&copyrightRule}};
    vantro::Tracked<ReleaseType> releaseType{
        this, QStringLiteral("_releaseType"), ReleaseType::None, {&releaseTypeRule}};
    vantro::Tracked<std::optional<QDateTime>> earliestReleaseDate{
        this, QStringLiteral("_earliestReleaseDate"), std::nullopt, {[this](const std::optional<QDateTime> &date) {
            return dateRule(date);
        }}};
};

} // namespace tessaro
