#pragma once

#include "api_resource.h"
#include "app_info.h"
#include "app_language.h"
#include "app_store_version.h"
#include "content_rights_declaration.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tessaro {

class AvailableLanguageService;
class SettingsStore;

namespace AppStore {

class App;

// Everything the languages editor needs to build its entity for one app and
// its selected version. The entity itself belongs to the languages feature.
struct AppLanguagesSeed {
    QString appStoreVersionId; // empty when no version is selected
    QString appInfoId;
    QString appId;
    std::shared_ptr<AvailableLanguageService> languageService;
    QList<AppLanguage> availableLanguages; // sorted by locale
    AppLanguage currentLanguage;
    AppLanguage primaryLanguage;
    QList<ApiResource> appInfoLocalizations;
    QList<ApiResource> appStoreLocalizations;
    std::weak_ptr<App> app; // not kept alive by the entity
};

// One app of the account. Shared by reference between the service's
// catalogue, the shell's selection and the editors; every setter notifies,
// also for an equal value. Lives on the main thread.
class App : public QObject, public std::enable_shared_from_this<App> {
    Q_OBJECT
public:
    App(QString id, QString name, QString bundleId, QString sku, QString primaryLanguage,
        std::optional<ContentRightsDeclaration> contentRightsDeclaration, AppInfoPtr appInfo,
        AppStoreVersionPtr selectedVersion = {}, QList<AppStoreVersionPtr> versions = {}, QObject *parent = nullptr);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    QString bundleId() const { return m_bundleId; }
    QString sku() const { return m_sku; }

    QString primaryLanguage() const { return m_primaryLanguage; }
    void setPrimaryLanguage(const QString &locale);
    std::optional<ContentRightsDeclaration> contentRightsDeclaration() const { return m_contentRightsDeclaration; }
    void setContentRightsDeclaration(std::optional<ContentRightsDeclaration> declaration);
    AppInfoPtr appInfo() const { return m_appInfo; }
    void setAppInfo(AppInfoPtr appInfo);
    AppStoreVersionPtr selectedVersion() const { return m_selectedVersion; }
    void setSelectedVersion(AppStoreVersionPtr version);
    QList<AppStoreVersionPtr> versions() const { return m_versions; }
    void setVersions(const QList<AppStoreVersionPtr> &versions);

    // The app's name outside the editors: the name of its primary language,
    // else the catalogue name. The language being edited never renames it.
    QString displayName() const;
    // The selected version, else the first loaded one, else none.
    AppStoreVersionPtr currentVersion() const;
    // Whether the editors may change the current version: in preparation or
    // rejected (by review or by the developer).
    bool isCurrentVersionEditable() const;
    // Narrower test used for listing versions: in preparation only.
    bool isVersionEditable(const AppStoreVersion &version) const;
    bool switchVersion(const QString &versionId);
    bool switchVersionToVersionString(const QString &versionString);
    QString versionStatusText() const;
    bool hasMultipleVersions() const { return m_versions.size() > 1; }
    // The highest version string, comparing digit runs by value (1.10 > 1.9).
    AppStoreVersionPtr latestVersion() const;
    QList<AppStoreVersionPtr> editableVersions() const;
    QList<AppStoreVersionPtr> readOnlyVersions() const;
    void logVersionChange(const AppStoreVersionPtr &from, const AppStoreVersionPtr &to) const;
    QStringList versionSelectionIssues() const;
    // The language the editors show: the app info's current locale, else the
    // primary language.
    QString shownLanguage() const;
    // The current version's localization, and the app info's, of the
    // language shown; none where the model holds none of that language.
    std::optional<AppStoreVersionLocalization> currentVersionLocalization() const;
    std::optional<AppInfoLocalization> currentAppInfoLocalization() const;

    // What a language added to the app starts with, whichever way it is
    // added: the texts and links of `source` as the model holds them, from
    // the version `versionId` and the app information. Named after the app
    // where `source` has no name.
    LocalizationContent contentCopiedFrom(const QString &source, const QString &versionId) const;

    // What a language added to the app copies, told by whoever keeps the
    // additions (the languages editor), which alone decides it: whether a
    // locale is added and not saved yet, and what saving the languages will
    // create for a language added now. Of several tellers the one made last
    // that still lives speaks; each speaks while `teller` lives, and the one
    // before speaks again once it goes.
    struct LanguageCopyTeller {
        std::function<bool(const QString &locale)> isPendingAddition;
        std::function<LocalizationContent()> copy;
    };
    void setLanguageCopyTeller(QObject *teller, LanguageCopyTeller tell);
    // What saving the languages will create for `locale` while it is added
    // and not saved yet; none otherwise.
    std::optional<LocalizationContent> pendingLanguageCopy(const QString &locale) const;
    // What `locale` gets when its information is made now: the teller's copy
    // while it is an addition not saved yet, else the saved primary
    // language's texts of the version `versionId` as the model holds them.
    LocalizationContent newLanguageCopy(const QString &locale, const QString &versionId) const;
    // The language whose texts a language saved as an addition was made
    // from, for the version and the app information the copy went to; empty
    // for a language that had texts of its own, the source of a copy among
    // them. Kept in the app's local settings once the model is given them,
    // so a later run or another model of the app reads it too; until then
    // while the model lives.
    void keepLanguageCopiesIn(std::shared_ptr<SettingsStore> settings);
    // False where the settings could not be written: the source is known
    // to this model only, and the next run no longer reads it.
    [[nodiscard]] bool rememberLanguageCopy(const QString &locale, const LocalizationContent &copy);
    QString versionCopySource(const QString &versionId, const QString &locale) const;
    // Of the app information the model holds.
    QString appInfoCopySource(const QString &locale) const;

