#include "app_languages.h"

#include "app_language_aware.h"
#include "available_language_service.h"
#include "mock_application_service.h"
#include "service_errors.h"
#include "tracked_save.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAppLanguages, "Vantro.AppLanguages")

namespace tessaro {

namespace {

vantro::ValidationResult languageError(const QString &message, const QString &fix)
{
    return vantro::ValidationResult(false, vantro::ValidationSeverity::error, message, fix);
}

// What App Store Connect said comes with it: "refused the request" alone
// leaves the user nothing to act on.
QString reasonOf(std::exception_ptr error)
{
    return describeError(error);
}

QStringList sortedLocales(const QSet<QString> &locales)
{
    QStringList list(locales.begin(), locales.end());
    std::sort(list.begin(), list.end());
    return list;
}

std::optional<QString> localizationIdFor(const QList<ApiResource> &localizations, const QString &locale)
{
    for (const ApiResource &resource : localizations) {
        if (resource.attributes && resource.text(QStringLiteral("locale")) == locale)
            return resource.id;
    }
    return std::nullopt;
}

const ApiResource *localizationFor(const QList<ApiResource> &localizations, const QString &locale)
{
    for (const ApiResource &resource : localizations) {
        if (resource.attributes && resource.text(QStringLiteral("locale")) == locale)
            return &resource;
    }
    return nullptr;
}

void removeLocale(QList<AppLanguage> &languages, const QString &locale)
{
    languages.removeIf([&](const AppLanguage &language) { return language.locale == locale; });
}

} // namespace

LanguageSaveError::LanguageSaveError(QString failedChange, QString reason)
    : m_failedChange(std::move(failedChange))
    , m_reason(std::move(reason))
    , m_what(QStringLiteral("%1 failed: %2").arg(m_failedChange, m_reason).toUtf8())
{
}

LanguageSaveError LanguageSaveError::unanswered(QString failedChange, QString reason)
{
    LanguageSaveError error(std::move(failedChange), std::move(reason));
    error.m_timedOut = true;
    // "failed" would be a guess: the reason tells what is known.
    error.m_what = error.m_reason.toUtf8();
    return error;
}

void LanguageSaveError::noteNotTried(const QStringList &changes)
{
    if (changes.isEmpty())
        return;
    m_reason += QLatin1Char(' ') + QCoreApplication::translate("AppLanguages", "Not tried yet, and still kept: %1.")
                                       .arg(changes.join(QStringLiteral(", ")));
    // Unanswered, the reason holds what was done already.
    m_what = (m_timedOut ? m_reason : m_done + QStringLiteral("%1 failed: %2").arg(m_failedChange, m_reason))
                 .toUtf8();
}

void LanguageSaveError::noteDone(const QStringList &done)
{
    if (done.isEmpty())
        return;
    m_done = done.join(QLatin1Char(' ')) + QLatin1Char(' ');
    if (m_timedOut)
        m_reason = m_done + m_reason;
    m_what = (m_timedOut ? m_reason : m_done + QStringLiteral("%1 failed: %2").arg(m_failedChange, m_reason))
                 .toUtf8();
}

const QStringList &allStoreLocales()
{
    static const QStringList locales{
        QStringLiteral("ar-SA"), QStringLiteral("ca"),      QStringLiteral("cs"),     QStringLiteral("da"),
        QStringLiteral("de-DE"), QStringLiteral("el"),      QStringLiteral("en-AU"),  QStringLiteral("en-CA"),
        QStringLiteral("en-GB"), QStringLiteral("en-US"),   QStringLiteral("es-ES"),  QStringLiteral("es-MX"),
        QStringLiteral("fi"),    QStringLiteral("fr-CA"),   QStringLiteral("fr-FR"),  QStringLiteral("he"),
        QStringLiteral("hi"),    QStringLiteral("hr"),      QStringLiteral("hu"),     QStringLiteral("id"),
        QStringLiteral("it"),    QStringLiteral("ja"),      QStringLiteral("ko"),     QStringLiteral("ms"),
        QStringLiteral("nl-NL"), QStringLiteral("no"),      QStringLiteral("pl"),     QStringLiteral("pt-BR"),
        QStringLiteral("pt-PT"), QStringLiteral("ro"),      QStringLiteral("ru"),     QStringLiteral("sk"),
        QStringLiteral("sv"),    QStringLiteral("th"),      QStringLiteral("tr"),     QStringLiteral("uk"),
        QStringLiteral("vi"),    QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};
    return locales;
}

std::shared_ptr<AppLanguages> AppLanguages::sample()
{
    // Weak, so the instance never outlives the application that made it.
    static std::weak_ptr<AppLanguages> shared;
    if (std::shared_ptr<AppLanguages> existing = shared.lock())
        return existing;
    const AppLanguage english{QStringLiteral("en-US"), QStringLiteral("en-US"), true};
    AppStore::AppLanguagesSeed seed;
    seed.appStoreVersionId = QStringLiteral("mock_version");
    seed.appInfoId = QStringLiteral("mock_app_info_id");
    seed.appId = QStringLiteral("mock_app_info");
    seed.languageService = std::make_shared<MockApplicationService>();
    seed.availableLanguages = {english};
    seed.currentLanguage = english;
    seed.primaryLanguage = english;
    auto created = std::make_shared<AppLanguages>(seed);
    shared = created;
    return created;
}

AppLanguages::AppLanguages(const AppStore::AppLanguagesSeed &seed, QObject *parent)
    : vantro::TrackableEntity(parent)
    , availableLanguages(this, QStringLiteral("_availableLanguages"), seed.availableLanguages)
    , primaryLanguage(this, QStringLiteral("_primaryLanguage"), seed.primaryLanguage)
    , pendingAdditions(this, QStringLiteral("_pendingAdditions"))
    , pendingRemovals(this, QStringLiteral("_pendingRemovals"))
    , m_entityId(QStringLiteral("app_languages_") + seed.appStoreVersionId + QLatin1Char('_') + seed.appId)
    , m_appStoreVersionId(seed.appStoreVersionId)
    , m_appId(seed.appId)
    , m_appInfoId(seed.appInfoId)
    , m_languageService(seed.languageService)
    , m_ownApp(seed.app.expired() ? AppStore::App::fromSeed(seed) : nullptr)
    , m_app(m_ownApp ? std::weak_ptr<AppStore::App>(m_ownApp) : seed.app)
    , m_currentLanguage(seed.currentLanguage)
{
    const QPointer<AppLanguages> self(this);
    availableLanguages.addValidation([](const QList<AppLanguage> &languages) {
        if (languages.isEmpty())
            return languageError(QStringLiteral("At least one language is required"),
                                 QStringLiteral("Add a primary language for your app"));
        if (languages.size() > maximumLanguages)
            return languageError(QStringLiteral("Maximum 50 languages allowed"),
                                 QStringLiteral("Remove some languages to stay within the limit"));
        return vantro::ValidationResult::valid();
    });
    primaryLanguage.addValidation([self](const AppLanguage &primary) {
        if (self && self->pendingRemovals.wrappedValue().contains(primary.locale))
            return languageError(
                QStringLiteral("Primary language cannot be marked for removal"),
                QStringLiteral("Choose a different primary language or remove it from pending removals"));
        return vantro::ValidationResult::valid();
    });
    pendingAdditions.addValidation([](const QSet<QString> &additions) {
        if (additions.size() > maximumPendingAdditions)
            return languageError(QStringLiteral("Maximum 10 languages can be added at once"),
                                 QStringLiteral("Save current changes before adding more languages"));
        return vantro::ValidationResult::valid();
    });
    pendingRemovals.addValidation([self](const QSet<QString> &removals) {
        if (self && removals.contains(self->primaryLanguage.wrappedValue().locale))
            return languageError(QStringLiteral("Primary language cannot be removed"),
                                 QStringLiteral("Change the primary language before removing it"));
        return vantro::ValidationResult::valid();
    });
    revalidateTrackedFields();
    availableLanguages.markSaved();
    primaryLanguage.markSaved();
    pendingAdditions.markSaved();
    pendingRemovals.markSaved();
    qCInfo(lcAppLanguages).noquote()
        << QStringLiteral("🌐 Initialized AppLanguages with %1 languages").arg(seed.availableLanguages.size());
    // The editors show a language added and not saved as what its save
    // will create: the copy made here, read from the one place that makes it.
    if (const AppStore::AppPtr app = m_app.lock()) {
        app->setLanguageCopyTeller(
            this, {[self](const QString &locale) { return self && self->isPendingAddition(locale); },
                   [self] { return self ? self->contentForNewLanguage() : LocalizationContent{}; }});
        const std::weak_ptr<AppStore::App> weak = app;
        const auto copyChanged = [weak] {
            if (const AppStore::AppPtr held = weak.lock())
                emit held->pendingLanguageCopyChanged();
        };
        connect(&primaryLanguage, &vantro::TrackedBase::valueChanged, this, copyChanged);
        connect(&pendingAdditions, &vantro::TrackedBase::valueChanged, this, copyChanged);
        // The editors show the app info's language: the switcher and the
        // manager name that one, whoever changed it (a removal saved, a
        // reload). The localizations live in the model: the sheets show what
        // a save elsewhere made there (a name's app information) as it
        // arrives.
        followShownAppInfo(
            app, this,
            [this](AppStore::AppInfo &info) -> QList<QMetaObject::Connection> {
                return {connect(&info, &AppStore::AppInfo::currentLocaleChanged, this,
                                &AppLanguages::followShownLanguage),
                        connect(&info, &AppStore::AppInfo::appInfoLocalizationsChanged, this,
                                &vantro::TrackableEntity::changed)};
            },
            [this] {
                followShownLanguage();
                emit changed();
            });
    }
}

void AppLanguages::followShownLanguage()
{
    const AppStore::AppPtr app = m_app.lock();
    const std::optional<QString> shown = app && app->appInfo() ? app->appInfo()->currentLocale() : std::nullopt;
    if (!shown || *shown == m_currentLanguage.locale)
        return;
    const QList<AppLanguage> languages = availableLanguages.wrappedValue();
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const AppLanguage &language) { return language.locale == *shown; });
    setCurrent(found != languages.end() ? *found
                                        : AppLanguage{*shown, *shown, *shown == primaryLanguage.wrappedValue().locale});
}

