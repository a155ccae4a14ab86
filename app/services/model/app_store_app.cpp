/*
 * Implements the app model: its versions and the selected one, its app information, the languages
 * it is shown in, and a record of which languages were copied from which. Signals of the versions
 * and the app information are passed on as signals of the app, so those connections are rebuilt
 * whenever one of these objects is replaced. Edits confirmed by the service enter through the sync
 * methods, which rewrite the localization lists. The copy record lives in memory until settings
 * are supplied and in the settings from then on. An AppLanguagesSeed carries the language data out
 * of an app and can be turned back into a reduced one.
 */
#include "app_store_app.h"

#include "natural_order.h"
#include "settings_store.h"
#include "statistics_log.h"
#include "url_text.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace tessaro::AppStore {

namespace {

const QString kNone = QStringLiteral("none");
// These two names are keys in the stored record; with other values, marks already saved would no
// longer be found.
const QString kVersionCopies = QStringLiteral("versions");
const QString kAppInfoCopies = QStringLiteral("appInfos");

// One record per app: {"versions"|"appInfos": {holder id: {locale: source locale}}}.
QString languageCopiesKey(const QString &appId)
{
    return QStringLiteral("language_copy_sources_") + appId;
}

// For log lines only: a missing version and a version without a state both read "none".
QString stateOrNone(const AppStoreVersionPtr &version)
{
    return version && version->appVersionState() ? *version->appVersionState() : kNone;
}

std::optional<QString> urlAttribute(const ApiResource &resource, const QString &name)
{
    const std::optional<QString> text = resource.text(name);
    return text ? parsedUrlText(*text) : std::nullopt;
}

} // namespace

// Negative when `a` sorts before `b`; latestVersion() depends on that sign.
int compareVersionStrings(const QString &a, const QString &b)
{
    return naturalCompare(a, b, Qt::CaseSensitive);
}

// The app information must not be null, because most methods use it without a check. The selected
// version may be null, and it need not be the same object as an element of `versions`.
App::App(QString id, QString name, QString bundleId, QString sku, QString primaryLanguage,
         std::optional<ContentRightsDeclaration> contentRightsDeclaration, AppInfoPtr appInfo,
         AppStoreVersionPtr selectedVersion, QList<AppStoreVersionPtr> versions, QObject *parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_name(std::move(name))
    , m_bundleId(std::move(bundleId))
    , m_sku(std::move(sku))
    , m_primaryLanguage(std::move(primaryLanguage))
    , m_contentRightsDeclaration(contentRightsDeclaration)
    , m_appInfo(std::move(appInfo))
{
    Q_ASSERT(m_appInfo);
    watchAppInfo();
    setSelectedVersion(std::move(selectedVersion));
    setVersions(versions);
}

// The display name is looked up under the primary language, so it may change along with it.
void App::setPrimaryLanguage(const QString &locale)
{
    m_primaryLanguage = locale;
    emit primaryLanguageChanged();
    emit displayNameChanged();
}

void App::setContentRightsDeclaration(std::optional<ContentRightsDeclaration> declaration)
{
    m_contentRightsDeclaration = declaration;
    emit contentRightsDeclarationChanged();
}

// The watch moves to the new object before any signal goes out, so a listener that edits the new
// app information already triggers displayNameChanged.
void App::setAppInfo(AppInfoPtr appInfo)
{
    Q_ASSERT(appInfo);
    m_appInfo = std::move(appInfo);
    watchAppInfo();
    emit appInfoChanged();
    emit displayNameChanged();
}

// Accepts a version that is not in the list; switchVersion() is the checked way. Null clears the
// selection, and currentVersion() then falls back to the first listed version.
void App::setSelectedVersion(AppStoreVersionPtr version)
{
    m_selectedVersion = std::move(version);
    watchVersions();
    emit selectedVersionChanged();
}

// Leaves the selection as it is, even if the new list no longer holds it; versionSelectionIssues()
// reports that case.
void App::setVersions(const QList<AppStoreVersionPtr> &versions)
{
    m_versions = versions;
    watchVersions();
    emit versionsChanged();
}

// Drops the old connections and connects the listed versions and the selected one afresh. A
// replaced version may live on through another shared pointer, and without the disconnect its
// changes would still be reported as this app's.
void App::watchVersions()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_versionWatch))
        disconnect(connection);
    m_versionWatch.clear();
    QList<AppStoreVersion *> watched;
    QList<AppStoreVersionPtr> all = m_versions;
    all.append(m_selectedVersion);
    for (const AppStoreVersionPtr &version : std::as_const(all)) {
        // The selection is often an element of the list. Connecting the same object twice would
        // send each of its changes out twice, so objects are compared by pointer; two separate
        // objects with one id are both watched.
        if (!version || watched.contains(version.get()))
            continue;
        watched.append(version.get());
        // Version text, state and review submission share one signal; builds have their own, so a
        // listener can react to them separately.
        m_versionWatch << connect(version.get(), &AppStoreVersion::versionChanged, this, &App::versionStateChanged)
                       << connect(version.get(), &AppStoreVersion::appVersionStateChanged, this,
                                  &App::versionStateChanged)
                       << connect(version.get(), &AppStoreVersion::reviewSubmissionChanged, this,
                                  &App::versionStateChanged)
                       << connect(version.get(), &AppStoreVersion::buildsChanged, this, &App::versionBuildsChanged);
    }
}

