#pragma once

#include "app_language_aware.h"
#include "app_store_app.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_save.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessaro {

class AscRequestProvider;

// The rules of the store texts; texts are judged trimmed, counting
// user-perceived characters. `autoFix` is the too-long result's action.
vantro::ValidationResult descriptionResult(const QString &text, std::function<void()> autoFix = {});
vantro::ValidationResult whatsNewResult(const QString &text, std::function<void()> autoFix = {});
vantro::ValidationResult keywordsResult(const QString &text, std::function<void()> autoFix = {});
vantro::ValidationResult promotionalTextResult(const QString &text, std::function<void()> autoFix = {});

// The current version's localization in the current store language, if any.
std::optional<AppStore::AppStoreVersionLocalization> currentVersionLocalization(const AppStore::App &app);

// One save of the store texts: the values when the save started.
struct AppStoryDescriptionChanges {
    QString description;
    QString whatsNew;
    QString keywords;
    QString promotionalText;
    bool descriptionChanged = false;
    bool whatsNewChanged = false;
    bool keywordsChanged = false;
    bool promotionalTextChanged = false;
    QString language; // the store language the texts belong to
};

class AppStoryDescriptionRepository {
public:
    virtual ~AppStoryDescriptionRepository() = default;
    virtual QCoro::Task<void> update(QString localizationId, AppStoryDescriptionChanges changes) = 0;
    // What the service holds for one localization of a version; none when it
    // has no such localization or the store cannot be read back. Throws the
    // request's error.
    virtual QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> stored(QString appStoreVersionId,
                                                                                    QString localizationId);
};

// PATCH /v1/appStoreVersionLocalizations/{id} with the texts that changed.
class AppStoreConnectAppStoryDescriptionRepository final : public AppStoryDescriptionRepository {
public:
    explicit AppStoreConnectAppStoryDescriptionRepository(std::shared_ptr<AscRequestProvider> provider);
    QCoro::Task<void> update(QString localizationId, AppStoryDescriptionChanges changes) override;
    QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> stored(QString appStoreVersionId,
                                                                            QString localizationId) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

// For previews: waits half a second and succeeds.
class MockAppStoryDescriptionRepository final : public AppStoryDescriptionRepository {
public:
    QCoro::Task<void> update(QString localizationId, AppStoryDescriptionChanges changes) override;
};

// The description, what's new, keywords and promotional text of the current
// version in the current store language. A save needs that localization; the
// sent texts become the saved ones and are written back into the app model.
class AppStoryDescription final : public vantro::TrackableEntity,
                                  public AppLanguageAware,
                                  public kit::ConfirmsUnansweredSave {
    Q_OBJECT
public:
    AppStoryDescription(AppStore::AppPtr app, std::unique_ptr<AppStoryDescriptionRepository> repository);

    QString entityId() const override { return QStringLiteral("app-story-description-") + m_app->id(); }
    QString entityName() const override { return tr("App Story & Description"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    QCoro::Task<Confirmation> confirmUnansweredSave() override;

    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override;

    vantro::Tracked<QString> description;
    vantro::Tracked<QString> whatsNew;
    vantro::Tracked<QString> keywords;
    vantro::Tracked<QString> promotionalText;

private:
    // The last save sent, kept until its answer arrives, so a save whose
    // answer never came can be compared with what the service holds.
    struct SentSave {
        AppStoryDescriptionChanges changes;
        QString appStoreVersionId;
        QString localizationId;
    };
    std::optional<SentSave> m_unanswered;
    AppStore::AppPtr m_app;
    std::shared_ptr<AppStoryDescriptionRepository> m_repository;
};

// Replaces the texts of one localization of the app's current version in the
// model, so later loads show what was saved.
void storeVersionLocalization(const AppStore::App &app, const QString &localizationId,
                              const std::function<void(AppStore::AppStoreVersionLocalization &)> &change);

// Reads one localization of a version back from App Store Connect, its texts
// as the service holds them; none when the version has no such localization.
// Throws the request's error.
QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>>
readVersionLocalization(std::shared_ptr<AscRequestProvider> provider, QString appStoreVersionId,
                        QString localizationId);

// The error of a store-text save that has no localization to write to.
class MissingLocalizationError : public std::runtime_error {
public:
    explicit MissingLocalizationError(const QString &language);
};

// Throws why the store texts typed for `language` have nowhere to go: a
// language added and not saved yet waits for its own save (true only until
// the version holds it), any other has no store texts on this version.
[[noreturn]] void throwWithoutStoreTexts(const AppStore::AppPtr &app, const QString &language);

} // namespace tessaro