bool AppLanguages::languagesChanged() const
{
    // The list keeps the order languages were added in, while a save records
    // them in the order it sends them: the same languages in another order
    // are no change. Nor is the primary flag each carries: which language is
    // primary is the primary language's change, told as that alone.
    const auto sorted = [](QList<AppLanguage> languages) {
        std::sort(languages.begin(), languages.end(),
                  [](const AppLanguage &a, const AppLanguage &b) { return a.locale < b.locale; });
        for (AppLanguage &language : languages)
            language.isPrimary = false;
        return languages;
    };
    return sorted(availableLanguages.wrappedValue()) != sorted(availableLanguages.originalValue());
}

bool AppLanguages::hasUnsavedChanges() const
{
    return languagesChanged() || primaryLanguage.hasChanged() || pendingAdditions.hasChanged() ||
           pendingRemovals.hasChanged();
}

QString AppLanguages::changeDescription() const
{
    // The bar may be all that is in sight of the change: it reads as one
    // sentence, and names the language the save makes primary.
    // The languages to add and to remove are what changed in the list: the
    // list is named itself only where they do not tell its change.
    QStringList listChanges;
    if (pendingAdditions.hasChanged() && !pendingAdditions.wrappedValue().isEmpty())
        listChanges.append(tr("%n language(s) to add", nullptr, int(pendingAdditions.wrappedValue().size())));
    if (pendingRemovals.hasChanged() && !pendingRemovals.wrappedValue().isEmpty())
        listChanges.append(tr("%n language(s) to remove", nullptr, int(pendingRemovals.wrappedValue().size())));
    const QString list = listChanges.join(tr(" and ", "between the languages to add and those to remove"));
    if (primaryLanguage.hasChanged()) {
        const QString primary = localeDisplayName(primaryLanguage.wrappedValue().locale);
        return list.isEmpty() ? tr("The primary language becomes %1.").arg(primary)
                              : tr("The primary language becomes %1, with %2.").arg(primary, list);
    }
    if (!list.isEmpty())
        return tr("%1.", "the languages to add or remove, as a sentence").arg(list);
    if (languagesChanged())
        return tr("The available languages changed.");
    return hasUnsavedChanges() ? tr("The language settings changed.") : tr("No language settings changed.");
}