// Same scheme as watchVersions(): a later change of the localizations may bring a new name for the
// primary language.
void App::watchAppInfo()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_appInfoWatch))
        disconnect(connection);
    m_appInfoWatch.clear();
    if (!m_appInfo)
        return;
    m_appInfoWatch << connect(m_appInfo.get(), &AppInfo::appInfoLocalizationsChanged, this, &App::displayNameChanged);
}

// Prefers the name stored for the primary language and falls back to m_name when that localization
// is missing or its name is empty. With primary language "ja" and only an "en-US" entry, m_name is
// shown.
QString App::displayName() const
{
    for (const AppInfoLocalization &localization : m_appInfo->appInfoLocalizations()) {
        if (localization.locale == m_primaryLanguage && !localization.appName.isEmpty())
            return localization.appName;
    }
    return m_name;
}

// The fallback is the first element in list order, not the highest version; latestVersion() finds
// that one.
AppStoreVersionPtr App::currentVersion() const
{
    if (m_selectedVersion)
        return m_selectedVersion;
    return m_versions.isEmpty() ? nullptr : m_versions.first();
}

// Asks isEditableState(), which may accept more states than the single one isVersionEditable()
// tests for, so the two can answer differently for one version.
bool App::isCurrentVersionEditable() const
{
    const AppStoreVersionPtr version = currentVersion();
    return isEditableState(version ? version->appVersionState() : std::nullopt);
}

// An absent state does not equal the text, so such a version counts as read-only.
bool App::isVersionEditable(const AppStoreVersion &version) const
{
    return version.appVersionState() == QStringLiteral("PREPARE_FOR_SUBMISSION");
}

// Searches the listed versions by id. An unknown id returns false and leaves the selection
// unchanged; selecting the version that is already selected still emits the signal.
bool App::switchVersion(const QString &versionId)
{
    const auto found = std::find_if(m_versions.cbegin(), m_versions.cend(),
                                    [&](const AppStoreVersionPtr &version) { return version->id() == versionId; });
    if (found == m_versions.cend()) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("Version %1 not found in app %2").arg(versionId, m_id);
        return false;
    }
    // Held by its own pointer because setSelectedVersion() overwrites the member, and the log
    // lines below still need the old version and state.
    const AppStoreVersionPtr previous = m_selectedVersion;
    const AppStoreVersionPtr next = *found;
    setSelectedVersion(next);
    qCInfo(lcStatistics).noquote() << QStringLiteral("Switched app %1 from version %2 to %3")
                                          .arg(m_id, previous ? previous->version() : kNone, next->version());
    logVersionChange(previous, next);
    return true;
}

// Takes the first listed version with exactly this text, then switches by its id. If two versions
// share the text, the later one cannot be reached this way.
bool App::switchVersionToVersionString(const QString &versionString)
{
    for (const AppStoreVersionPtr &version : std::as_const(m_versions)) {
        if (version->version() == versionString)
            return switchVersion(version->id());
    }
    qCCritical(lcStatistics).noquote() << QStringLiteral("Version %1 not found in app %2").arg(versionString, m_id);
    return false;
}

QString App::versionStatusText() const
{
    const AppStoreVersionPtr version = currentVersion();
    if (!version)
        return QStringLiteral("No version selected");
    // Each version's own state: a rejected version is editable too, but it
    // is not in preparation.
    const std::optional<QString> state = version->appVersionState();
    // Tested before the general case, which would also accept this state but word it differently.
    if (state == u"PREPARE_FOR_SUBMISSION")
        return QStringLiteral("Editable (Prepare for Submission)");
    // Reading *state relies on isEditableState() being false for an absent state.
    if (isCurrentVersionEditable())
        return QStringLiteral("Editable (%1)").arg(stateDisplayName(*state));
    return QStringLiteral("Read-only (%1)").arg(state ? versionStateText(*state) : QStringLiteral("Unknown state"));
}

