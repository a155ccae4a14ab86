/*
 * Validates, tracks, saves and reads back the four store texts of the language shown: description,
 * what's new, keywords and promotional text. The entity binds its tracked fields to the app
 * model's current localization; a save takes a snapshot of them, sends it through the repository,
 * writes the sent texts into the model and then settles the fields. The snapshot is kept while the
 * request is unanswered, so that a later confirmation can read the localization back and compare
 * it with what was sent. Both coroutines may outlive the entity, so they hold the app and
 * repository themselves and check that the entity still exists before touching its fields.
 */
#include "app_story_description.h"

#include "asc_request_provider.h"
#include "asc_requests.h"
#include "read_back_pass.h"
#include "service_errors.h"
#include "statistics_log.h"
#include "trim_to_graphemes.h"
#include "validation_rules.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace tessaro {

namespace {

// Length as the limits below measure it: surrounding whitespace is left out, so "  Hi  " counts as
// 2. The validators and their messages share this number.
qint64 count(const QString &text)
{
    return vantro::graphemeCount(text.trimmed());
}

} // namespace

// Bounds on the trimmed count: 0 is reported as missing, 1 to 9 as too short, 10 to 4000 as valid,
// 4001 and up as too long. `autoFix` travels with the too-long result and is dropped in the other
// cases.
vantro::ValidationResult descriptionResult(const QString &text, std::function<void()> autoFix)
{
    const qint64 n = count(text);
    if (n == 0)
        return vantro::ValidationResult::required(
            QStringLiteral("App description"),
            QStringLiteral("Users need to understand what your app does before downloading it"));
    // The empty text has already returned, so this branch sees 1 to 9; a count of 9 reads "9/10
    // characters".
    if (n <= 9)
        return vantro::ValidationResult(false, vantro::ValidationSeverity::error,
                                        QStringLiteral("App description too short (%1/10 characters)").arg(n),
                                        QStringLiteral("Expand your description to at least 10 characters"));
    if (n <= 4000)
        return vantro::ValidationResult::validRequired(QStringLiteral("App description (Required)"));
    return vantro::ValidationResult::tooLong(QStringLiteral("App description"), 4000, n, std::move(autoFix));
}

// Unlike the description, an empty text is valid here and gets no message; the upper limit of 4000
// is the sole rule.
vantro::ValidationResult whatsNewResult(const QString &text, std::function<void()> autoFix)
{
    const qint64 n = count(text);
    if (n <= 4000)
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult::tooLong(QStringLiteral("What's new"), 4000, n, std::move(autoFix));
}

// The first rule that matches decides, so a text breaking several gets one message: length first,
// then emptiness, then the separators. The last two are warnings rather than errors.
vantro::ValidationResult keywordsResult(const QString &text, std::function<void()> autoFix)
{
    const QString trimmed = text.trimmed();
    const qint64 n = count(text);
    if (n > 100)
        return vantro::ValidationResult::tooLong(QStringLiteral("Keywords"), 100, n, std::move(autoFix));
    if (n == 0)
        return vantro::ValidationResult::required(
            QStringLiteral("Keywords"), QStringLiteral("Well-chosen keywords help users find your app when searching"));
    // Works on the trimmed text, so "game " passes, while "photo editor" is warned about. A single
    // comma anywhere is enough to pass: "photo editor,game" is taken as one two-word keyword and
    // another.
    if (trimmed.contains(QLatin1Char(' ')) && !trimmed.contains(QLatin1Char(',')))
        return vantro::ValidationResult(false, vantro::ValidationSeverity::warning,
                                        QStringLiteral("Keywords should be comma-separated"),
                                        QStringLiteral("Use commas to separate keywords (e.g., 'game,puzzle,fun')"));
    // Reached by texts that have a comma or no space, such as "game,puzzle,". Trimming beforehand
    // means "game, " is caught as well.
    if (trimmed.endsWith(QLatin1Char(',')))
        return vantro::ValidationResult(false, vantro::ValidationSeverity::warning,
                                        QStringLiteral("Remove trailing comma from keywords"),
                                        QStringLiteral("Delete the comma at the end"));
    return vantro::ValidationResult::validRequired(QStringLiteral("Keywords (Required)"));
}