vantro::ValidationResult AppLanguages::validationResult() const
{
    return vantro::ValidationResult::combine({availableLanguages.validate(), primaryLanguage.validate(),
                                              pendingAdditions.validate(), pendingRemovals.validate()});
}

bool AppLanguages::addLanguage(const QString &locale)
{
    if (refusedDuringSave(QStringLiteral("adding language %1").arg(locale)))
        return false;
    const QList<AppLanguage> languages = availableLanguages.wrappedValue();
    if (std::any_of(languages.begin(), languages.end(),
                    [&](const AppLanguage &language) { return language.locale == locale; })) {
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("⚠️ Language %1 already exists in available languages").arg(locale);
        return false;
    }
    QList<AppLanguage> updated = languages;
    updated.append(AppLanguage{std::nullopt, locale, false});
    QSet<QString> additions = pendingAdditions.wrappedValue();
    additions.insert(locale);
    pendingAdditions.setWrappedValue(additions);
    availableLanguages.setWrappedValue(updated);
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("➕ Added language: %1").arg(locale);
    return true;
}

bool AppLanguages::removeLanguage(const QString &locale)
{
    if (refusedDuringSave(QStringLiteral("removing language %1").arg(locale)))
        return false;
    if (locale == primaryLanguage.wrappedValue().locale) {
        qCCritical(lcAppLanguages).noquote() << QStringLiteral("⚠️ Cannot remove primary language: %1").arg(locale);
        return false;
    }
    if (availableLanguages.wrappedValue().size() <= 1) {
        qCCritical(lcAppLanguages).noquote() << QStringLiteral("⚠️ Cannot remove last language: %1").arg(locale);
        return false;
    }
    if (pendingAdditions.wrappedValue().contains(locale)) {
        QSet<QString> additions = pendingAdditions.wrappedValue();
        additions.remove(locale);
        QList<AppLanguage> languages = availableLanguages.wrappedValue();
        removeLocale(languages, locale);
        pendingAdditions.setWrappedValue(additions);
        availableLanguages.setWrappedValue(languages);
    } else {
        QSet<QString> removals = pendingRemovals.wrappedValue();
        removals.insert(locale);
        pendingRemovals.setWrappedValue(removals);
    }
    // The other rules read the pending sets: let them see the new state.
    primaryLanguage.revalidate();
    // An addition taken back is gone at once, so nothing can show it.
    if (m_currentLanguage.locale == locale && !pendingRemovals.wrappedValue().contains(locale)) {
        setCurrentLanguage(primaryLanguage.wrappedValue().locale);
        return true;
    }
    // The editors go on showing a language marked for removal until the
    // removal is saved (the app info then moves them to the primary one, and
    // this entity follows): naming another one here would put one language's
    // name over another's texts.
    emit changed();
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("➖ Marked language for removal: %1").arg(locale);
    return true;
}

bool AppLanguages::setPrimaryLanguage(const QString &locale)
{
    if (refusedDuringSave(QStringLiteral("making %1 the primary language").arg(locale)))
        return false;
    const QList<AppLanguage> languages = availableLanguages.wrappedValue();
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const AppLanguage &language) { return language.locale == locale; });
    if (found == languages.end()) {
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("⚠️ Cannot set primary language to unavailable language: %1").arg(locale);
        return false;
    }
    if (pendingRemovals.wrappedValue().contains(locale)) {
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("⚠️ Cannot set primary language to language marked for removal: %1").arg(locale);
        return false;
    }
    AppLanguage primary = *found;
    primary.isPrimary = true;
    primaryLanguage.setWrappedValue(primary);
    QList<AppLanguage> updated = languages;
    for (AppLanguage &language : updated)
        language.isPrimary = language.locale == locale;
    availableLanguages.setWrappedValue(updated);
    pendingRemovals.revalidate();
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("🎯 Set primary language: %1").arg(locale);
    return true;
}

void AppLanguages::setCurrentLanguage(const QString &locale)
{
    const QList<AppLanguage> languages = availableLanguages.wrappedValue();
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const AppLanguage &language) { return language.locale == locale; });
    if (found == languages.end()) {
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("⚠️ Cannot set current language to unavailable language: %1").arg(locale);
        return;
    }
    setCurrent(*found);
    if (const AppStore::AppPtr app = m_app.lock()) {
        if (app->appInfo())
            app->appInfo()->setCurrentLocale(locale);
    }
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("🌐 Set current language: %1").arg(locale);
}

void AppLanguages::setCurrent(const AppLanguage &language)
{
    m_currentLanguage = language;
    emit currentLanguageChanged();
    emit changed();
}

bool AppLanguages::isMarkedForRemoval(const QString &locale) const
{
    return pendingRemovals.wrappedValue().contains(locale);
}

bool AppLanguages::isPendingAddition(const QString &locale) const
{
    return pendingAdditions.wrappedValue().contains(locale);
}

bool AppLanguages::isHalfAdded(const QString &locale) const
{
    return isPendingAddition(locale) && appStoreVersionLocalizationId(locale).has_value();
}

bool AppLanguages::isBeingFinished(const QString &locale) const
{
    return m_saving && m_sendingLocale == locale && isHalfAdded(locale);
}

QList<AppLanguage> AppLanguages::activeLanguages() const
{
    QList<AppLanguage> active;
    for (const AppLanguage &language : availableLanguages.wrappedValue()) {
        if (!isMarkedForRemoval(language.locale))
            active.append(language);
    }
    return active;
}

bool AppLanguages::canRemove(const AppLanguage &language) const
{
    if (language.locale == primaryLanguage.wrappedValue().locale || isMarkedForRemoval(language.locale))
        return false;
    return activeLanguages().size() > 1;
}