// Compares version texts and ignores list order. Among equal texts the first one is returned; an
// empty list gives null.
AppStoreVersionPtr App::latestVersion() const
{
    if (m_versions.isEmpty())
        return nullptr;
    return *std::max_element(m_versions.cbegin(), m_versions.cend(),
                             [](const AppStoreVersionPtr &a, const AppStoreVersionPtr &b) {
                                 return compareVersionStrings(a->version(), b->version()) < 0;
                             });
}

// Together with readOnlyVersions() this splits the list: both use isVersionEditable(), so each
// listed version lands in exactly one of them, in list order.
QList<AppStoreVersionPtr> App::editableVersions() const
{
    QList<AppStoreVersionPtr> editable;
    for (const AppStoreVersionPtr &version : m_versions) {
        if (isVersionEditable(*version))
            editable.append(version);
    }
    return editable;
}

QList<AppStoreVersionPtr> App::readOnlyVersions() const
{
    QList<AppStoreVersionPtr> readOnly;
    for (const AppStoreVersionPtr &version : m_versions) {
        if (!isVersionEditable(*version))
            readOnly.append(version);
    }
    return readOnly;
}

void App::logVersionChange(const AppStoreVersionPtr &from, const AppStoreVersionPtr &to) const
{
    qCInfo(lcStatistics).noquote() << QStringLiteral("Version changed for app %1: editability changed from %2 to %3")
                                          .arg(m_id, stateOrNone(from), stateOrNone(to));
}

// An empty result means no issue was found. Having no selection is not an issue in itself.
QStringList App::versionSelectionIssues() const
{
    QStringList issues;
    if (m_versions.isEmpty())
        issues.append(QStringLiteral("App has no versions"));
    if (m_selectedVersion) {
        // Ids are compared because a converted app's selection is a separate object from the equal
        // list element; comparing pointers would report it as missing.
        const bool listed = std::any_of(m_versions.cbegin(), m_versions.cend(), [&](const AppStoreVersionPtr &v) {
            return v->id() == m_selectedVersion->id();
        });
        if (!listed)
            issues.append(QStringLiteral("Selected version is not in the versions list"));
    }
    return issues;
}

// The language picked in the editors, or the primary one while none is picked. Both lookups below
// use it, so app texts and version texts are for the same language.
QString App::shownLanguage() const
{
    return m_appInfo->currentLocale().value_or(m_primaryLanguage);
}

std::optional<AppInfoLocalization> App::currentAppInfoLocalization() const
{
    return m_appInfo->localization(shownLanguage());
}

// Reads the current version, which may be the first listed one. There is no fallback to another
// language: absent means this version has no texts for the shown one.
std::optional<AppStoreVersionLocalization> App::currentVersionLocalization() const
{
    const AppStoreVersionPtr version = currentVersion();
    if (!version)
        return std::nullopt;
    const QString target = shownLanguage();
    for (const AppStoreVersionLocalization &localization : version->appStoreVersionLocalizations()) {
        if (localization.locale == target)
            return localization;
    }
    return std::nullopt;
}

// The locale comes from the caller and not from the resource, so the entry is filed under the
// language that was asked for. A missing name or subtitle becomes empty, while the addresses stay
// absent.
AppInfoLocalization appInfoLocalizationOf(const QString &locale, const ApiResource &resource)
{
    return AppInfoLocalization{resource.id, resource.text(QStringLiteral("name")).value_or(QString()),
                               resource.text(QStringLiteral("subtitle")).value_or(QString()), locale,
                               resource.text(QStringLiteral("privacyPolicyUrl")),
                               resource.text(QStringLiteral("privacyChoicesUrl"))};
}

// Unlike the app information texts, a missing description stays absent here. Both addresses pass
// through parsedUrlText(), so one it returns nothing for is stored as absent.
AppStoreVersionLocalization versionLocalizationOf(const QString &locale, const ApiResource &resource)
{
    return AppStoreVersionLocalization{resource.id,
                                       resource.text(QStringLiteral("description")),
                                       locale,
                                       resource.text(QStringLiteral("keywords")),
                                       urlAttribute(resource, QStringLiteral("marketingUrl")),
                                       resource.text(QStringLiteral("promotionalText")),
                                       urlAttribute(resource, QStringLiteral("supportUrl")),
                                       resource.text(QStringLiteral("whatsNew"))};
}

