#include "app_essentials.h"

#include "asc_request_provider.h"
#include "asc_requests.h"
#include "read_back_pass.h"
#include "service_errors.h"
#include "statistics_log.h"
#include "trim_to_graphemes.h"
#include "validation_rules.h"

#include <QPointer>
#include <QUuid>

namespace tessaro {

namespace {

qint64 count(const QString &text)
{
    return vantro::graphemeCount(text.trimmed());
}

vantro::ValidationResult nameRule(const QString &name, std::function<void()> autoFix)
{
    const qint64 n = count(name);
    if (n == 0)
        return vantro::ValidationResult::required(
            QStringLiteral("App name"),
            QStringLiteral("App Store requires this information to process your submission"));
    if (n >= 31)
        return vantro::ValidationResult::tooLong(QStringLiteral("App name"), 30, n, std::move(autoFix));
    if (n >= 3)
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult::missingOptional(
        QStringLiteral("descriptive app name"),
        QStringLiteral("Longer names (5-15 characters) perform better in App Store search"),
        {QStringLiteral("Think about what your app does"),
         QStringLiteral("Add descriptive words that users might search for"),
         QStringLiteral("Keep it memorable and easy to type")});
}

vantro::ValidationResult subtitleRule(const QString &subtitle, std::function<void()> autoFix)
{
    const qint64 n = count(subtitle);
    if (n >= 31)
        return vantro::ValidationResult::tooLong(QStringLiteral("Subtitle"), 30, n, std::move(autoFix));
    if (n > 0)
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult::opportunity(
        QStringLiteral("Add subtitle to boost discovery"),
        QStringLiteral("Apps with subtitles average 30% more downloads from search"),
        {QStringLiteral("Add subtitle"), QStringLiteral("Create a compelling subtitle to help users find your app"),
         vantro::ActionGuidance::Action::ActionType::manual(
             {QStringLiteral("Describe your app's main benefit in 3-5 words"),
              QStringLiteral("Use keywords people search for"), QStringLiteral("Keep it under 30 characters"),
              QStringLiteral("Make it complement your app name")})});
}

// Why the name and subtitle typed for `locale` stay typed: the language is
// not added to the app yet. True only until the app holds its information.
LanguageNotAddedError languageNotAdded(const AppStore::AppPtr &app, const QString &locale, bool categoriesSaved)
{
    QString message = LanguageNotAddedError::saveLanguagesFirst(localeDisplayName(locale),
                                                                AppEssentials::tr("the name and subtitle"));
    if (categoriesSaved)
        message += u' ' + AppEssentials::tr("The categories are saved.");
    const std::weak_ptr<AppStore::App> weak = app;
    return LanguageNotAddedError(locale, message, [weak, locale] {
        const AppStore::AppPtr held = weak.lock();
        return !held || !held->appInfo() || !held->appInfo()->localization(locale);
    });
}

} // namespace

vantro::ValidationResult appNameResult(const QString &name)
{
    return nameRule(name, {});
}

vantro::ValidationResult subtitleResult(const QString &subtitle)
{
    return subtitleRule(subtitle, {});
}

vantro::ValidationResult primaryCategoryResult(const AppCategory &category)
{
    if (category == AppCategoryRegistry::emptyCategory())
        return vantro::ValidationResult::required(
            QStringLiteral("Primary category"),
            QStringLiteral("App Store requires a primary category to classify your app for users"));
    return vantro::ValidationResult::valid();
}

vantro::ValidationResult secondaryCategoryResult(const AppCategory &category)
{
    if (category == AppCategoryRegistry::emptyCategory())
        return vantro::ValidationResult::opportunity(
            QStringLiteral("Consider adding a secondary category"),
            QStringLiteral("Apps with secondary categories get 15% more visibility in App Store browse"),
            {QStringLiteral("Browse categories"), QStringLiteral("Pick a complementary category for broader discovery"),
             vantro::ActionGuidance::Action::ActionType::manual(
                 {QStringLiteral("Think about other ways users might find your app"),
                  QStringLiteral("Choose a category that complements your primary"),
                  QStringLiteral("Avoid selecting the same as primary category"),
                  QStringLiteral("Consider user behavior and search patterns")})});
    return vantro::ValidationResult::valid();
}

vantro::ValidationResult secondaryCategoryResult(const AppCategory &category, const AppCategory &primary)
{
    if (!category.isEmpty() && category.apiID == primary.apiID)
        return vantro::ValidationResult(false, vantro::ValidationSeverity::error,
                                        QStringLiteral("Secondary category must differ from the primary category"),
                                        QStringLiteral("Choose another secondary category"));
    return secondaryCategoryResult(category);
}

AppEssentials::AppEssentials(AppStore::AppPtr app, std::unique_ptr<AppEssentialsRepository> repository)
    : appName(this, QStringLiteral("_appName"), QString(),
              {[this](const QString &value) {
                  return nameToJudge() ? nameRule(value, vantro::trimToGraphemes(&appName, 30))
                                       : vantro::ValidationResult::valid();
              }})
    , subtitle(this, QStringLiteral("_subtitle"), QString(),
               {[this](const QString &value) { return subtitleRule(value, vantro::trimToGraphemes(&subtitle, 30)); }})
    , primaryCategory(this, QStringLiteral("_primaryCategory"), AppCategoryRegistry::emptyCategory(),
                      {primaryCategoryResult})
    , secondaryCategory(
          this, QStringLiteral("_secondaryCategory"), AppCategoryRegistry::emptyCategory(),
          {[this](const AppCategory &value) { return secondaryCategoryResult(value, primaryCategory.wrappedValue()); }})
    , m_entityId(QStringLiteral("app_essentials_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_app(std::move(app))
    , m_repository(std::move(repository))
{
    // The secondary rule reads the primary value: judge it again when that moves.
    connect(&primaryCategory, &vantro::TrackedBase::valueChanged, this, [this] { secondaryCategory.revalidate(); });
    // A subtitle typed where no name is stored asks for the name.
    connect(&subtitle, &vantro::TrackedBase::valueChanged, this, [this] {
        if (!m_textsHeld && !appName.hasChanged())
            appName.revalidate();
    });
    bindToShownLanguage(
        appName,
        [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            if (localization && !localization->appName.isEmpty())
                return localization->appName;
            // The app's own name is its primary language's.
            if (shown.shownLanguage() == shown.primaryLanguage())
                return shown.name();
            return localization ? std::optional(localization->appName) : std::nullopt;
        },
        [](const LocalizationContent &copy) -> std::optional<QString> { return copy.name; });
    bindToShownLanguage(
        subtitle,
        [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            return localization ? std::optional(localization->subtitle) : std::nullopt;
        },
        [](const LocalizationContent &copy) -> std::optional<QString> { return copy.subtitle.value_or(QString()); });
    loadData();
    observeLanguageChanges(this);
}

bool AppEssentials::hasUnsavedChanges() const
{
    return appName.hasChanged() || subtitle.hasChanged() || primaryCategory.hasChanged() ||
           secondaryCategory.hasChanged();
}

QString AppEssentials::changeDescription() const
{
    QStringList changed;
    if (appName.hasChanged())
        changed.append(QStringLiteral("app name"));
    if (subtitle.hasChanged())
        changed.append(QStringLiteral("subtitle"));
    if (primaryCategory.hasChanged())
        changed.append(QStringLiteral("primary category"));
    if (secondaryCategory.hasChanged())
        changed.append(QStringLiteral("secondary category"));
    return changed.isEmpty() ? QStringLiteral("app essentials") : changed.join(QStringLiteral(", "));
}

vantro::ValidationResult AppEssentials::validationResult() const
{
    return vantro::ValidationResult::combine({appName.validationResult(), subtitle.validationResult(),
                                              primaryCategory.validationResult(),
                                              secondaryCategory.validationResult()});
}

bool AppEssentials::holdsShownTexts() const
{
    return m_app->currentAppInfoLocalization() || m_app->shownLanguage() == m_app->primaryLanguage();
}

void AppEssentials::judgeNameAgainIfHeldChanged()
{
    const bool held = holdsShownTexts();
    if (held == m_textsHeld)
        return;
    m_textsHeld = held;
    appName.revalidate();
}

void AppEssentials::appInfoLocalizationsChanged()
{
    judgeNameAgainIfHeldChanged();
}

QList<UnmetRequirement> AppEssentials::unmetSubmissionRequirements() const
{
    // A language App Store Connect holds no name for saves everything else,
    // but is not ready for review.
    if (nameToJudge())
        return {};
    const vantro::ValidationResult name = appNameResult(appName.wrappedValue());
    if (name.isValid())
        return {};
    return {{&appName, name}};
}

void AppEssentials::loadData()
{
    // The language shown may have changed.
    judgeNameAgainIfHeldChanged();
    // The name and subtitle are texts of the language shown, loaded by the base.
    const AppStore::AppInfoPtr info = m_app->appInfo();
    loadUnlessEdited(primaryCategory, AppCategoryRegistry::categoryOrEmpty(
                                          info ? info->primaryCategory().value_or(QString()) : QString()));
    loadUnlessEdited(secondaryCategory, AppCategoryRegistry::categoryOrEmpty(
                                            info ? info->secondaryCategory().value_or(QString()) : QString()));
}

void AppEssentials::discardChanges()
{
    appName.discardChanges();
    subtitle.discardChanges();
    primaryCategory.discardChanges();
    secondaryCategory.discardChanges();
    didDiscard();
}

void AppEssentials::didDiscard()
{
    // What holds no edit, discarded or not, shows what the model holds.
    loadData();
    settleShownLanguage();
}

QCoro::Task<void> AppEssentials::saveChanges()
{
    const QPointer<AppEssentials> self(this);
    AppEssentialsChanges changes;
    changes.appName = appName.wrappedValue();
    changes.subtitle = subtitle.wrappedValue();
    changes.primaryCategory = primaryCategory.wrappedValue();
    changes.secondaryCategory = secondaryCategory.wrappedValue();
    changes.appNameChanged = appName.hasChanged();
    changes.subtitleChanged = subtitle.hasChanged();
    changes.primaryCategoryChanged = primaryCategory.hasChanged();
    changes.secondaryCategoryChanged = secondaryCategory.hasChanged();
    qCDebug(lcStatistics).noquote() << QStringLiteral("📝 Saving changes for App Essentials, categories: %1, %2")
                                           .arg(changes.primaryCategory.displayName,
                                                changes.secondaryCategory.displayName);
    const AppStore::AppInfoPtr info = m_app->appInfo();
    const QString appInfoId = info ? info->appInfoId() : QString();
    const auto shownLocalization = m_app->currentAppInfoLocalization();
    std::optional<QString> localizationId =
        shownLocalization ? std::optional(shownLocalization->appInfoLocalizationId) : std::nullopt;
    const std::shared_ptr<AppEssentialsRepository> repository = m_repository;

    const std::optional<QString> locale = info ? std::optional(m_app->shownLanguage()) : std::nullopt;
    // A language only added in the language editor and not saved is not on
    // App Store Connect: information made for it here would stay there
    // when the addition is discarded, and the language editor would not
    // know it. Its texts are held back before anything is sent; the
    // categories belong to no language and are saved all the same, and the
    // save then tells why the texts stay typed.
    std::optional<QString> heldBack;
    if (changes.textsChanged() && !localizationId && locale && !m_app->currentVersionLocalization()) {
        heldBack = *locale;
        if (!changes.categoriesChanged())
            throw languageNotAdded(m_app, *locale, false);
        changes.appNameChanged = false;
        changes.subtitleChanged = false;
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("⏸️ Holding back the name and subtitle of %1 until it is added").arg(*locale);
    }
    if (changes.textsChanged() && !localizationId && locale) {
        const AppStore::AppStoreVersionPtr version = m_app->currentVersion();
        const LocalizationContent copied = m_app->newLanguageCopy(*locale, version ? version->id() : QString());
        changes.copiedPrivacyPolicyURL = copied.privacyPolicyURL;
        changes.copiedPrivacyChoicesURL = copied.privacyChoicesURL;
    }
    // A creation that got no answer and was not seen since may have arrived
    // by now: look before making it again, which would be refused.
    const auto lookFor = [repository, appInfoId](QString language) {
        return repository->storedTexts(appInfoId, std::move(language));
    };
    const AppStore::AppPtr app = m_app;
    const auto unconfirmed = [app, appInfoId](const QString &language) {
        return app->isAppInfoCreationUnconfirmed(appInfoId, language);
    };
    if (changes.textsChanged() && !localizationId && locale && unconfirmed(*locale)) {
        QCoro::Task<std::optional<StoredAppTexts>> looking = lookFor(*locale);
        const std::optional<StoredAppTexts> arrived = co_await std::move(looking);
        // The record is the app model's: cleared whatever became of this entity.
        if (arrived)
            app->confirmAppInfoCreation(appInfoId, *locale);
        if (!self)
            co_return;
        if (arrived) {
            qCInfo(lcStatistics).noquote()
                << QStringLiteral("✅ The app information of %1 arrived although its answer did not").arg(*locale);
            localizationId = arrived->localizationId;
        }
    }
    // Still unconfirmed here, the earlier creation is not seen yet and this
    // one goes out again; it may meet the earlier one arriving meanwhile.
    const bool earlierUnseen = !localizationId && locale && unconfirmed(*locale);
    m_unanswered = SentSave{changes, m_app->id(), appInfoId, localizationId, locale, heldBack, changes};
    // The parts App Store Connect answered, as it answered them.
    struct Answered {
        bool texts = false;
        bool categories = false;
        std::optional<QString> createdId;
    };
    const auto answered = std::make_shared<Answered>();
    const AppEssentialsPartAnswered tell = [answered](AppEssentialsPart part, const std::optional<QString> &createdId) {
        switch (part) {
        case AppEssentialsPart::texts:
            answered->texts = true;
            answered->createdId = createdId;
            break;
        case AppEssentialsPart::categories: answered->categories = true; break;
        }
    };
    // What of `changes` is still to be answered.
    const auto unanswered = [&changes, answered] {
        return changes.only(!answered->texts, !answered->categories);
    };
    std::optional<QString> created;
    std::exception_ptr failure;
    try {
        created = co_await repository->save(appInfoId, localizationId, locale, changes, tell);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && earlierUnseen && !kit::timedOut(failure) && !answered->texts) {
        // Refused, perhaps as a duplicate of the earlier one landing: only
        // what App Store Connect holds now tells.
        QCoro::Task<std::optional<StoredAppTexts>> looking = lookFor(*locale);
        const std::optional<StoredAppTexts> arrived = co_await std::move(looking);
        if (arrived)
            app->confirmAppInfoCreation(appInfoId, *locale);
        if (self && arrived) {
            localizationId = arrived->localizationId;
            // The parts answered already are not sent again.
            const AppEssentialsChanges rest = unanswered();
            m_unanswered = SentSave{changes, m_app->id(), appInfoId, localizationId, locale, heldBack, rest};
            failure = nullptr;
            try {
                created = co_await repository->save(appInfoId, localizationId, locale, rest, tell);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        // The parts written before the failure are stored: they are saved,
        // so that the next Save sends only what is still unsaved.
        const AppEssentialsChanges stored = changes.only(answered->texts, answered->categories);
        storeInModel(info, stored, answered->createdId ? answered->createdId : localizationId, locale);
        if (locale && answered->texts)
            app->confirmAppInfoCreation(appInfoId, *locale);
        if (self) {
            settleSent(stored);
            // A read-back after a request left unanswered judges only what
            // is still unknown: the parts answered are saved already, and
            // what it reads of them shows what App Store Connect holds since.
            if (m_unanswered)
                m_unanswered->judged = unanswered();
        }
        std::rethrow_exception(failure);
    }
    if (locale && (created || localizationId))
        app->confirmAppInfoCreation(appInfoId, *locale);

    // The store holds the values now, whether or not this entity still exists.
    storeInModel(info, changes, created ? created : localizationId, locale);
    if (!self)
        co_return;
    m_unanswered.reset();
    settleSent(changes);
    if (heldBack)
        throw languageNotAdded(m_app, *heldBack, true);
}

void AppEssentials::settleSent(const AppEssentialsChanges &sent)
{
    // What was sent is saved; an edit typed meanwhile stays a change.
    kit::settleAnswered(appName, kit::sentIf(sent.appNameChanged, sent.appName));
    kit::settleAnswered(subtitle, kit::sentIf(sent.subtitleChanged, sent.subtitle));
    kit::settleAnswered(primaryCategory, kit::sentIf(sent.primaryCategoryChanged, sent.primaryCategory));
    kit::settleAnswered(secondaryCategory, kit::sentIf(sent.secondaryCategoryChanged, sent.secondaryCategory));
}

QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> AppEssentials::confirmUnansweredSave()
{
    const QPointer<AppEssentials> self(this);
    const std::optional<SentSave> sent = m_unanswered;
    const std::shared_ptr<AppEssentialsRepository> repository = m_repository;
    // The record that a creation may still land is the app model's, shared
    // with whoever makes the localization next: it is kept or cleared by
    // what the read-back finds, whatever became of this entity meanwhile.
    const std::shared_ptr<AppStore::App> app = m_app;
    // Both parts are read back whichever request went unanswered: the texts
    // may have answered before the categories ran out of time, and categories
    // never sent simply differ from what the service holds.
    // Both reads are asked at once, so a slow service is waited out once;
    // each is awaited to its end before a failure of either is thrown.
    std::optional<QCoro::Task<std::optional<StoredAppTexts>>> textsReading;
    if (sent && sent->changes.textsChanged() && sent->locale)
        textsReading.emplace(repository->storedTexts(sent->appInfoId, *sent->locale));
    std::optional<QCoro::Task<std::optional<StoredAppCategories>>> categoriesReading;
    if (sent && sent->changes.categoriesChanged() && !sent->appInfoId.isEmpty())
        categoriesReading.emplace(repository->storedCategories(sent->appId, sent->appInfoId));
    std::exception_ptr unread;
    std::optional<StoredAppTexts> stored;
    if (textsReading) {
        // Until it is seen, a creation may land later: the next save looks
        // for it before making it again.
        if (!sent->localizationId)
            app->markAppInfoCreationUnconfirmed(sent->appInfoId, *sent->locale);
        try {
            stored = co_await std::move(*textsReading);
        } catch (...) {
            unread = std::current_exception();
        }
    }
    std::optional<StoredAppCategories> categories;
    if (categoriesReading) {
        try {
            categories = co_await std::move(*categoriesReading);
        } catch (...) {
            if (!unread)
                unread = std::current_exception();
        }
    }
    if (unread)
        std::rethrow_exception(unread);
    const bool textsArrived = sent && stored;
    if (textsArrived && !sent->localizationId && sent->locale)
        app->confirmAppInfoCreation(sent->appInfoId, *sent->locale);
    Confirmation result;
    if (!self)
        co_return result;
    m_unanswered.reset();
    const AppStore::AppInfoPtr info = m_app->appInfo();
    // Texts read for the language sent say nothing of another language the
    // fields show by now.
    const bool textsShown =
        textsArrived && info && info->appInfoId() == sent->appInfoId && info->currentLocale() == sent->locale;
    result.settle(appName, kit::sentIf(sent && sent->judged.appNameChanged, sent ? sent->judged.appName : QString()),
                  textsShown ? std::optional<QString>(stored->appName) : std::nullopt);
    result.settle(subtitle, kit::sentIf(sent && sent->judged.subtitleChanged, sent ? sent->judged.subtitle : QString()),
                  textsShown ? std::optional<QString>(stored->subtitle) : std::nullopt);
    const bool categoriesRead = sent && categories;
    // The category the service holds, as loading shows it; two are the same
    // when the service knows them by the same id.
    const auto heldCategory = [categoriesRead](const std::optional<QString> &id) {
        return categoriesRead ? std::optional(AppCategoryRegistry::categoryOrEmpty(id.value_or(QString())))
                              : std::nullopt;
    };
    const auto sameCategory = [](const AppCategory &held, const AppCategory &shown) {
        return AppCategoryRegistry::apiIdOf(held) == AppCategoryRegistry::apiIdOf(shown);
    };
    result.settle(primaryCategory,
                  kit::sentIf(sent && sent->judged.primaryCategoryChanged,
                               sent ? sent->judged.primaryCategory : AppCategory()),
                  heldCategory(categoriesRead ? categories->primaryCategoryId : std::nullopt), sameCategory);
    result.settle(secondaryCategory,
                  kit::sentIf(sent && sent->judged.secondaryCategoryChanged,
                               sent ? sent->judged.secondaryCategory : AppCategory()),
                  heldCategory(categoriesRead ? categories->secondaryCategoryId : std::nullopt), sameCategory);
    if (textsArrived) {
        // The model shows what the service holds, whichever of the texts arrived.
        AppEssentialsChanges held;
        held.appName = stored->appName;
        held.subtitle = stored->subtitle;
        held.appNameChanged = true;
        held.copiedPrivacyPolicyURL = sent->changes.copiedPrivacyPolicyURL;
        held.copiedPrivacyChoicesURL = sent->changes.copiedPrivacyChoicesURL;
        held.subtitleChanged = true;
        // A localization this save made is known by its language until now.
        const std::optional<QString> heldId =
            sent->localizationId ? sent->localizationId : std::optional(stored->localizationId);
        storeInModel(info, held, heldId, info && info->appInfoId() == sent->appInfoId ? sent->locale : std::nullopt);
    }
    if (categoriesRead && info && info->appInfoId() == sent->appInfoId) {
        info->setPrimaryCategory(categories->primaryCategoryId);
        info->setSecondaryCategory(categories->secondaryCategoryId);
    }
    // The texts were held back whatever the categories did: the save still
    // tells why they stay typed.
    if (sent && sent->heldBack)
        result.failure = std::make_exception_ptr(languageNotAdded(m_app, *sent->heldBack, result.unconfirmed == 0));
    co_return result;
}

void AppEssentials::storeInModel(const AppStore::AppInfoPtr &info, const AppEssentialsChanges &sent,
                                 const std::optional<QString> &localizationId, const std::optional<QString> &locale)
{
    if (!info)
        return;
    if (sent.textsChanged() && localizationId) {
        QList<AppStore::AppInfoLocalization> localizations = info->appInfoLocalizations();
        bool known = false;
        for (AppStore::AppInfoLocalization &localization : localizations) {
            if (localization.appInfoLocalizationId == *localizationId) {
                localization.appName = sent.appName;
                localization.subtitle = sent.subtitle;
                known = true;
            }
        }
        // One the save made joins the app info, so the next save updates it.
        if (!known && locale)
            localizations.append({*localizationId, sent.appName, sent.subtitle, *locale, sent.copiedPrivacyPolicyURL,
                                  sent.copiedPrivacyChoicesURL});
        info->setAppInfoLocalizations(localizations);
    }
    if (sent.primaryCategoryChanged)
        info->setPrimaryCategory(AppCategoryRegistry::apiIdOf(sent.primaryCategory));
    if (sent.secondaryCategoryChanged)
        info->setSecondaryCategory(AppCategoryRegistry::apiIdOf(sent.secondaryCategory));
}

AppStoreConnectAppEssentialsRepository::AppStoreConnectAppEssentialsRepository(
    std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

QString appEssentialsPartName(AppEssentialsPart part)
{
    switch (part) {
    case AppEssentialsPart::texts: return AppEssentials::tr("App Name and Subtitle");
    case AppEssentialsPart::categories: return AppEssentials::tr("Categories");
    }
    return {};
}

QCoro::Task<std::optional<QString>> AppStoreConnectAppEssentialsRepository::save(QString appInfoId,
                                                                                 std::optional<QString> localizationId,
                                                                                 std::optional<QString> locale,
                                                                                 AppEssentialsChanges changes,
                                                                                 AppEssentialsPartAnswered answered)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    // Both refusals come before any request, so nothing is half stored.
    if (changes.textsChanged() && !localizationId && !locale)
        throw InvalidInputError(QStringLiteral(
            "The app name and subtitle cannot be saved: the app has no app information localization for the "
            "current store language"));
    const CategoryWrite categories =
        categoryWrite(kit::sentIf(changes.primaryCategoryChanged, changes.primaryCategory),
                      kit::sentIf(changes.secondaryCategoryChanged, changes.secondaryCategory));

    // The parts this save writes, in the order they go. A localization is
    // made last: made and then lost to a failed category write, it would be
    // made again on the next save, and refused.
    QList<AppEssentialsPart> parts;
    if (changes.textsChanged() && localizationId)
        parts.append(AppEssentialsPart::texts);
    if (!categories.isEmpty())
        parts.append(AppEssentialsPart::categories);
    if (changes.textsChanged() && !localizationId)
        parts.append(AppEssentialsPart::texts);
    // The requests go in turn and the first that fails ends the save: the
    // parts before it are stored, those after it were never sent.
    const auto stoppedAt = [&parts](AppEssentialsPart failed, std::exception_ptr failure) {
        kit::rethrowStoppedAt(std::move(failure), parts, failed, appEssentialsPartName);
    };
    const auto tell = [&answered](AppEssentialsPart part, const std::optional<QString> &createdId) {
        if (answered)
            answered(part, createdId);
    };

    if (changes.textsChanged() && localizationId) {
        asc::UpdateAppInfoLocalization request;
        request.id = *localizationId;
        // Only what changed: the service merges the write, and a text sent
        // unchanged would overwrite one saved since elsewhere.
        request.name = kit::sentIf(changes.appNameChanged, changes.appName);
        request.subtitle = kit::sentIf(changes.subtitleChanged, changes.subtitle);
        std::exception_ptr failure;
        try {
            co_await provider->send(request);
        } catch (const std::exception &error) {
            qCCritical(lcStatistics).noquote()
                << QStringLiteral("❌ Failed to update basic app information for localization: %1")
                       .arg(QString::fromUtf8(error.what()));
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            stoppedAt(AppEssentialsPart::texts, failure);
        qCInfo(lcStatistics).noquote() << QStringLiteral(
            "✅ Successfully updated basic app information for localization");
        tell(AppEssentialsPart::texts, std::nullopt);
    }
    if (!categories.isEmpty()) {
        qCInfo(lcStatistics).noquote() << QStringLiteral("Category IDs: primary %1, secondary %2")
                                              .arg(categories.primaryId.value_or(QStringLiteral("unchanged")),
                                                   categories.secondaryId.value_or(QStringLiteral("unchanged")));
        const asc::UpdateAppInfoCategories request =
            asc::UpdateAppInfoCategories::changing(appInfoId, categories.primaryId, categories.secondaryId);
        std::exception_ptr failure;
        try {
            co_await provider->send(request);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            stoppedAt(AppEssentialsPart::categories, failure);
        tell(AppEssentialsPart::categories, std::nullopt);
    }
    if (!changes.textsChanged() || localizationId)
        co_return std::nullopt;
    asc::CreateAppInfoLocalization request;
    request.appInfoId = appInfoId;
    request.locale = *locale;
    request.name = changes.appName;
    request.subtitle = changes.subtitle.isEmpty() ? std::nullopt : std::optional(changes.subtitle);
    request.privacyPolicyUrl = changes.copiedPrivacyPolicyURL;
    request.privacyChoicesUrl = changes.copiedPrivacyChoicesURL;
    std::optional<asc::CreateAppInfoLocalization::Response> reply;
    std::exception_ptr failure;
    try {
        reply = co_await provider->send(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        stoppedAt(AppEssentialsPart::texts, failure);
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Created the app information localization for %1").arg(*locale);
    tell(AppEssentialsPart::texts, reply->data.id);
    co_return reply->data.id;
}

QCoro::Task<std::optional<StoredAppTexts>> AppEssentialsRepository::storedTexts(QString, QString)
{
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<StoredAppTexts>> AppStoreConnectAppEssentialsRepository::storedTexts(QString appInfoId,
                                                                                               QString locale)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote() << QStringLiteral("Reading back the app name and subtitle for %1").arg(locale);
    const asc::ListAppInfoLocalizationsOfAppInfo request{appInfoId, locale};
    const asc::ListDocument<asc::AppInfoLocalization> reply = co_await provider->send(request);
    for (const asc::AppInfoLocalization &localization : reply.data) {
        if (!localization.attributes || localization.attributes->locale.value_or(QString()) != locale)
            continue;
        co_return StoredAppTexts{localization.attributes->name.value_or(QString()),
                                 localization.attributes->subtitle.value_or(QString()), localization.id};
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<StoredAppCategories>> AppEssentialsRepository::storedCategories(QString, QString)
{
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<StoredAppCategories>>
AppStoreConnectAppEssentialsRepository::storedCategories(QString appId, QString appInfoId)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote() << QStringLiteral("Reading back the categories of app info %1").arg(appInfoId);
    QCoro::Task<asc::ListDocument<asc::AppInfo>> reading = ReadBackPass::appInfos(provider, appId);
    const asc::ListDocument<asc::AppInfo> reply = co_await std::move(reading);
    for (const asc::AppInfo &appInfo : reply.data) {
        if (appInfo.id == appInfoId)
            co_return StoredAppCategories{appInfo.relationships.id(QStringLiteral("primaryCategory")),
                                          appInfo.relationships.id(QStringLiteral("secondaryCategory"))};
    }
    co_return std::nullopt;
}

} // namespace tessaro