QList<AppLanguage> AppLanguages::removableLanguages() const
{
    QList<AppLanguage> removable;
    for (const AppLanguage &language : availableLanguages.wrappedValue()) {
        if (canRemove(language))
            removable.append(language);
    }
    return removable;
}

QList<ApiResource> AppLanguages::appInfoLocalizations() const
{
    QList<ApiResource> localizations;
    const AppStore::AppPtr app = m_app.lock();
    if (!app || !app->appInfo() || app->appInfo()->appInfoId() != m_appInfoId)
        return localizations;
    for (const AppStore::AppInfoLocalization &localization : app->appInfo()->appInfoLocalizations())
        localizations.append(AppStore::resourceOf(localization));
    return localizations;
}

QList<ApiResource> AppLanguages::appStoreLocalizations() const
{
    QList<ApiResource> localizations;
    const AppStore::AppPtr app = m_app.lock();
    const AppStore::AppStoreVersionPtr version = app ? app->version(m_appStoreVersionId) : nullptr;
    if (!version)
        return localizations;
    for (const AppStore::AppStoreVersionLocalization &localization : version->appStoreVersionLocalizations())
        localizations.append(AppStore::resourceOf(localization));
    return localizations;
}

void AppLanguages::keepVersionLocalization(const QString &locale, const ApiResource &localization)
{
    if (const AppStore::AppPtr app = m_app.lock())
        app->syncVersionLocalization(m_appStoreVersionId, locale, localization);
    // What the sheets say of a language depends on what it holds.
    emit changed();
}

void AppLanguages::keepAppInfoLocalization(const QString &locale, const ApiResource &localization)
{
    const AppStore::AppPtr app = m_app.lock();
    if (app && app->appInfo() && app->appInfo()->appInfoId() == m_appInfoId)
        app->syncAppInfoLocalization(locale, localization);
}

bool AppLanguages::forgetLocalization(Localization which, const QString &locale)
{
    return forgetLocalizations(locale, which == Localization::version, which == Localization::appInfo);
}

bool AppLanguages::forgetLocalizations(const QString &locale, bool version, bool appInfo)
{
    const AppStore::AppPtr app = m_app.lock();
    if (!app)
        return true;
    const bool ownAppInfo = appInfo && app->appInfo() && app->appInfo()->appInfoId() == m_appInfoId;
    if (!version && !ownAppInfo)
        return true;
    return app->syncRemovedLocalizations(locale, version ? m_appStoreVersionId : QString(), ownAppInfo);
}

std::optional<QString> AppLanguages::appInfoLocalizationId(const QString &locale) const
{
    return localizationIdFor(appInfoLocalizations(), locale);
}

bool AppLanguages::lacksAppInformation(const QString &locale) const
{
    return !isPendingAddition(locale) && appStoreVersionLocalizationId(locale) && !appInfoLocalizationId(locale);
}

std::optional<QString> AppLanguages::appStoreVersionLocalizationId(const QString &locale) const
{
    return localizationIdFor(appStoreLocalizations(), locale);
}

QString AppLanguages::copySource() const
{
    const QString chosen = primaryLanguage.wrappedValue().locale;
    return isPendingAddition(chosen) ? primaryLanguage.originalValue().locale : chosen;
}

LocalizationContent AppLanguages::contentForNewLanguage() const
{
    // Every text comes from the one language the sheets name.
    const AppStore::AppPtr app = m_app.lock();
    LocalizationContent content;
    if (app && app->appInfo() && app->appInfo()->appInfoId() == m_appInfoId)
        content = app->contentCopiedFrom(copySource(), m_appStoreVersionId);
    content.appStoreVersionId = m_appStoreVersionId;
    content.appInfoId = m_appInfoId;
    return content;
}

void AppLanguages::setEditorsTracker(const std::shared_ptr<vantro::UnifiedChangeTracker> &tracker)
{
    if (tracker == m_editorsTracker.lock())
        return;
    disconnect(m_editorsSubmitting);
    m_editorsTracker = tracker;
    if (tracker)
        m_editorsSubmitting = connect(tracker.get(), &vantro::UnifiedChangeTracker::submittingChanged, this,
                                      &AppLanguages::saveStateChanged);
    emit saveStateChanged();
}

QString AppLanguages::unkeptCopiesWarning() const
{
    return unkeptCopiesWarningFor(m_unkeptCopies, m_keptCopiesOfRemoved);
}

QString AppLanguages::unkeptCopiesWarningFor(const QStringList &added, const QStringList &removed)
{
    if (added.isEmpty() && removed.isEmpty())
        return {};
    // Counted beyond two, so the warning keeps within the room the sheets
    // keep for it.
    const auto named = [](const QStringList &names) {
        return names.size() > 2 ? tr("%n languages", nullptr, int(names.size())) : QLocale().createSeparatedList(names);
    };
    QStringList what;
    if (!added.isEmpty())
        what.append(tr("the texts of %1 are no longer marked as a copy").arg(named(added)));
    if (!removed.isEmpty())
        what.append(tr("%1 may be marked as a copy if added again").arg(named(removed)));
    return tr("Saved. The settings file could not be written: from the next start on, %1.")
        .arg(QLocale().createSeparatedList(what));
}

void AppLanguages::keptCopyOfRemoved(const QString &locale)
{
    // The language is gone from App Store Connect: the save went through,
    // and says what the settings still hold of it.
    qCWarning(lcAppLanguages).noquote()
        << QStringLiteral("⚠️ Removed language %1, but the settings still mark its texts as a copy").arg(locale);
    const QString name = localeDisplayName(locale);
    if (!m_keptCopiesOfRemoved.contains(name))
        m_keptCopiesOfRemoved.append(name);
}

void AppLanguages::setSwitchAfterSave(const std::optional<QString> &locale)
{
    if (locale == m_switchAfterSave)
        return;
    m_switchAfterSave = locale;
    emit saveStateChanged();
}

bool AppLanguages::isSaveRunning() const
{
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = m_editorsTracker.lock();
    return m_saving || (tracker && tracker->isSubmitting());
}