// The reverse of appInfoLocalizationOf(). Name and subtitle are written even when empty; addresses
// are written only when present, so an absent one is absent again after reading back.
ApiResource resourceOf(const AppInfoLocalization &localization)
{
    QJsonObject attributes{{QStringLiteral("locale"), localization.locale},
                           {QStringLiteral("name"), localization.appName},
                           {QStringLiteral("subtitle"), localization.subtitle}};
    if (localization.privacyPolicyUrl)
        attributes.insert(QStringLiteral("privacyPolicyUrl"), *localization.privacyPolicyUrl);
    if (localization.privacyChoicesUrl)
        attributes.insert(QStringLiteral("privacyChoicesUrl"), *localization.privacyChoicesUrl);
    return ApiResource{QStringLiteral("appInfoLocalizations"), localization.appInfoLocalizationId, attributes, {}, {}};
}

ApiResource resourceOf(const AppStoreVersionLocalization &localization)
{
    QJsonObject attributes;
    // Leaves out absent values instead of writing empty texts, which keeps the two apart for
    // versionLocalizationOf().
    auto put = [&](const char *name, const std::optional<QString> &value) {
        if (value)
            attributes.insert(QLatin1String(name), *value);
    };
    put("description", localization.description);
    put("locale", localization.locale);
    put("keywords", localization.keywords);
    put("promotionalText", localization.promotionalText);
    put("whatsNew", localization.whatsNew);
    put("marketingUrl", localization.marketingURL ? parsedUrlText(*localization.marketingURL) : std::nullopt);
    put("supportUrl", localization.supportURL ? parsedUrlText(*localization.supportURL) : std::nullopt);
    return ApiResource{QStringLiteral("appStoreVersionLocalizations"), localization.appStoreVersionLocalizationId,
                       attributes,
                       {},
                       {}};
}

// Registers an object that can say which languages are about to be added and with what texts.
// Registering it again replaces its callbacks and moves it to the end, where languageCopyTeller()
// looks first. A null teller is ignored.
void App::setLanguageCopyTeller(QObject *teller, LanguageCopyTeller tell)
{
    if (!teller)
        return;
    const bool known = m_pendingLanguageTellers.removeIf(
                           [teller](const PendingLanguageTeller &known) { return known.teller == teller; }) > 0;
    m_pendingLanguageTellers.append(PendingLanguageTeller{teller, std::move(tell)});
    // Connected only on first registration; a second connection would announce the teller's end
    // twice. The handler recognises the entry by its teller pointer, which reads null by then.
    if (!known)
        connect(teller, &QObject::destroyed, this, [this] {
            m_pendingLanguageTellers.removeIf([](const PendingLanguageTeller &known) { return !known.teller; });
            emit pendingLanguageCopyChanged();
        });
    emit pendingLanguageCopyChanged();
}

// Walks from the newest registration backwards and skips those that are gone or lack one of the
// two callbacks. The result points into the list, so it must be used before the list changes.
const App::PendingLanguageTeller *App::languageCopyTeller() const
{
    for (auto it = m_pendingLanguageTellers.crbegin(); it != m_pendingLanguageTellers.crend(); ++it)
        if (it->teller && it->tell.isPendingAddition && it->tell.copy)
            return &*it;
    return nullptr;
}

// Only the newest usable teller is asked. If it does not know the language as a pending addition,
// older tellers are not tried.
std::optional<LocalizationContent> App::pendingLanguageCopy(const QString &locale) const
{
    const PendingLanguageTeller *speaker = languageCopyTeller();
    if (!speaker || !speaker->tell.isPendingAddition(locale))
        return std::nullopt;
    return speaker->tell.copy();
}

// A pending copy is returned as its teller supplies it and `versionId` is not applied to it; the
// id matters only for the copy from the primary language.
LocalizationContent App::newLanguageCopy(const QString &locale, const QString &versionId) const
{
    // Only an addition copies what the languages editor chose: any other
    // language copies what is saved, which no discard there takes back.
    if (const std::optional<LocalizationContent> pending = pendingLanguageCopy(locale))
        return *pending;
    return contentCopiedFrom(m_primaryLanguage, versionId);
}