// Optional text: a count of 0 yields a hint with suggestions instead of the required-field result,
// 1 to 170 is valid, and 171 and up is too long.
vantro::ValidationResult promotionalTextResult(const QString &text, std::function<void()> autoFix)
{
    const qint64 n = count(text);
    if (n > 170)
        return vantro::ValidationResult::tooLong(QStringLiteral("Promotional text"), 170, n, std::move(autoFix));
    if (n == 0)
        return vantro::ValidationResult::missingOptional(
            QStringLiteral("Promotional text"),
            QStringLiteral("Promotional text appears above your description and can be updated anytime"),
            {QStringLiteral("Highlight special offers"), QStringLiteral("Mention new features"),
             QStringLiteral("Create urgency")});
    return vantro::ValidationResult::valid();
}

std::optional<AppStore::AppStoreVersionLocalization> currentVersionLocalization(const AppStore::App &app)
{
    return app.currentVersionLocalization();
}

// Applies `change` to the localization with this id in each version object the app model holds, so
// that copies of the same version stay in step. An id found nowhere changes nothing.
void storeVersionLocalization(const AppStore::App &app, const QString &localizationId,
                              const std::function<void(AppStore::AppStoreVersionLocalization &)> &change)
{
    // The selected version is appended because it may be an object of its own outside the list.
    // When it is the same object as a list entry, `change` runs on it twice, so `change` must give
    // the same result when repeated, as plain assignments do.
    for (const AppStore::AppStoreVersionPtr &version : app.versions() + QList{app.selectedVersion()}) {
        if (!version)
            continue;
        // A local copy of the list: edits to it reach the version through the setter below, which
        // is called just where the id was found.
        QList<AppStore::AppStoreVersionLocalization> localizations = version->appStoreVersionLocalizations();
        bool found = false;
        for (AppStore::AppStoreVersionLocalization &localization : localizations) {
            if (localization.appStoreVersionLocalizationId == localizationId) {
                change(localization);
                found = true;
            }
        }
        if (found)
            version->setAppStoreVersionLocalizations(localizations);
    }
}

MissingLocalizationError::MissingLocalizationError(const QString &language)
    : std::runtime_error(QStringLiteral("Nothing was saved: the version has no store texts for %1. Add the language "
                                        "to the version first.")
                             .arg(language)
                             .toStdString())
{
}

// Does not return: each path ends in a throw. saveChanges() relies on that, as it dereferences the
// missing localization right after this call. The error tells a language still waiting to be added
// from one the version simply lacks.
void throwWithoutStoreTexts(const AppStore::AppPtr &app, const QString &language)
{
    if (app && app->pendingLanguageCopy(language)) {
        // The error carries a callback that may be called much later, so it holds the app weakly
        // and does not keep the model alive.
        const std::weak_ptr<AppStore::App> weak = app;
        throw LanguageNotAddedError(
            language,
            LanguageNotAddedError::saveLanguagesFirst(
                localeDisplayName(language), QCoreApplication::translate("AppStoryDescription", "the texts")),
            [weak, language] {
                // Looked up afresh at each call, so the answer follows the model: for "fr-FR" it
                // is true until the current version has a localization with that locale, then
                // false. With the app or its current version gone it stays true.
                const AppStore::AppPtr held = weak.lock();
                const AppStore::AppStoreVersionPtr version = held ? held->currentVersion() : nullptr;
                if (!version)
                    return true;
                const QList<AppStore::AppStoreVersionLocalization> localizations =
                    version->appStoreVersionLocalizations();
                return std::none_of(localizations.cbegin(), localizations.cend(),
                                    [&](const auto &localization) { return localization.locale == language; });
            });
    }
    throw MissingLocalizationError(language);
}