// The running save decides what the languages become: a change that
// overtook it would be marked saved, or sent, with what that save knew.
bool AppLanguages::refusedDuringSave(const QString &change) const
{
    if (!isSaveRunning())
        return false;
    qCWarning(lcAppLanguages).noquote() << QStringLiteral("⚠️ Not %1 while a save runs").arg(change);
    return true;
}

// Refused while another save of the languages or the editors runs.
LanguageSaveError AppLanguages::anotherSaveRuns()
{
    return LanguageSaveError(QStringLiteral("Saving languages"),
                             tr("Another save is running. Save the languages once it has ended."));
}

QCoro::Task<std::optional<kit::SaveOutcome>> AppLanguages::saveStep(std::shared_ptr<AppLanguages> languages)
{
    try {
        QCoro::Task<void> save = languages->saveChanges();
        co_await std::move(save);
    } catch (const LanguageSaveError &error) {
        // An unanswered change says itself what is known of it and that
        // it is kept to send again: nothing is to be added to that.
        kit::SaveOutcome outcome = error.timedOut()
                                       ? kit::SaveOutcome{kit::SaveOutcome::Kind::failed, error.reason(), {}}
                                       : kit::SaveOutcome::failed(std::current_exception());
        outcome.partlySaved = error.partlySaved();
        co_return outcome;
    } catch (...) {
        co_return kit::SaveOutcome::failed(std::current_exception());
    }
    co_return std::nullopt;
}

kit::TrackerSaver::Leading AppLanguages::leadingSave(std::shared_ptr<AppLanguages> languages)
{
    const std::weak_ptr<AppLanguages> weak = languages;
    return {[languages] { return saveStep(languages); }, languages->entityName(), [weak] {
                const std::shared_ptr<AppLanguages> alive = weak.lock();
                return alive ? alive->unkeptCopiesWarning() : QString();
            }};
}

QCoro::Task<kit::SaveOutcome> AppLanguages::saveAlone(std::shared_ptr<AppLanguages> languages)
{
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = languages->editorsTracker();
    if (!tracker) {
        QCoro::Task<std::optional<kit::SaveOutcome>> step = saveStep(languages);
        co_return (co_await std::move(step)).value_or(kit::SaveOutcome::saved());
    }
    const kit::TrackerSaver::Leading leading = leadingSave(languages);
    kit::TrackedSaveParts parts;
    parts.entityIds = QStringList();
    parts.first = leading.step;
    // The editors' prompt shows this save too, and says how it ended.
    parts.name = leading.names;
    parts.savedNote = leading.savedNote;
    QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker, std::move(parts));
    co_return co_await std::move(save);
}

QCoro::Task<void> AppLanguages::saveChanges()
{
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("💾 Saving language changes...");
    const QPointer<AppLanguages> self(this);
    if (m_saving)
        throw anotherSaveRuns();
    m_saving = true;
    m_unkeptCopies.clear();
    m_keptCopiesOfRemoved.clear();
    emit saveStateChanged();
    // Ends the sending however the save ends, also by a throw.
    const auto ended = qScopeGuard([self] {
        if (!self)
            return;
        self->m_saving = false;
        self->m_sendingStep.clear();
        self->m_sendingLocale.clear();
        emit self->saveStateChanged();
    });
    if (m_appStoreVersionId.isEmpty() &&
        (!pendingAdditions.wrappedValue().isEmpty() || !pendingRemovals.wrappedValue().isEmpty()))
        throw LanguageSaveError(QStringLiteral("Saving languages"), QStringLiteral("No app version is selected"));

    // Finished steps are written into the saved values as they succeed, so
    // nothing here may run twice for one change.
    const QStringList additions = sortedLocales(pendingAdditions.wrappedValue());
    const QStringList removals = sortedLocales(pendingRemovals.wrappedValue());
    const bool primaryChanged = primaryLanguage.hasChanged();
    const QString primaryChange = QStringLiteral("making %1 (%2) the primary language")
                                      .arg(localeDisplayName(primaryLanguage.wrappedValue().locale),
                                           primaryLanguage.wrappedValue().locale);
    const auto named = [](const QString &verb, const QString &locale) {
        return QStringLiteral("%1 %2 (%3)").arg(verb, localeDisplayName(locale), locale);
    };
    // The changes after the one that stopped the save, each still pending.
    const auto after = [&](int addition, bool primaryDone, int removal) {
        QStringList left;
        for (int i = addition; i < additions.size(); ++i)
            left.append(named(QStringLiteral("adding"), additions.at(i)));
        if (primaryChanged && !primaryDone)
            left.append(primaryChange);
        for (int i = removal; i < removals.size(); ++i)
            left.append(named(QStringLiteral("removing"), removals.at(i)));
        return left;
    };
    // Told wherever the save shows, as each change goes out.
    const int steps = int(additions.size()) + (primaryChanged ? 1 : 0) + int(removals.size());
    int step = 0;
    const auto sending = [self, steps, &step](const QString &change, const QString &adding = {}) {
        if (!self)
            return;
        self->m_sendingStep = tr("%1… %2 of %3").arg(change).arg(++step).arg(steps);
        self->m_sendingLocale = adding;
        emit self->saveStateChanged();
    };
    // What this save stored before a change stopped it: the failure names
    // it first, so what is on App Store Connect is never told as unsaved.
    QStringList done;
    for (int i = 0; i < additions.size(); ++i) {
        if (!self)
            co_return;
        sending(tr("Adding %1").arg(localeDisplayName(additions.at(i))), additions.at(i));
        try {
            co_await addOnServer(additions.at(i));
        } catch (LanguageSaveError &error) {
            error.noteDone(done);
            error.noteNotTried(after(i + 1, false, 0));
            throw;
        }
        done.append(tr("%1 (%2) was added.").arg(localeDisplayName(additions.at(i)), additions.at(i)));
    }
    if (self && primaryChanged) {
        sending(tr("Making %1 the primary language").arg(localeDisplayName(primaryLanguage.wrappedValue().locale)));
        try {
            co_await sendPrimaryLanguage();
        } catch (LanguageSaveError &error) {
            error.noteDone(done);
            error.noteNotTried(after(int(additions.size()), true, 0));
            throw;
        }
        // The request may outlive the languages it was sent for.
        if (!self)
            co_return;
        done.append(tr("%1 (%2) is now the primary language.")
                        .arg(localeDisplayName(primaryLanguage.originalValue().locale),
                             primaryLanguage.originalValue().locale));
    }
    if (!self)
        co_return;
    for (int i = 0; i < removals.size(); ++i) {
        if (!self)
            co_return;
        sending(tr("Removing %1").arg(localeDisplayName(removals.at(i))));
        try {
            co_await removeOnServer(removals.at(i));
        } catch (LanguageSaveError &error) {
            error.noteDone(done);
            error.noteNotTried(after(int(additions.size()), true, i + 1));
            throw;
        }
        done.append(tr("%1 (%2) was removed.").arg(localeDisplayName(removals.at(i)), removals.at(i)));
    }
    if (!self)
        co_return;
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("✅ All language changes saved successfully");
}