// Moves the copy record from memory into the settings and merges it with what is stored there. For
// the same holder and locale, the source remembered in memory replaces the stored one. Passing the
// settings already in use does nothing.
void App::keepLanguageCopiesIn(std::shared_ptr<SettingsStore> settings)
{
    if (settings == m_copySettings)
        return;
    // What this run remembered before is not lost to the settings.
    QJsonObject copies = m_languageCopies;
    // Assigned before the read below, so languageCopies() returns the record of the new settings
    // and not the memory just set aside.
    m_copySettings = std::move(settings);
    m_languageCopies = {};
    if (copies.isEmpty())
        return;
    QJsonObject kept = languageCopies();
    // Merges down to single locales, since replacing a whole holder would lose stored marks. A
    // stored "v1" with "de" and a remembered "v1" with "fr" end as "v1" with both. Nested JSON
    // objects are copies, so each level is put back into its parent.
    for (auto part = copies.begin(); part != copies.end(); ++part) {
        QJsonObject holders = kept.value(part.key()).toObject();
        const QJsonObject added = part.value().toObject();
        for (auto holder = added.begin(); holder != added.end(); ++holder) {
            QJsonObject locales = holders.value(holder.key()).toObject();
            const QJsonObject sources = holder.value().toObject();
            for (auto source = sources.begin(); source != sources.end(); ++source)
                locales.insert(source.key(), source.value());
            holders.insert(holder.key(), locales);
        }
        kept.insert(part.key(), holders);
    }
    storeLanguageCopies(kept);
}

// A missing or unreadable record yields an empty object, which callers treat as "nothing was
// copied".
QJsonObject App::languageCopies() const
{
    if (!m_copySettings)
        return m_languageCopies;
    // Read each time: every model of the app, and each run, reads the one record.
    return QJsonDocument::fromJson(m_copySettings->value(languageCopiesKey(m_id)).toByteArray()).object();
}

// Without settings the record is only kept in memory, and that counts as success. False means the
// settings could not be written to disk, so the marks may not survive the run.
bool App::storeLanguageCopies(const QJsonObject &copies)
{
    if (!m_copySettings) {
        m_languageCopies = copies;
        return true;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("💾 Keeping the sources of copied languages of app %1").arg(m_id);
    // An empty record removes the key, which is why dropLanguageCopy() prunes emptied levels.
    if (copies.isEmpty())
        m_copySettings->remove(languageCopiesKey(m_id));
    else
        m_copySettings->setValue(languageCopiesKey(m_id), QJsonDocument(copies).toJson(QJsonDocument::Compact));
    if (!m_copySettings->sync()) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Could not keep the sources of copied languages: the settings file could not be "
                              "written");
        return false;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Kept the sources of copied languages");
    return true;
}

namespace {

// Takes out of `copies` that `locale` of `holderId` was a copy; false when
// it was not marked as one.
bool dropLanguageCopy(QJsonObject &copies, const QString &part, const QString &holderId, const QString &locale)
{
    // These are copies of the nested objects; the change reaches `copies` only through the inserts
    // below, from the inside out.
    QJsonObject holders = copies.value(part).toObject();
    QJsonObject locales = holders.value(holderId).toObject();
    if (!locales.contains(locale))
        return false;
    locales.remove(locale);
    // A holder without locales and a part without holders are removed, so no empty shells stay in
    // the record.
    if (locales.isEmpty())
        holders.remove(holderId);
    else
        holders.insert(holderId, locales);
    if (holders.isEmpty())
        copies.remove(part);
    else
        copies.insert(part, holders);
    return true;
}

} // namespace

// Marks `locale` as copied from the content's source, for the version and the app information.
// With "fr" copied from "en-US" for version "v1", the record gains "versions" / "v1" / "fr" =
// "en-US". An empty source, or one equal to the locale, means the texts are its own, and an old
// mark is dropped instead.
bool App::rememberLanguageCopy(const QString &locale, const LocalizationContent &copy)
{
    const QString &source = copy.sourceLocale;
    const bool ownTexts = source.isEmpty() || source == locale;
    // The version's part and the app information's go to the settings in
    // one write: both are kept, or the caller hears that they were not.
    QJsonObject copies = languageCopies();
    bool changed = false;
    for (const auto &[part, holderId] :
         {std::pair{kVersionCopies, copy.appStoreVersionId}, std::pair{kAppInfoCopies, copy.appInfoId}}) {
        // Without an id there is nothing to file the mark under; the other part is still handled.
        if (holderId.isEmpty())
            continue;
        if (ownTexts) {
            // The call stands before `||` so that it runs for both parts; the other way round, a
            // change in the first part would skip the second.
            changed = dropLanguageCopy(copies, part, holderId, locale) || changed;
            continue;
        }
        QJsonObject holders = copies.value(part).toObject();
        QJsonObject locales = holders.value(holderId).toObject();
        locales.insert(locale, source);
        holders.insert(holderId, locales);
        copies.insert(part, holders);
        changed = true;
    }
    // When no mark was touched nothing is written, and the result is true because the record
    // already says what it should.
    return !changed || storeLanguageCopies(copies);
}