// Each field's validator hands its own field and limit to the trimming fix, so the limit appears
// both here and in the validating function: 4000, 4000, 100 and 170. Changing one means changing
// the other.
AppStoryDescription::AppStoryDescription(AppStore::AppPtr app,
                                         std::unique_ptr<AppStoryDescriptionRepository> repository)
    : description(this, QStringLiteral("_description"), QString(), {[this](const QString &v) {
                      return descriptionResult(v, vantro::trimToGraphemes(&description, 4000));
                  }})
    , whatsNew(this, QStringLiteral("_whatsNew"), QString(),
               {[this](const QString &v) { return whatsNewResult(v, vantro::trimToGraphemes(&whatsNew, 4000)); }})
    , keywords(this, QStringLiteral("_keywords"), QString(),
               {[this](const QString &v) { return keywordsResult(v, vantro::trimToGraphemes(&keywords, 100)); }})
    , promotionalText(this, QStringLiteral("_promotionalText"), QString(), {[this](const QString &v) {
                          return promotionalTextResult(v, vantro::trimToGraphemes(&promotionalText, 170));
                      }})
    , m_app(std::move(app))
    , m_repository(std::move(repository))
{
    using Text = std::optional<QString> AppStore::AppStoreVersionLocalization::*;
    using Copied = std::optional<QString> LocalizationContent::*;
    // Ties a tracked field to the member holding its text in a stored localization and to the one
    // in a pending language copy, so one loop can bind all four fields.
    struct Binding {
        vantro::Tracked<QString> *field;
        Text text;
        Copied copied;
    };
    for (const Binding &binding :
         {Binding{&description, &AppStore::AppStoreVersionLocalization::description, &LocalizationContent::description},
          Binding{&whatsNew, &AppStore::AppStoreVersionLocalization::whatsNew, &LocalizationContent::whatsNew},
          Binding{&keywords, &AppStore::AppStoreVersionLocalization::keywords, &LocalizationContent::keywords},
          Binding{&promotionalText, &AppStore::AppStoreVersionLocalization::promotionalText,
                  &LocalizationContent::promotionalText}}) {
        // Copied out of the binding so the lambdas capture plain member pointers by value and do
        // not refer to the temporary list, which ends with the loop.
        const Text member = binding.text;
        const Copied copied = binding.copied;
        bindToShownLanguage(
            *binding.field,
            [member](const AppStore::App &shown) -> std::optional<QString> {
                // Two kinds of absence are kept apart: no localization for the language gives no
                // value at all, while a localization whose text is unset gives an empty string.
                const auto localization = shown.currentVersionLocalization();
                return localization ? std::optional((*localization.*member).value_or(QString())) : std::nullopt;
            },
            [copied](const LocalizationContent &copy) -> std::optional<QString> {
                // A pending copy exists whenever this is called, so an unset text becomes an empty
                // string and the result is never absent.
                return (copy.*copied).value_or(QString());
            });
    }
    observeLanguageChanges(this);
}

bool AppStoryDescription::hasUnsavedChanges() const
{
    return description.hasChanged() || whatsNew.hasChanged() || keywords.hasChanged() || promotionalText.hasChanged();
}

// Lists the edited fields in a fixed order, for example "description, keywords"; with no edits it
// falls back to a general name, so the result is not empty.
QString AppStoryDescription::changeDescription() const
{
    QStringList changed;
    if (description.hasChanged())
        changed.append(QStringLiteral("description"));
    if (whatsNew.hasChanged())
        changed.append(QStringLiteral("what's new"));
    if (keywords.hasChanged())
        changed.append(QStringLiteral("keywords"));
    if (promotionalText.hasChanged())
        changed.append(QStringLiteral("promotional text"));
    return changed.isEmpty() ? QStringLiteral("app story description") : changed.join(QStringLiteral(", "));
}

vantro::ValidationResult AppStoryDescription::validationResult() const
{
    return vantro::ValidationResult::combine({description.validationResult(), whatsNew.validationResult(),
                                              keywords.validationResult(), promotionalText.validationResult()});
}

void AppStoryDescription::loadData()
{
    // Every field is a text of the language shown, loaded by the base.
}

void AppStoryDescription::discardChanges()
{
    description.discardChanges();
    whatsNew.discardChanges();
    keywords.discardChanges();
    promotionalText.discardChanges();
}