    // The selected or a listed version with that id, else none.
    AppStoreVersionPtr version(const QString &versionId) const;

    // Keep the model in step after the languages editor saved a change, so
    // nothing has to be reloaded. A localization of a locale the model holds
    // already replaces it.
    void syncAddedLanguage(const QString &locale, const ApiResource &appInfoLocalization,
                           const ApiResource &versionLocalization);
    void syncPrimaryLanguage(const QString &locale);
    // One localization of the version `versionId`, or of the app info, made
    // or found on App Store Connect.
    void syncVersionLocalization(const QString &versionId, const QString &locale, const ApiResource &localization);
    void syncAppInfoLocalization(const QString &locale, const ApiResource &localization);
    // Localizations of `locale` gone from App Store Connect: the model no
    // longer holds them, and the marks that their texts were a copy are
    // dropped in one write. False where the settings could not be written,
    // so they still mark them as one.
    // The current version's and the app info's.
    [[nodiscard]] bool syncRemovedLanguage(const QString &locale);
    // The version `versionId`'s (none where empty) and, where `appInfo`, the app info's.
    [[nodiscard]] bool syncRemovedLocalizations(const QString &locale, const QString &versionId, bool appInfo);

    // Languages whose app information localization (of the app info
    // `appInfoId`) was made without an answer and not seen since, whoever
    // made it (the languages' save or the name's): it may still land, so the
    // next to make it looks first, as making it again would be refused.
    void markAppInfoCreationUnconfirmed(const QString &appInfoId, const QString &locale);
    void confirmAppInfoCreation(const QString &appInfoId, const QString &locale);
    bool isAppInfoCreationUnconfirmed(const QString &appInfoId, const QString &locale) const;

    // The seed refers back to the app only when a shared pointer holds it.
    AppLanguagesSeed makeAppLanguages(std::shared_ptr<AvailableLanguageService> languageService) const;
    // A model of its own for a seed made without an app (previews): the
    // app, its app info and the seed's version, holding the seed's
    // localizations.
    static std::shared_ptr<App> fromSeed(const AppLanguagesSeed &seed);

    // Apps are the same app when id and bundle id agree.
    bool operator==(const App &other) const { return m_id == other.m_id && m_bundleId == other.m_bundleId; }

signals:
    void primaryLanguageChanged();
    void contentRightsDeclarationChanged();
    void appInfoChanged();
    void selectedVersionChanged();
    void versionsChanged();
    // The number, state or review submission of the selected or a listed
    // version changed: everything showing a version follows this one model.
    void versionStateChanged();
    // displayName() may read differently (a saved name, another primary
    // language, another app info).
    void displayNameChanged();
    // The builds of the selected or a listed version changed (the app's icon
    // comes from them).
    void versionBuildsChanged();
    // A load of the app's details from the service finished and the model
    // holds what the service sent.
    void detailsReloaded();
    // What pendingLanguageCopy() tells may read differently: the additions,
    // the language they copy or the teller changed.
    void pendingLanguageCopyChanged();

private:
    void watchVersions();
    void watchAppInfo();

    const QString m_id;
    const QString m_name;
    struct PendingLanguageTeller {
        QPointer<QObject> teller;
        LanguageCopyTeller tell;
    };
    const PendingLanguageTeller *languageCopyTeller() const;
    QList<PendingLanguageTeller> m_pendingLanguageTellers;
    const QString m_bundleId;
    const QString m_sku;
    QString m_primaryLanguage;
    QJsonObject languageCopies() const;
    bool storeLanguageCopies(const QJsonObject &copies);
    // Drops the marks of `locale` in the version `versionId` and in the app
    // info `appInfoId` (an empty id: not that part) in one write.
    bool forgetLanguageCopy(const QString &locale, const QString &versionId, const QString &appInfoId);
    QString languageCopySource(const QString &part, const QString &holderId, const QString &locale) const;
    std::shared_ptr<SettingsStore> m_copySettings;
    QJsonObject m_languageCopies; // while no settings are given
    QSet<std::pair<QString, QString>> m_unconfirmedAppInfoCreations; // app info id, locale
    std::optional<ContentRightsDeclaration> m_contentRightsDeclaration;
    AppInfoPtr m_appInfo;
    AppStoreVersionPtr m_selectedVersion;
    QList<AppStoreVersionPtr> m_versions;
    QList<QMetaObject::Connection> m_versionWatch;
    QList<QMetaObject::Connection> m_appInfoWatch;
};

using AppPtr = std::shared_ptr<App>;

// A localization as the model holds it, and as App Store Connect sends it.
AppInfoLocalization appInfoLocalizationOf(const QString &locale, const ApiResource &resource);
AppStoreVersionLocalization versionLocalizationOf(const QString &locale, const ApiResource &resource);
ApiResource resourceOf(const AppInfoLocalization &localization);
ApiResource resourceOf(const AppStoreVersionLocalization &localization);

// Compares texts with runs of digits taken by numeric value; <0, 0 or >0.
int compareVersionStrings(const QString &a, const QString &b);

} // namespace AppStore
} // namespace tessaro
