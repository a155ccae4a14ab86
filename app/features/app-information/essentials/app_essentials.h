#pragma once

#include "app_category.h"
#include "app_language_aware.h"
#include "app_store_app.h"
#include "submission_manager.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_save.h"

#include <QCoroTask>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace tessaro {

class AscRequestProvider;

// The rules of the four fields. Texts are judged trimmed, counting
// user-perceived characters; they are sent as typed.
vantro::ValidationResult appNameResult(const QString &name);
vantro::ValidationResult subtitleResult(const QString &subtitle);
vantro::ValidationResult primaryCategoryResult(const AppCategory &category);
vantro::ValidationResult secondaryCategoryResult(const AppCategory &category);
// The same category twice is refused by App Store Connect.
vantro::ValidationResult secondaryCategoryResult(const AppCategory &category, const AppCategory &primary);

// What one save of the app essentials sends: the values as they were when
// the save started, and which of them differ from the saved ones.
struct AppEssentialsChanges {
    QString appName;
    QString subtitle;
    AppCategory primaryCategory;
    AppCategory secondaryCategory;
    bool appNameChanged = false;
    bool subtitleChanged = false;
    bool primaryCategoryChanged = false;
    bool secondaryCategoryChanged = false;

    // What app information made for a language starts with besides the
    // name and subtitle: the primary language's links, as when the language
    // is added in the language editor.
    std::optional<QString> copiedPrivacyPolicyURL;
    std::optional<QString> copiedPrivacyChoicesURL;

    bool textsChanged() const { return appNameChanged || subtitleChanged; }
    // The same changes with only the texts and/or the categories left changed.
    AppEssentialsChanges only(bool texts, bool categories) const
    {
        AppEssentialsChanges part = *this;
        part.appNameChanged = texts && appNameChanged;
        part.subtitleChanged = texts && subtitleChanged;
        part.primaryCategoryChanged = categories && primaryCategoryChanged;
        part.secondaryCategoryChanged = categories && secondaryCategoryChanged;
        return part;
    }
    bool categoriesChanged() const { return primaryCategoryChanged || secondaryCategoryChanged; }
};

// The name and subtitle App Store Connect holds for one language.
struct StoredAppTexts {
    QString appName;
    QString subtitle;
    QString localizationId;
};

// The categories App Store Connect holds for an app info, by id; none where
// it holds none.
struct StoredAppCategories {
    std::optional<QString> primaryCategoryId;
    std::optional<QString> secondaryCategoryId;
};

// The parts a save writes, each in a request of its own.
enum class AppEssentialsPart { texts, categories };

// A part's name, wherever a save names it.
QString appEssentialsPartName(AppEssentialsPart part);

// Told of a part as App Store Connect answers its write, before the next
// part goes; `createdId` is the id of the localization the texts' write
// made, none when it updated one.
using AppEssentialsPartAnswered =
    std::function<void(AppEssentialsPart part, const std::optional<QString> &createdId)>;

// Where the app essentials are stored.
class AppEssentialsRepository {
public:
    virtual ~AppEssentialsRepository() = default;
    // What the service holds for the categories of the app info `appInfoId`
    // of the app `appId`; none when it has no such app info. Throws the
    // request's error, or ReadBackUnavailable from a store that cannot be
    // read back (this default).
    virtual QCoro::Task<std::optional<StoredAppCategories>> storedCategories(QString appId, QString appInfoId);
    // What the service holds for the app info's localization in `locale`;
    // none when it has no such localization. Throws the request's error, or
    // ReadBackUnavailable from a store that cannot be read back (this default).
    virtual QCoro::Task<std::optional<StoredAppTexts>> storedTexts(QString appInfoId, QString locale);
    // Sends what changed: the name and subtitle to the app info localization,
    // made for `locale` where there is none yet, the categories to the app
    // info. Answers the id of a localization it made, none when it made none.
    // Throws the request's error, or refuses before sending anything what
    // cannot be stored as meant. The requests go in turn: each part answered
    // is told to `answered` as it is, so that a save that fails further on
    // keeps what went through, and the failure names the parts stored
    // before it and those left unsent (kit::SaveStoppedAtFailure).
    virtual QCoro::Task<std::optional<QString>> save(QString appInfoId, std::optional<QString> localizationId,
                                                     std::optional<QString> locale, AppEssentialsChanges changes,
                                                     AppEssentialsPartAnswered answered) = 0;
};