// The fields are read before the request is sent and not again for its contents, so typing during
// the wait does not alter what is sent or written to the model. A failed request throws out of
// here with the model untouched and the fields unsettled.
QCoro::Task<void> AppStoryDescription::saveChanges()
{
    // The entity may be destroyed while the request is under way. This pointer then turns null,
    // and the local copies of the app and repository let the rest run without it.
    const QPointer<AppStoryDescription> self(this);
    const AppStore::AppPtr app = m_app;
    const auto localization = app->currentVersionLocalization();
    AppStoryDescriptionChanges changes;
    // Taken before the first suspension, as the language shown can change during the wait.
    changes.language = currentStoreLanguage(*app);
    if (!localization)
        throwWithoutStoreTexts(app, changes.language);
    changes.description = description.wrappedValue();
    changes.whatsNew = whatsNew.wrappedValue();
    changes.keywords = keywords.wrappedValue();
    changes.promotionalText = promotionalText.wrappedValue();
    changes.descriptionChanged = description.hasChanged();
    changes.whatsNewChanged = whatsNew.hasChanged();
    changes.keywordsChanged = keywords.hasChanged();
    changes.promotionalTextChanged = promotionalText.hasChanged();
    const QString localizationId = localization->appStoreVersionLocalizationId;
    const std::shared_ptr<AppStoryDescriptionRepository> repository = m_repository;

    // Recorded before the request so it survives an exception from it; confirmUnansweredSave()
    // starts from this record. It keeps the version and localization ids too, because the model
    // may point elsewhere by then.
    m_unanswered = SentSave{changes, app->currentVersion() ? app->currentVersion()->id() : QString(), localizationId};
    co_await repository->update(localizationId, changes);

    // Done before the check on the entity: the service has accepted the texts, so the model must
    // show them even if the entity is gone. Unsent texts are skipped, as the model may hold newer
    // values for them.
    storeVersionLocalization(*app, localizationId, [&changes](AppStore::AppStoreVersionLocalization &stored) {
        if (changes.descriptionChanged)
            stored.description = changes.description;
        if (changes.keywordsChanged)
            stored.keywords = changes.keywords;
        if (changes.promotionalTextChanged)
            stored.promotionalText = changes.promotionalText;
        if (changes.whatsNewChanged)
            stored.whatsNew = changes.whatsNew;
    });
    // From here on members are used, which is allowed just while the entity exists.
    if (!self)
        co_return;
    m_unanswered.reset();
    // Settled with the value that was sent, not with what the field holds now, since the user may
    // have typed on during the request.
    kit::settleAnswered(description, kit::sentIf(changes.descriptionChanged, changes.description));
    kit::settleAnswered(whatsNew, kit::sentIf(changes.whatsNewChanged, changes.whatsNew));
    kit::settleAnswered(keywords, kit::sentIf(changes.keywordsChanged, changes.keywords));
    kit::settleAnswered(promotionalText, kit::sentIf(changes.promotionalTextChanged, changes.promotionalText));
}

// Finds out what became of a save whose request got no answer, by reading the localization back
// and comparing it field by field. If the reading throws, the sent record is still in place, so
// the confirmation can be tried again.
QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> AppStoryDescription::confirmUnansweredSave()
{
    const QPointer<AppStoryDescription> self(this);
    // A copy of its own, because the member is reset below and may vanish with the entity, while
    // `changes` further down still refers into this one.
    const std::optional<SentSave> sent = m_unanswered;
    const std::shared_ptr<AppStoryDescriptionRepository> repository = m_repository;
    const AppStore::AppPtr app = m_app;
    std::optional<AppStore::AppStoreVersionLocalization> held;
    if (sent) {
        QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> reading =
            repository->stored(sent->appStoreVersionId, sent->localizationId);
        held = co_await std::move(reading);
    }
    if (held) {
        // The model shows what the service holds, whichever of the texts arrived.
        storeVersionLocalization(*app, sent->localizationId, [&held](AppStore::AppStoreVersionLocalization &model) {
            model.description = held->description;
            model.keywords = held->keywords;
            model.promotionalText = held->promotionalText;
            model.whatsNew = held->whatsNew;
        });
    }
    Confirmation result;
    if (!self)
        co_return result;
    m_unanswered.reset();
    const auto current = app->currentVersionLocalization();
    // The ids must match because settling writes to the fields shown now. If a save for French
    // went unanswered and German is on screen, comparing would judge German edits by French texts.
    // The model has already been updated for French above.
    if (!held || !current || current->appStoreVersionLocalizationId != sent->localizationId) {
        // Nothing sent, nothing to compare with, or the fields show another
        // language by now: every edit stays.
        for (const vantro::Tracked<QString> *field : {&description, &whatsNew, &keywords, &promotionalText})
            result.pending += field->hasChanged() ? 1 : 0;
        co_return result;
    }
    // Exact comparison, so a difference of one trailing space counts as different. A null and an
    // empty QString compare equal, so a text cleared by the save matches one the service holds as
    // unset.
    const auto same = [](const QString &stored, const QString &value) { return stored == value; };
    const AppStoryDescriptionChanges &changes = sent->changes;
    result.settle(description, kit::sentIf(changes.descriptionChanged, changes.description),
                  std::optional(held->description.value_or(QString())), same);
    result.settle(whatsNew, kit::sentIf(changes.whatsNewChanged, changes.whatsNew),
                  std::optional(held->whatsNew.value_or(QString())), same);
    result.settle(keywords, kit::sentIf(changes.keywordsChanged, changes.keywords),
                  std::optional(held->keywords.value_or(QString())), same);
    result.settle(promotionalText, kit::sentIf(changes.promotionalTextChanged, changes.promotionalText),
                  std::optional(held->promotionalText.value_or(QString())), same);
    co_return result;
}