// An empty id leaves that part's mark in place, which lets a caller forget just the version's or
// just the app information's.
bool App::forgetLanguageCopy(const QString &locale, const QString &versionId, const QString &appInfoId)
{
    // Both marks in one write, as rememberLanguageCopy() keeps them: both
    // are dropped, or the caller hears that they were not.
    QJsonObject copies = languageCopies();
    bool changed = false;
    for (const auto &[part, holderId] : {std::pair{kVersionCopies, versionId}, std::pair{kAppInfoCopies, appInfoId}})
        if (!holderId.isEmpty())
            changed = dropLanguageCopy(copies, part, holderId, locale) || changed;
    return !changed || storeLanguageCopies(copies);
}

// Each missing level reads as an empty object, so an unknown part, holder or locale ends as an
// empty string: the language is not recorded as a copy.
QString App::languageCopySource(const QString &part, const QString &holderId, const QString &locale) const
{
    if (holderId.isEmpty())
        return {};
    return languageCopies().value(part).toObject().value(holderId).toObject().value(locale).toString();
}

QString App::versionCopySource(const QString &versionId, const QString &locale) const
{
    return languageCopySource(kVersionCopies, versionId, locale);
}

// Looks under the id of the app information held now; marks filed under another id are not found.
QString App::appInfoCopySource(const QString &locale) const
{
    return languageCopySource(kAppInfoCopies, m_appInfo->appInfoId(), locale);
}

// Collects the saved texts of `source` from one version and from the app information. The ids and
// the source are filled in even if neither holds that language; its texts then stay absent and
// only the name has a fallback.
LocalizationContent App::contentCopiedFrom(const QString &source, const QString &versionId) const
{
    LocalizationContent content;
    content.appStoreVersionId = versionId;
    content.appInfoId = m_appInfo->appInfoId();
    content.sourceLocale = source;
    if (const AppStoreVersionPtr copied = version(versionId)) {
        for (const AppStoreVersionLocalization &texts : copied->appStoreVersionLocalizations()) {
            if (texts.locale != source)
                continue;
            content.description = texts.description;
            content.promotionalText = texts.promotionalText;
            content.keywords = texts.keywords;
            content.whatsNew = texts.whatsNew;
            content.marketingURL = texts.marketingURL;
            content.supportURL = texts.supportURL;
            break;
        }
    }
    if (const std::optional<AppInfoLocalization> info = m_appInfo->localization(source)) {
        content.name = info->appName;
        // The model keeps a missing subtitle as an empty text, whereas the content uses an absent
        // value for it.
        content.subtitle = info->subtitle.isEmpty() ? std::nullopt : std::optional(info->subtitle);
        content.privacyPolicyURL = info->privacyPolicyUrl;
        content.privacyChoicesURL = info->privacyChoicesUrl;
    }
    // The name is not optional in the content, so the app's own name takes over when the source
    // language has none.
    if (content.name.isEmpty())
        content.name = m_name;
    return content;
}

// The selected version is checked first because it may be a separate object from the list element
// with the same id. Reads and syncs then reach the object that is being shown.
AppStoreVersionPtr App::version(const QString &versionId) const
{
    if (m_selectedVersion && m_selectedVersion->id() == versionId)
        return m_selectedVersion;
    for (const AppStoreVersionPtr &version : m_versions) {
        if (version && version->id() == versionId)
            return version;
    }
    return nullptr;
}

// Notes, in this object only, that a localization was created but has not been seen yet. The key
// is the pair of app information and locale, and marking it twice has no further effect.
void App::markAppInfoCreationUnconfirmed(const QString &appInfoId, const QString &locale)
{
    m_unconfirmedAppInfoCreations.insert({appInfoId, locale});
}

void App::confirmAppInfoCreation(const QString &appInfoId, const QString &locale)
{
    m_unconfirmedAppInfoCreations.remove({appInfoId, locale});
}

bool App::isAppInfoCreationUnconfirmed(const QString &appInfoId, const QString &locale) const
{
    return m_unconfirmedAppInfoCreations.contains({appInfoId, locale});
}

// Replaces the entry for this locale, or adds it. Removing all matches before appending keeps the
// locale unique, but moves it to the end of the list.
void App::syncAppInfoLocalization(const QString &locale, const ApiResource &localization)
{
    QList<AppInfoLocalization> infoLocalizations = m_appInfo->appInfoLocalizations();
    infoLocalizations.removeIf([&](const AppInfoLocalization &l) { return l.locale == locale; });
    infoLocalizations.append(appInfoLocalizationOf(locale, localization));
    // Setting the whole list, rather than editing in place, is what emits the change signal and
    // through it displayNameChanged.
    m_appInfo->setAppInfoLocalizations(infoLocalizations);
    // Held by the model, it has been seen.
    confirmAppInfoCreation(m_appInfo->appInfoId(), locale);
}