QCoro::Task<std::optional<ApiResource>> AppLanguages::heldLocalization(Localization which, QString locale,
                                                                       QString change, QString undecided,
                                                                       bool creating)
{
    const QPointer<AppLanguages> self(this);
    const std::shared_ptr<AvailableLanguageService> service = m_languageService;
    const QString versionId = m_appStoreVersionId;
    const QString appInfoId = m_appInfoId;
    // Until it has been read, the change may be on App Store Connect already:
    // the next save reads first rather than sending it again. App
    // information made is known to the model, which the name's save reads
    // too: it would otherwise make it a second time.
    if (const AppStore::AppPtr app = m_app.lock(); creating && which == Localization::appInfo && app)
        app->markAppInfoCreationUnconfirmed(appInfoId, locale);
    else
        m_unconfirmed.insert(locale);
    qCInfo(lcAppLanguages).noquote()
        << QStringLiteral("🔎 %1 is not confirmed; reading back what App Store Connect holds").arg(change);
    std::optional<ApiResource> held;
    std::exception_ptr failure;
    try {
        if (which == Localization::appInfo) {
            const ApiListDocument found = co_await service->fetchAppInfoLocalization(appInfoId, locale);
            if (!found.data.isEmpty())
                held = found.data.first();
        } else {
            held = co_await service->fetchAppStoreVersionLocalization(versionId, locale);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("❌ Could not read back language %1: %2").arg(locale, reasonOf(failure));
        throw LanguageSaveError::unanswered(change, undecided);
    }
    co_return held;
}

QCoro::Task<void> AppLanguages::addOnServer(QString locale)
{
    const QPointer<AppLanguages> self(this);
    const std::shared_ptr<AvailableLanguageService> service = m_languageService;
    const LocalizationContent content = contentForNewLanguage();
    const QString named = QStringLiteral("%1 (%2)").arg(localeDisplayName(locale), locale);
    const QString change = QStringLiteral("Adding %1").arg(named);
    const QString undecided = tr("App Store Connect did not answer in time, so %1 may or may not have been added. "
                                 "The change is kept here to send again.")
                                  .arg(named);
    const auto remember = [this, locale](const ApiResource &versionLocalization) {
        keepVersionLocalization(locale, versionLocalization);
    };
    // A version localization known for the locale is there already: an
    // earlier save created it and stopped after. Creating it again would be
    // refused as a duplicate.
    std::optional<ApiResource> versionCreated;
    const QList<ApiResource> versionLocalizations = appStoreLocalizations();
    if (const ApiResource *known = localizationFor(versionLocalizations, locale))
        versionCreated = *known;
    if (!versionCreated && m_unconfirmed.contains(locale)) {
        QCoro::Task<std::optional<ApiResource>> reading =
            heldLocalization(Localization::version, locale, change, undecided);
        versionCreated = co_await std::move(reading);
        if (!self)
            co_return;
        if (versionCreated) {
            m_unconfirmed.remove(locale);
            remember(*versionCreated);
        }
    }
    // Still unconfirmed here, the earlier creation is not seen yet and this
    // one goes out again; it may meet the earlier one arriving meanwhile.
    const bool earlierUnseen = m_unconfirmed.contains(locale);

    std::pair<ApiResource, ApiDocument> created;
    std::exception_ptr failure;
    bool creatingVersion = false;
    // The store texts this request made although what followed them failed.
    std::optional<ApiResource> versionMade;
    try {
        if (versionCreated) {
            created.second.data = *versionCreated;
            created.first = co_await service->provideAppInfoLocalization(locale, content);
        } else {
            creatingVersion = true;
            created = co_await service->createAppStoreVersionLocalization(locale, content);
        }
    } catch (const StoreTextsCreatedError &error) {
        versionMade = error.created().data;
        failure = error.cause();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure || versionMade)
        m_unconfirmed.remove(locale);
    // Known from now on, so that the next save only finishes the language.
    if (versionMade) {
        versionCreated = versionMade;
        created.second.data = *versionMade;
        remember(*versionMade);
    }
    // A creation that got no answer may have arrived all the same, and one
    // refused while an earlier one was unseen may have met that one arriving:
    // only what the version holds now tells, and sending it again unread
    // would be refused.
    if (failure && !versionMade && (kit::timedOut(failure) || (creatingVersion && earlierUnseen))) {
        const bool timedOutNow = kit::timedOut(failure);
        QCoro::Task<std::optional<ApiResource>> reading =
            heldLocalization(Localization::version, locale, change, undecided);
        const std::optional<ApiResource> held = co_await std::move(reading);
        if (!self)
            co_return;
        if (!held) {
            // Gone since, if it was known: the next save creates it anew,
            // and marks it a copy again then.
            (void)forgetLocalization(Localization::version, locale);
            if (!timedOutNow) {
                const QString reason = reasonOf(failure);
                qCCritical(lcAppLanguages).noquote()
                    << QStringLiteral("❌ Failed to add language %1: %2").arg(locale, reason);
                throw LanguageSaveError(change, reason);
            }
            // Not seen does not mean not sent: the creation may land later,
            // so the next save looks for it before sending it again.
            m_unconfirmed.insert(locale);
            qCCritical(lcAppLanguages).noquote()
                << QStringLiteral("❌ Adding language %1 timed out and is not seen yet").arg(locale);
            throw LanguageSaveError::unanswered(
                change, tr("Adding %1 got no answer in time, and the new language is not seen yet on App Store "
                           "Connect: it may still arrive. The change is kept here; saving again looks for it first "
                           "and sends it only if it has not arrived.")
                            .arg(named));
        }
        m_unconfirmed.remove(locale);
        qCInfo(lcAppLanguages).noquote()
            << QStringLiteral("✅ Language %1 arrived although its answer did not; finishing it").arg(locale);
        if (!versionCreated) {
            versionCreated = *held;
            remember(*held);
        }
        created.second.data = *versionCreated;
        failure = nullptr;
        try {
            created.first = co_await service->provideAppInfoLocalization(locale, content);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The app information may have arrived although its answer did not: what
    // App Store Connect holds tells, and a language held whole is added.
    if (failure && kit::timedOut(failure) && appStoreVersionLocalizationId(locale)) {
        const QString halfUndecided =
            tr("The store texts of %1 were added, but its app information got no answer in time and could not "
               "be read back: it may or may not have arrived. The change is kept here; saving again looks for it "
               "first and sends it only if it has not arrived.")
                .arg(named);
        QCoro::Task<std::optional<ApiResource>> reading =
            heldLocalization(Localization::appInfo, locale, change, halfUndecided, true);
        const std::optional<ApiResource> held = co_await std::move(reading);
        if (!self)
            co_return;
        if (held) {
            if (const AppStore::AppPtr app = m_app.lock())
                app->confirmAppInfoCreation(m_appInfoId, locale);
            qCInfo(lcAppLanguages).noquote()
                << QStringLiteral("✅ App information of %1 arrived although its answer did not").arg(locale);
            created.first = *held;
            failure = nullptr;
        }
    }
    if (failure) {
        const QString reason = reasonOf(failure);
        qCCritical(lcAppLanguages).noquote() << QStringLiteral("❌ Failed to add language %1: %2").arg(locale, reason);
        // The next save asks for the app information texts before creating them.
        if (kit::timedOut(failure) && self && appStoreVersionLocalizationId(locale))
            throw LanguageSaveError::unanswered(
                change, tr("The store texts of %1 were added, but its app information got no answer in time and is "
                           "not seen yet on App Store Connect: it may still arrive. The change is kept here; saving "
                           "again looks for it first and sends it only if it has not arrived.")
                            .arg(named));
        if (kit::timedOut(failure))
            throw LanguageSaveError::unanswered(change, undecided);
        throw LanguageSaveError(change, reason);
    }
    if (!self)
        co_return;
    const ApiResource &infoLocalization = created.first;
    const ApiResource &versionLocalization = created.second.data;

    QList<AppLanguage> languages = availableLanguages.wrappedValue();
    for (AppLanguage &language : languages) {
        if (language.locale == locale) {
            language.id = versionLocalization.id;
            break;
        }
    }
    QList<AppLanguage> saved = availableLanguages.originalValue();
    saved.append(AppLanguage{versionLocalization.id, locale, locale == primaryLanguage.originalValue().locale});
    // Known before the model holds the new texts, so what shows them reads
    // them as the copy they are from the first moment.
    if (const AppStore::AppPtr app = m_app.lock(); app && !app->rememberLanguageCopy(locale, content)) {
        // The language is on App Store Connect: the save went through, and
        // says what it could not keep.
        qCWarning(lcAppLanguages).noquote()
            << QStringLiteral("⚠️ Added language %1, but where its texts were copied from was not kept").arg(locale);
        m_unkeptCopies.append(localeDisplayName(locale));
    }
    keepVersionLocalization(locale, versionLocalization);
    keepAppInfoLocalization(locale, infoLocalization);
    if (m_currentLanguage.locale == locale) {
        m_currentLanguage.id = versionLocalization.id;
        emit currentLanguageChanged();
    }
    QSet<QString> additions = pendingAdditions.wrappedValue();
    additions.remove(locale);
    QSet<QString> savedAdditions = pendingAdditions.originalValue();
    savedAdditions.remove(locale);
    availableLanguages.setWrappedValue(languages);
    availableLanguages.markSaved(saved);
    pendingAdditions.setWrappedValue(additions);
    pendingAdditions.markSaved(savedAdditions);
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("✅ Added language: %1").arg(locale);
}

QCoro::Task<void> AppLanguages::sendPrimaryLanguage()
{
    const QPointer<AppLanguages> self(this);
    const std::shared_ptr<AvailableLanguageService> service = m_languageService;
    const AppLanguage primary = primaryLanguage.wrappedValue();
    const QString appId = m_appId;
    try {
        co_await service->updatePrimaryLocale(appId, primary.locale);
    } catch (...) {
        const QString reason = reasonOf(std::current_exception());
        qCCritical(lcAppLanguages).noquote() << QStringLiteral("❌ Failed to update primary language: %1").arg(reason);
        throw LanguageSaveError(QStringLiteral("Making %1 (%2) the primary language")
                                    .arg(localeDisplayName(primary.locale), primary.locale),
                                reason);
    }
    if (const AppStore::AppPtr app = m_app.lock())
        app->syncPrimaryLanguage(primary.locale);
    if (!self)
        co_return;
    QList<AppLanguage> saved = availableLanguages.originalValue();
    for (AppLanguage &language : saved)
        language.isPrimary = language.locale == primary.locale;
    availableLanguages.markSaved(saved);
    primaryLanguage.markSaved(primary);
}

QCoro::Task<void> AppLanguages::deleteOnServer(Localization which, QString id, QString locale)
{
    const QPointer<AppLanguages> self(this);
    const std::shared_ptr<AvailableLanguageService> service = m_languageService;
    const QString named = QStringLiteral("%1 (%2)").arg(localeDisplayName(locale), locale);
    const QString change = QStringLiteral("Removing %1").arg(named);
    const QString undecided = tr("App Store Connect did not answer in time, so %1 may or may not have been removed. "
                                 "The change is kept here to send again.")
                                  .arg(named);
    // An earlier deletion that got no answer may have arrived: deleting
    // again what is gone would be refused.
    if (m_unconfirmed.contains(locale)) {
        QCoro::Task<std::optional<ApiResource>> reading = heldLocalization(which, locale, change, undecided);
        const bool stillHeld = (co_await std::move(reading)).has_value();
        if (!self)
            co_return;
        if (!stillHeld) {
            m_unconfirmed.remove(locale);
            co_return;
        }
    }
    // Still unconfirmed here, the earlier deletion is not seen yet and this
    // one goes out again; it may meet the earlier one arriving meanwhile.
    const bool earlierUnseen = m_unconfirmed.contains(locale);
    std::exception_ptr failure;
    try {
        if (which == Localization::appInfo)
            co_await service->deleteAppInfoLocalization(id);
        else
            co_await service->deleteAppStoreVersionLocalization(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        m_unconfirmed.remove(locale);
        co_return;
    }
    const bool timedOutNow = kit::timedOut(failure);
    if (!timedOutNow && !earlierUnseen) {
        const QString reason = reasonOf(failure);
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("❌ Failed to remove language %1: %2").arg(locale, reason);
        throw LanguageSaveError(change, reason);
    }
    QCoro::Task<std::optional<ApiResource>> reading = heldLocalization(which, locale, change, undecided);
    const bool stillHeld = (co_await std::move(reading)).has_value();
    if (!self)
        co_return;
    if (!stillHeld) {
        m_unconfirmed.remove(locale);
        qCInfo(lcAppLanguages).noquote()
            << QStringLiteral("✅ Removal of %1 arrived although its answer did not").arg(locale);
        co_return;
    }
    if (!timedOutNow) {
        const QString reason = reasonOf(failure);
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("❌ Failed to remove language %1: %2").arg(locale, reason);
        throw LanguageSaveError(change, reason);
    }
    // Still there does not mean not sent: the deletion may land later, so the
    // next save looks before deleting again.
    m_unconfirmed.insert(locale);
    qCCritical(lcAppLanguages).noquote()
        << QStringLiteral("❌ Removing language %1 timed out and is not seen yet").arg(locale);
    throw LanguageSaveError::unanswered(
        change, tr("Removing %1 got no answer in time, and the removal is not seen yet: App Store Connect still "
                   "shows that language, and the removal may still arrive. The change is kept here; saving again "
                   "looks first and removes it only if it is still there.")
                    .arg(named));
}

QCoro::Task<void> AppLanguages::removeOnServer(QString locale)
{
    const QPointer<AppLanguages> self(this);
    const std::shared_ptr<AvailableLanguageService> service = m_languageService;
    const QString change = QStringLiteral("Removing %1 (%2)").arg(localeDisplayName(locale), locale);
    const std::optional<QString> versionLocalizationId = appStoreVersionLocalizationId(locale);
    const std::optional<QString> infoLocalizationId = appInfoLocalizationId(locale);
    if (!versionLocalizationId && !infoLocalizationId) {
        qCCritical(lcAppLanguages).noquote()
            << QStringLiteral("❌ Failed to remove language %1: no localization is known").arg(locale);
        throw LanguageSaveError(change, QStringLiteral("This version has no localization of that language to remove"));
    }
    bool versionGone = false;
    if (versionLocalizationId) {
        const QString id = *versionLocalizationId;
        QCoro::Task<void> deleting = deleteOnServer(Localization::version, id, locale);
        co_await std::move(deleting);
        if (!self)
            co_return;
        versionGone = true;
    }
    if (infoLocalizationId) {
        const QString id = *infoLocalizationId;
        std::exception_ptr failure;
        try {
            QCoro::Task<void> deleting = deleteOnServer(Localization::appInfo, id, locale);
            co_await std::move(deleting);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // The version's localization is gone all the same.
        if (failure) {
            if (versionGone && !forgetLocalization(Localization::version, locale))
                keptCopyOfRemoved(locale);
            std::rethrow_exception(failure);
        }
    }
    // The model learns of both at once, and the settings are written once.
    if (!forgetLocalizations(locale, versionGone, infoLocalizationId.has_value()))
        keptCopyOfRemoved(locale);
    QList<AppLanguage> languages = availableLanguages.wrappedValue();
    removeLocale(languages, locale);
    QList<AppLanguage> saved = availableLanguages.originalValue();
    removeLocale(saved, locale);
    QSet<QString> removals = pendingRemovals.wrappedValue();
    removals.remove(locale);
    QSet<QString> savedRemovals = pendingRemovals.originalValue();
    savedRemovals.remove(locale);
    availableLanguages.setWrappedValue(languages);
    availableLanguages.markSaved(saved);
    pendingRemovals.setWrappedValue(removals);
    pendingRemovals.markSaved(savedRemovals);
    primaryLanguage.revalidate();
    // A language gone cannot be the one the editors show.
    if (const AppStore::AppPtr app = m_app.lock(); app && app->appInfo() && app->appInfo()->currentLocale() == locale)
        app->appInfo()->setCurrentLocale(app->primaryLanguage());
    qCInfo(lcAppLanguages).noquote() << QStringLiteral("✅ Removed language: %1").arg(locale);
}

void AppLanguages::discardChanges()
{
    if (refusedDuringSave(QStringLiteral("discarding the language changes")))
        return;
    availableLanguages.discardChanges();
    primaryLanguage.discardChanges();
    pendingAdditions.discardChanges();
    pendingRemovals.discardChanges();
    primaryLanguage.revalidate();
    pendingRemovals.revalidate();
    // The current language may have been one of the dropped additions.
    const QList<AppLanguage> languages = availableLanguages.wrappedValue();
    const auto current = std::find_if(languages.begin(), languages.end(), [&](const AppLanguage &language) {
        return language.locale == m_currentLanguage.locale;
    });
    if (current == languages.end())
        setCurrentLanguage(primaryLanguage.wrappedValue().locale);
    else if (!(*current == m_currentLanguage))
        setCurrent(*current);
    vantro::TrackableEntity::discardChanges();
}

} // namespace tessaro