// Over App Store Connect: PATCH /v1/appInfoLocalizations/{id} with name and
// subtitle, then PATCH /v1/appInfos/{id} with the changed category
// relationships, one after the other. A language without a localization gets
// one by POST /v1/appInfoLocalizations, after the categories.
class AppStoreConnectAppEssentialsRepository final : public AppEssentialsRepository {
public:
    explicit AppStoreConnectAppEssentialsRepository(std::shared_ptr<AscRequestProvider> provider);
    QCoro::Task<std::optional<QString>> save(QString appInfoId, std::optional<QString> localizationId,
                                             std::optional<QString> locale, AppEssentialsChanges changes,
                                             AppEssentialsPartAnswered answered) override;
    QCoro::Task<std::optional<StoredAppTexts>> storedTexts(QString appInfoId, QString locale) override;
    QCoro::Task<std::optional<StoredAppCategories>> storedCategories(QString appId, QString appInfoId) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

// For previews: stores nothing and succeeds.
class MockAppEssentialsRepository final : public AppEssentialsRepository {
public:
    QCoro::Task<std::optional<QString>> save(QString, std::optional<QString>, std::optional<QString>,
                                             AppEssentialsChanges, AppEssentialsPartAnswered) override
    {
        co_return std::nullopt;
    }
};

// The app's name and subtitle in the current store language and its primary
// and secondary category: the entity behind the "App Essentials" section.
// After a save the sent values are the saved ones and are written back into
// the app model, so a discard or a language switch shows what the store holds;
// a save that fails part way keeps saved the parts answered before the failure.
class AppEssentials final : public vantro::TrackableEntity,
                            public AppLanguageAware,
                            public SubmissionAppSource,
                            public SubmissionPrecondition,
                            public kit::ConfirmsUnansweredSave {
    Q_OBJECT
public:
    AppEssentials(AppStore::AppPtr app, std::unique_ptr<AppEssentialsRepository> repository);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return tr("App Essentials"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    void didDiscard() override;
    QCoro::Task<Confirmation> confirmUnansweredSave() override;

    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override;
    AppStore::AppPtr submissionApp() const override { return m_app; }
    QList<UnmetRequirement> unmetSubmissionRequirements() const override;
    void appInfoLocalizationsChanged() override;

private:
    // Before the fields: their rules read it as they are made.
    bool m_textsHeld = true;

public:
    vantro::Tracked<QString> appName;
    vantro::Tracked<QString> subtitle;
    vantro::Tracked<AppCategory> primaryCategory;
    vantro::Tracked<AppCategory> secondaryCategory;

private:
    // Whether App Store Connect holds a name for the language shown (the
    // app's own name is its primary language's).
    bool holdsShownTexts() const;
    // The name's rules judge what is stored or typed: untouched where the
    // language has none stored, it holds nothing to check, until a subtitle
    // typed there would make app information that cannot be made without one.
    bool nameToJudge() const { return m_textsHeld || appName.hasChanged() || subtitle.hasChanged(); }
    void judgeNameAgainIfHeldChanged();
    // Marks saved what `sent` sent and App Store Connect answered.
    void settleSent(const AppEssentialsChanges &sent);
    static void storeInModel(const AppStore::AppInfoPtr &info, const AppEssentialsChanges &sent,
                             const std::optional<QString> &localizationId, const std::optional<QString> &locale);

    // The last save sent, kept until its answer arrives, so a save whose
    // answer never came can be compared with what the service holds.
    struct SentSave {
        AppEssentialsChanges changes;
        QString appId;
        QString appInfoId;
        std::optional<QString> localizationId;
        std::optional<QString> locale;
        // The language whose name and subtitle this save held back, as it
        // is not added to the app yet.
        std::optional<QString> heldBack;
        // The part of `changes` whose arrival is still unknown: the parts
        // answered before the request left unanswered are saved already.
        AppEssentialsChanges judged;
    };
    std::optional<SentSave> m_unanswered;
    QString m_entityId;
    AppStore::AppPtr m_app;
    std::shared_ptr<AppEssentialsRepository> m_repository;
};

} // namespace tessaro