// Works like syncAppInfoLocalization() on the version found by version(). An unknown id is ignored
// without a message.
void App::syncVersionLocalization(const QString &versionId, const QString &locale, const ApiResource &localization)
{
    const AppStoreVersionPtr target = version(versionId);
    if (!target)
        return;
    QList<AppStoreVersionLocalization> localizations = target->appStoreVersionLocalizations();
    localizations.removeIf([&](const AppStoreVersionLocalization &l) { return l.locale == locale; });
    localizations.append(versionLocalizationOf(locale, localization));
    target->setAppStoreVersionLocalizations(localizations);
}

// Removes the language from the version and, if `appInfo` is set, from the app information. The
// result tells only whether the copy marks were dropped; the lists are updated even when that
// failed.
bool App::syncRemovedLocalizations(const QString &locale, const QString &versionId, bool appInfo)
{
    // Added again later, the language is a copy again or has texts of its own.
    const bool forgotten = forgetLanguageCopy(locale, versionId, appInfo ? m_appInfo->appInfoId() : QString());
    if (appInfo) {
        QList<AppInfoLocalization> infoLocalizations = m_appInfo->appInfoLocalizations();
        infoLocalizations.removeIf([&](const AppInfoLocalization &l) { return l.locale == locale; });
        m_appInfo->setAppInfoLocalizations(infoLocalizations);
    }
    // An empty version id means that no version's texts are to be removed.
    if (const AppStoreVersionPtr target = versionId.isEmpty() ? nullptr : version(versionId)) {
        QList<AppStoreVersionLocalization> localizations = target->appStoreVersionLocalizations();
        localizations.removeIf([&](const AppStoreVersionLocalization &l) { return l.locale == locale; });
        target->setAppStoreVersionLocalizations(localizations);
    }
    return forgotten;
}

// The version's texts go to the current version. An app without any version takes just the app
// information.
void App::syncAddedLanguage(const QString &locale, const ApiResource &appInfoLocalization,
                            const ApiResource &versionLocalization)
{
    syncAppInfoLocalization(locale, appInfoLocalization);
    if (const AppStoreVersionPtr version = currentVersion())
        syncVersionLocalization(version->id(), locale, versionLocalization);
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ App synced: Added language %1").arg(locale);
}

bool App::syncRemovedLanguage(const QString &locale)
{
    const AppStoreVersionPtr version = currentVersion();
    const bool forgotten = syncRemovedLocalizations(locale, version ? version->id() : QString(), true);
    // The lists are already updated here, so listeners that reload on the locale change no longer
    // find the removed language. The view then falls back to the primary one.
    if (m_appInfo->currentLocale() == locale)
        m_appInfo->setCurrentLocale(m_primaryLanguage);
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ App synced: Removed language %1").arg(locale);
    return forgotten;
}

// A different language the user is looking at stays shown; only when none was set does the new
// primary language become the current one.
void App::syncPrimaryLanguage(const QString &locale)
{
    setPrimaryLanguage(locale);
    const std::optional<QString> current = m_appInfo->currentLocale();
    if (!current || *current == locale)
        m_appInfo->setCurrentLocale(locale);
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ App synced: Primary language changed to %1").arg(locale);
}