// Finds one localization among all those of the version. The parameters are taken by value so that
// the coroutine owns them across its suspension.
QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>>
readVersionLocalization(std::shared_ptr<AscRequestProvider> provider, QString appStoreVersionId,
                        QString localizationId)
{
    // The store texts and the support addresses read back the same resource: one reading serves both.
    QCoro::Task<QList<asc::AppStoreVersionLocalization>> reading =
        ReadBackPass::versionLocalizations(provider, appStoreVersionId);
    const QList<asc::AppStoreVersionLocalization> localizations = co_await std::move(reading);
    for (const asc::AppStoreVersionLocalization &resource : localizations) {
        if (resource.id != localizationId)
            continue;
        // The texts as held, not parsed: they are compared with the texts sent.
        AppStore::AppStoreVersionLocalization localization;
        localization.appStoreVersionLocalizationId = resource.id;
        // A resource without attributes still counts as found, but has just its id, and its texts
        // then read as unset.
        if (const auto &attributes = resource.attributes) {
            localization.description = attributes->description;
            localization.locale = attributes->locale;
            localization.keywords = attributes->keywords;
            localization.marketingURL = attributes->marketingUrl;
            localization.promotionalText = attributes->promotionalText;
            localization.supportURL = attributes->supportUrl;
            localization.whatsNew = attributes->whatsNew;
        }
        co_return localization;
    }
    // The id is not among the version's localizations. confirmUnansweredSave() then leaves the
    // model alone and counts the edits as pending.
    co_return std::nullopt;
}

QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> AppStoryDescriptionRepository::stored(QString,
                                                                                                       QString)
{
    // The co_return after the throw is never reached, but it makes this function a coroutine: the
    // exception is thus delivered where the task is awaited, not at the call.
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>>
AppStoreConnectAppStoryDescriptionRepository::stored(QString appStoreVersionId, QString localizationId)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote() << QStringLiteral("Reading back the store texts of %1").arg(localizationId);
    QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> reading =
        readVersionLocalization(provider, appStoreVersionId, localizationId);
    co_return co_await std::move(reading);
}

AppStoreConnectAppStoryDescriptionRepository::AppStoreConnectAppStoryDescriptionRepository(
    std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

// Sends one update request for the localization and completes when the provider has answered; a
// failure passes to the caller as an exception. The changes come by value, so the caller's copy
// need not outlive the wait.
QCoro::Task<void> AppStoreConnectAppStoryDescriptionRepository::update(QString localizationId,
                                                                       AppStoryDescriptionChanges changes)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote() << QStringLiteral("📝 Updating store texts");
    qCInfo(lcStatistics).noquote() << QStringLiteral("AppStoreVersionId: %1").arg(localizationId);
    qCInfo(lcStatistics).noquote() << QStringLiteral("Current language: %1").arg(changes.language);
    if (changes.descriptionChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Description changed: %1").arg(changes.description);
    if (changes.whatsNewChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("What's new changed: %1").arg(changes.whatsNew);
    if (changes.keywordsChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Keywords changed: %1").arg(changes.keywords);
    if (changes.promotionalTextChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Promotional text changed: %1").arg(changes.promotionalText);
    asc::UpdateAppStoreVersionLocalization request;
    request.id = localizationId;
    // Only what was edited: the service merges the write, and a text sent
    // unchanged would overwrite one saved elsewhere since (or not yet
    // applied from an earlier save). App Store Connect also refuses what's
    // new on a first version, which has none to send anyway.
    request.description = kit::sentIf(changes.descriptionChanged, changes.description);
    request.keywords = kit::sentIf(changes.keywordsChanged, changes.keywords);
    request.promotionalText = kit::sentIf(changes.promotionalTextChanged, changes.promotionalText);
    request.whatsNew = kit::sentIf(changes.whatsNewChanged, changes.whatsNew);
    co_await provider->send(request);
}

// Sends nothing and ignores its arguments: it succeeds after half a second, so a caller goes
// through the same suspended state as with a real request.
QCoro::Task<void> MockAppStoryDescriptionRepository::update(QString, AppStoryDescriptionChanges)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
}

} // namespace tessaro