// Builds the language list and the raw records the languages editor starts from. It goes by
// m_selectedVersion alone, without currentVersion()'s fallback to the first listed version. For
// example, with primary "en-US", app information in en-US, de and fr, and version texts in en-US,
// fr and ja, the languages are en-US, fr and ja.
AppLanguagesSeed App::makeAppLanguages(std::shared_ptr<AvailableLanguageService> languageService) const
{
    qCDebug(lcStatistics).noquote() << QStringLiteral(
                                           "Creating AppLanguages for appId: %1, appInfoId: %2, appStoreVersionId: %3")
                                           .arg(m_id, m_appInfo->appInfoId(),
                                                m_selectedVersion ? m_selectedVersion->id() : QStringLiteral("nil"));

    const QList<AppInfoLocalization> infoLocalizations = m_appInfo->appInfoLocalizations();
    const QList<AppStoreVersionLocalization> versionLocalizations =
        m_selectedVersion ? m_selectedVersion->appStoreVersionLocalizations() : QList<AppStoreVersionLocalization>{};

    QList<AppLanguage> languages;
    // Locales already added, so that a language held by both sources appears once.
    QSet<QString> taken;
    for (const AppInfoLocalization &localization : infoLocalizations) {
        // The app information is the app's, shared by its versions: a version
        // has the languages it holds store texts for, and the primary one.
        // Without a version the app information is all there is to go by.
        if (taken.contains(localization.locale) ||
            (m_selectedVersion && localization.locale != m_primaryLanguage))
            continue;
        taken.insert(localization.locale);
        // The version's localization id is preferred; the app information's id is used when the
        // version has no texts for this language.
        std::optional<QString> id = localization.appInfoLocalizationId;
        for (const AppStoreVersionLocalization &versionLocalization : versionLocalizations) {
            if (versionLocalization.locale == localization.locale) {
                id = versionLocalization.appStoreVersionLocalizationId;
                break;
            }
        }
        languages.append(AppLanguage{id, localization.locale, localization.locale == m_primaryLanguage});
    }
    // Adds the version's remaining languages, which the loop above left out. An entry without a
    // locale cannot be named and is skipped.
    for (const AppStoreVersionLocalization &versionLocalization : versionLocalizations) {
        if (!versionLocalization.locale || taken.contains(*versionLocalization.locale))
            continue;
        taken.insert(*versionLocalization.locale);
        languages.append(AppLanguage{versionLocalization.appStoreVersionLocalizationId, *versionLocalization.locale,
                                     *versionLocalization.locale == m_primaryLanguage});
    }
    std::stable_sort(languages.begin(), languages.end());

    // Returned when a wanted language is not in the list: the primary language with its locale
    // code as id, so the seed always has a current and a primary language. That id is not one of a
    // localization resource.
    const AppLanguage synthesized{m_primaryLanguage, m_primaryLanguage, true};
    auto find = [&](const QString &locale) {
        for (const AppLanguage &language : std::as_const(languages)) {
            if (language.locale == locale)
                return language;
        }
        return synthesized;
    };

    AppLanguagesSeed seed;
    seed.appStoreVersionId = m_selectedVersion ? m_selectedVersion->id() : QString();
    seed.appInfoId = m_appInfo->appInfoId();
    seed.appId = m_id;
    seed.languageService = std::move(languageService);
    seed.currentLanguage = find(m_appInfo->currentLocale().value_or(m_primaryLanguage));
    seed.primaryLanguage = find(m_primaryLanguage);
    seed.availableLanguages = languages;

    // All app information records are passed on, including those of languages left out of the list
    // above.
    for (const AppInfoLocalization &localization : infoLocalizations)
        seed.appInfoLocalizations.append(resourceOf(localization));
    for (const AppStoreVersionLocalization &localization : versionLocalizations)
        seed.appStoreLocalizations.append(resourceOf(localization));
    // The lock succeeds only if a shared pointer owns this app; otherwise seed.app stays unset.
    // The cast is needed because this method is const.
    if (const std::shared_ptr<const App> self = weak_from_this().lock())
        seed.app = std::const_pointer_cast<App>(self);
    return seed;
}

// Builds a reduced app from a seed, with just ids, languages and texts. Name, bundle id, SKU,
// categories, version number and state stay empty or absent, and the seed's own app pointer is not
// used.
std::shared_ptr<App> App::fromSeed(const AppLanguagesSeed &seed)
{
    QList<AppInfoLocalization> infoLocalizations;
    for (const ApiResource &resource : seed.appInfoLocalizations)
        infoLocalizations.append(appInfoLocalizationOf(resource.text(QStringLiteral("locale")).value_or(QString()),
                                                       resource));
    QList<AppStoreVersionLocalization> versionLocalizations;
    for (const ApiResource &resource : seed.appStoreLocalizations)
        versionLocalizations.append(
            versionLocalizationOf(resource.text(QStringLiteral("locale")).value_or(QString()), resource));
    auto info = std::make_shared<AppInfo>(seed.appInfoId, infoLocalizations, seed.currentLanguage.locale, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt);
    AppStoreVersionPtr version;
    // An empty id means the seed was made without a version. No version is created then, and the
    // version texts read above are not used.
    if (!seed.appStoreVersionId.isEmpty())
        version = std::make_shared<AppStoreVersion>(seed.appStoreVersionId, QString(), QString(), std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, versionLocalizations,
                                                    QList<Build>{}, std::nullopt);
    // The one version is both selected and listed, as the same object, so a change to it is
    // visible through either.
    return std::make_shared<App>(seed.appId, QString(), QString(), QString(), seed.primaryLanguage.locale,
                                 std::nullopt, info, version, version ? QList{version} : QList<AppStoreVersionPtr>{});
}

} // namespace tessaro::AppStore
