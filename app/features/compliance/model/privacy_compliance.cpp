#include "privacy_compliance.h"

#include "age_rating_values.h"
#include "app_store_app.h"
#include "privacy_compliance_error.h"
#include "privacy_compliance_repository.h"
#include "statistics_log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace tessaro::compliance {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PrivacyCompliance)
};

bool hasWebScheme(const QString &trimmed)
{
    const QString lower = trimmed.toLower();
    return lower.startsWith(u"http://") || lower.startsWith(u"https://");
}

const QString kAgeRatingReason = QStringLiteral("App Store requires age rating classification for all apps");

} // namespace

vantro::ValidationResult privacyPolicyUrlRule(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return vantro::ValidationResult::required(
            QStringLiteral("Privacy Policy URL"),
            QStringLiteral("App Store requires a privacy policy URL for all apps"));
    if (hasWebScheme(trimmed))
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult::invalidFormat(QStringLiteral("Privacy Policy URL"),
                                                   QStringLiteral("https://example.com/privacy"));
}

vantro::ValidationResult privacyChoicesUrlRule(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        const vantro::ActionGuidance::Action action{
            QStringLiteral("Add Privacy Choices URL"),
            QStringLiteral("Provide a URL where users can manage their privacy preferences"),
            vantro::ActionGuidance::Action::ActionType::manual(
                {QStringLiteral("Create a privacy choices page on your website"),
                 QStringLiteral("Include options for users to control data collection"),
                 QStringLiteral("Add the URL to this field")})};
        return vantro::ValidationResult::opportunity(
            QStringLiteral("Consider adding a Privacy Choices URL"),
            QStringLiteral("Helps users understand and control their privacy choices"), action);
    }
    if (hasWebScheme(trimmed))
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult::invalidFormat(QStringLiteral("Privacy Choices URL"),
                                                   QStringLiteral("https://example.com/privacy-choices"));
}

vantro::ValidationResult ageRatingDeclarationRule(const AgeRatingDeclaration &declaration)
{
    if (PrivacyCompliance::isDeclarationNotSet(declaration))
        return vantro::ValidationResult::required(privacyCompliancePartName(PrivacyCompliancePart::ageRating),
                                                  kAgeRatingReason);
    return vantro::ValidationResult::valid();
}

vantro::ValidationResult appStoreAgeRatingRule(const QString &rating)
{
    if (rating == AppStoreAgeRating::unrated)
        return vantro::ValidationResult::required(privacyCompliancePartName(PrivacyCompliancePart::ageRating),
                                                  kAgeRatingReason);
    return vantro::ValidationResult::valid();
}

vantro::ValidationResult contentRightsDeclarationRule(const std::optional<ContentRightsDeclaration> &declaration)
{
    if (!declaration)
        return vantro::ValidationResult::required(
            privacyCompliancePartName(PrivacyCompliancePart::contentRights),
            QStringLiteral("App Store Connect accepts a submission only once the app declares whether it uses "
                           "third-party content"));
    return vantro::ValidationResult::valid();
}

bool PrivacyCompliance::isDeclarationNotSet(const AgeRatingDeclaration &declaration)
{
    // Compared by answers only: every placeholder has an id of its own.
    return declaration.attributes == AgeRatingDeclaration::empty().attributes;
}

PrivacyCompliance::PrivacyCompliance(std::shared_ptr<AppStore::App> app,
                                     std::shared_ptr<PrivacyComplianceRepository> repository, QObject *parent)
    : vantro::TrackableEntity(parent)
    , privacyPolicyURL(this, QStringLiteral("privacyPolicyURL"))
    , privacyChoicesURL(this, QStringLiteral("privacyChoicesURL"))
    , ageRatingDeclaration(this, QStringLiteral("ageRatingDeclaration"), AgeRatingDeclaration::empty(),
                           {ageRatingDeclarationRule})
    , appStoreAgeRating(this, QStringLiteral("appStoreAgeRating"), AppStoreAgeRating::fourPlus, {appStoreAgeRatingRule})
    , contentRightsDeclaration(this, QStringLiteral("contentRightsDeclaration"), std::nullopt,
                               {contentRightsDeclarationRule})
    , m_entityId(QStringLiteral("privacy_compliance_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_entityName(tr("Privacy & Compliance"))
    , m_app(std::move(app))
    , m_repository(std::move(repository))
{
    // In a language App Store Connect holds no app information for, the URLs
    // cannot be edited: a rule about them there would block everything else
    // and count against a submission while nothing can be done about it.
    privacyPolicyURL.addValidation([this](const QString &text) {
        return m_urlsAvailable ? privacyPolicyUrlRule(text) : vantro::ValidationResult::valid();
    });
    privacyChoicesURL.addValidation([this](const QString &text) {
        return m_urlsAvailable ? privacyChoicesUrlRule(text) : vantro::ValidationResult::valid();
    });
    // The rating is what App Store Connect gives the answers: readiness
    // counts the answers, not the rating beside them.
    appStoreAgeRating.markDerived();
    bindToShownLanguage(
        privacyPolicyURL,
        [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            return localization ? std::optional(localization->privacyPolicyUrl.value_or(QString())) : std::nullopt;
        },
        [](const LocalizationContent &copy) -> std::optional<QString> {
            return copy.privacyPolicyURL.value_or(QString());
        });
    bindToShownLanguage(
        privacyChoicesURL,
        [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            return localization ? std::optional(localization->privacyChoicesUrl.value_or(QString())) : std::nullopt;
        },
        [](const LocalizationContent &copy) -> std::optional<QString> {
            return copy.privacyChoicesURL.value_or(QString());
        });
    loadData();
    observeLanguageChanges(this);
}

PrivacyCompliance::~PrivacyCompliance() = default;

std::shared_ptr<PrivacyCompliance> PrivacyCompliance::mock()
{
    static const std::shared_ptr<PrivacyCompliance> sample = [] {
        auto appInfo = std::make_shared<AppStore::AppInfo>(
            QStringLiteral("mock-app-info"),
            QList<AppStore::AppInfoLocalization>{{QStringLiteral("mock-app-info-en-US"), QStringLiteral("Sample App"),
                                                  QString(), QStringLiteral("en-US"),
                                                  QStringLiteral("https://example.com/privacy"), std::nullopt}},
            QStringLiteral("en-US"), std::nullopt, std::nullopt, std::nullopt, AppStoreAgeRating::fourPlus);
        auto app = std::make_shared<AppStore::App>(QStringLiteral("mock-app"), QStringLiteral("Sample App"),
                                                   QStringLiteral("com.example.sample"), QStringLiteral("SAMPLE"),
                                                   QStringLiteral("en-US"),
                                                   ContentRightsDeclaration::DoesNotUseThirdPartyContent, appInfo);
        return std::make_shared<PrivacyCompliance>(app, std::make_shared<MockPrivacyComplianceRepository>());
    }();
    return sample;
}

bool PrivacyCompliance::hasUnsavedChanges() const
{
    return privacyPolicyURL.hasChanged() || privacyChoicesURL.hasChanged() || ageRatingDeclaration.hasChanged() ||
           appStoreAgeRating.hasChanged() || contentRightsDeclaration.hasChanged();
}

QString PrivacyCompliance::changeDescription() const
{
    // Named as the section names them, as every other section's summary
    // names its fields; the parts by the names a save that stops tells.
    QStringList changes;
    if (privacyPolicyURL.hasChanged())
        changes.append(QCoreApplication::translate("PrivacyCompliance", "Privacy Policy URL"));
    if (privacyChoicesURL.hasChanged())
        changes.append(QCoreApplication::translate("PrivacyCompliance", "Privacy Choices URL"));
    if (ageRatingDeclaration.hasChanged() || appStoreAgeRating.hasChanged())
        changes.append(privacyCompliancePartName(PrivacyCompliancePart::ageRating));
    if (contentRightsDeclaration.hasChanged())
        changes.append(privacyCompliancePartName(PrivacyCompliancePart::contentRights));
    return changes.isEmpty() ? entityName() : changes.join(QStringLiteral(", "));
}

vantro::ValidationResult PrivacyCompliance::validationResult() const
{
    return vantro::ValidationResult::combine({privacyPolicyURL.validationResult(), privacyChoicesURL.validationResult(),
                                              ageRatingDeclaration.validationResult(),
                                              appStoreAgeRating.validationResult(),
                                              contentRightsDeclaration.validationResult()});
}

PrivacyComplianceValues PrivacyCompliance::currentValues() const
{
    return {privacyPolicyURL.wrappedValue(), privacyChoicesURL.wrappedValue(), ageRatingDeclaration.wrappedValue(),
            appStoreAgeRating.wrappedValue(), contentRightsDeclaration.wrappedValue()};
}

PrivacyComplianceValues PrivacyCompliance::savedValues() const
{
    return {privacyPolicyURL.originalValue(), privacyChoicesURL.originalValue(), ageRatingDeclaration.originalValue(),
            appStoreAgeRating.originalValue(), contentRightsDeclaration.originalValue()};
}

QString PrivacyCompliance::ageRatingStatusText() const
{
    return isDeclarationNotSet(ageRatingDeclaration.wrappedValue()) ? Tr::tr("Not Set") : Tr::tr("Configured");
}

QString PrivacyCompliance::contentRightsText() const
{
    const std::optional<ContentRightsDeclaration> declaration = contentRightsDeclaration.wrappedValue();
    return declaration ? contentRightsOptionText(*declaration) : Tr::tr("Not declared");
}

void PrivacyCompliance::loadUrls()
{
    const QString language = currentStoreLanguage(*m_app);
    qCDebug(lcStatistics).noquote() << QStringLiteral("📝 Loading Privacy & Compliance for locale: %1").arg(language);
    const bool wasAvailable = m_urlsAvailable;
    const QString previousLanguage = m_urlsLanguage;
    m_urlsLanguage = language;
    // The fields themselves are texts of the language shown: without a
    // localization of it they hold nothing, and the section says why.
    m_urlsAvailable = m_app->currentAppInfoLocalization().has_value();
    if (wasAvailable != m_urlsAvailable) {
        privacyPolicyURL.revalidate();
        privacyChoicesURL.revalidate();
    }
    if (wasAvailable != m_urlsAvailable || previousLanguage != m_urlsLanguage)
        emit urlsLocalizationChanged();
}

void PrivacyCompliance::appInfoLocalizationsChanged()
{
    // The language shown may have app information now (it was just added,
    // or a save created it), or none any longer: its URLs can be edited from
    // here on, or not. The fields follow through the base.
    loadUrls();
}

void PrivacyCompliance::loadData()
{
    loadUrls();
    const AppStore::AppInfoPtr appInfo = m_app->appInfo();
    if (!ageRatingDeclaration.hasChanged() && !appStoreAgeRating.hasChanged()) {
        const std::optional<ApiResource> declaration = appInfo ? appInfo->ageRatingDeclaration() : std::nullopt;
        ageRatingDeclaration.load(declaration ? AgeRatingDeclaration::fromResource(*declaration)
                                              : AgeRatingDeclaration::empty());
        // No rating from the service stays none: the editor computes one only
        // from answers the user gives.
        appStoreAgeRating.load((appInfo ? appInfo->appStoreAgeRating() : std::nullopt).value_or(QString()));
    }
    if (!contentRightsDeclaration.hasChanged())
        contentRightsDeclaration.load(m_app->contentRightsDeclaration());
}

QCoro::Task<void> PrivacyCompliance::saveChanges()
{
    qCDebug(lcStatistics).noquote() << QStringLiteral("📝 Saving changes for Privacy & Compliance");
    const std::shared_ptr<AppStore::App> app = m_app;
    const std::shared_ptr<PrivacyComplianceRepository> repository = m_repository;
    const AppStore::AppInfoPtr appInfo = app->appInfo();
    const PrivacyComplianceValues sent = currentValues();
    const PrivacyComplianceValues saved = savedValues();
    const QString appId = app->id();
    const QString appInfoId = appInfo ? appInfo->appInfoId() : QString();
    const std::optional<QString> localizationId = appInfo ? appInfo->currentLocalizationId() : std::nullopt;
    QPointer<PrivacyCompliance> self(this);

    std::optional<QString> declarationId;
    // Set when the URLs had no store localization to go to: everything else
    // was written and is marked saved below; the URLs stay changed.
    bool urlsRefused = false;
    m_unanswered = SentCompliance{
        sent, saved, appId, appInfoId, appInfo ? appInfo->currentLocale() : std::nullopt, localizationId};
    // The parts App Store Connect answered, as it answered them.
    struct Answered {
        bool urls = false;
        std::optional<QString> declarationId;
        bool contentRights = false;
    };
    const auto answered = std::make_shared<Answered>();
    const PrivacyCompliancePartAnswered tell = [answered](PrivacyCompliancePart part,
                                                          const std::optional<QString> &writtenId) {
        switch (part) {
        case PrivacyCompliancePart::privacyURLs: answered->urls = true; break;
        case PrivacyCompliancePart::ageRating: answered->declarationId = writtenId; break;
        case PrivacyCompliancePart::contentRights: answered->contentRights = true; break;
        }
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QString>> update =
            repository->updatePrivacyCompliance(appId, appInfoId, localizationId, *this, tell);
        declarationId = co_await std::move(update);
    } catch (const PrivacyComplianceError &error) {
        if (error.errorCase() == PrivacyComplianceError::Case::NoStoreLocalization) {
            urlsRefused = true;
            declarationId = error.writtenDeclarationId();
        } else {
            failure = std::current_exception();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The parts written before the failure are stored: they are saved,
        // so that the next Save sends only what is still unsaved.
        if (self) {
            settleSent(sent, saved, answered->urls, answered->declarationId, answered->contentRights, false);
            // A read-back after a request left unanswered judges only what
            // is still unknown: the parts answered are saved already.
            if (m_unanswered)
                m_unanswered->saved = savedValues();
        }
        // A declaration written before the failure was rated anew all the same.
        if (self && answered->declarationId) {
            QCoro::Task<void> reading = readBackAgeRating(repository, appInfoId);
            co_await std::move(reading);
        }
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    m_unanswered.reset();
    settleSent(sent, saved, !urlsRefused, declarationId, true, true);
    if (declarationId) {
        QCoro::Task<void> reading = readBackAgeRating(repository, appInfoId);
        co_await std::move(reading);
    }
    if (urlsRefused)
        throw PrivacyComplianceError(PrivacyComplianceError::Case::NoStoreLocalization);
}

QCoro::Task<void> PrivacyCompliance::readBackAgeRating(std::shared_ptr<PrivacyComplianceRepository> repository,
                                                      QString appInfoId)
{
    // The card shows the new rating, not the one given before.
    QPointer<PrivacyCompliance> self(this);
    std::optional<QString> given;
    bool read = false;
    try {
        QCoro::Task<std::optional<QString>> reading = repository->storedAgeRating(appInfoId);
        given = co_await std::move(reading);
        read = true;
    } catch (const std::exception &error) {
        qCWarning(lcStatistics).noquote() << QStringLiteral("The age rating could not be read after the save: %1")
                                                 .arg(QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    const AppStore::AppInfoPtr shown = m_app->appInfo();
    if (read && shown && shown->appInfoId() == appInfoId)
        shown->setAppStoreAgeRating(given && !given->isEmpty() ? given : std::nullopt);
    if (m_ageRatingUnread != !read) {
        m_ageRatingUnread = !read;
        emit ageRatingUnreadChanged();
    }
}

void PrivacyCompliance::settleSent(const PrivacyComplianceValues &sent, const PrivacyComplianceValues &saved,
                                   bool urlsAnswered, const std::optional<QString> &declarationId,
                                   bool contentRightsAnswered, bool ended)
{
    PrivacyComplianceValues stored = sent;
    if (declarationId) {
        // The declaration went out completed (unanswered questions as
        // "None"/"No") and, for a placeholder, under the real id: the
        // declaration the user is still looking at becomes that one too,
        // unless it was edited meanwhile.
        stored.ageRatingDeclaration.id = *declarationId;
        if (stored.ageRatingDeclaration.attributes)
            stored.ageRatingDeclaration.attributes = stored.ageRatingDeclaration.attributes->completed();
        AgeRatingDeclaration now = ageRatingDeclaration.wrappedValue();
        if (now == sent.ageRatingDeclaration) {
            ageRatingDeclaration.setWrappedValue(stored.ageRatingDeclaration);
        } else if (now.id == sent.ageRatingDeclaration.id) {
            now.id = *declarationId;
            ageRatingDeclaration.setWrappedValue(now);
        }
    }
    // Only what was sent settles: a field that sent nothing may show another
    // language's URL by now, which this save says nothing of. A change that
    // needed no request of its own settles only once the save has ended.
    const bool urlsSettle = urlsAnswered && (stored.privacyPolicyURL != saved.privacyPolicyURL ||
                                             stored.privacyChoicesURL != saved.privacyChoicesURL);
    kit::settleAnswered(privacyPolicyURL, kit::sentIf(urlsAnswered && sent.privacyPolicyURL != saved.privacyPolicyURL,
                                                      stored.privacyPolicyURL));
    kit::settleAnswered(
        privacyChoicesURL,
        kit::sentIf(urlsAnswered && sent.privacyChoicesURL != saved.privacyChoicesURL, stored.privacyChoicesURL));
    kit::settleAnswered(
        ageRatingDeclaration,
        kit::sentIf(declarationId.has_value() || (ended && sent.ageRatingDeclaration != saved.ageRatingDeclaration),
                    stored.ageRatingDeclaration));
    // The rating stands with the answers it was worked out from.
    const bool ratingSettles =
        (ended || declarationId.has_value()) && sent.appStoreAgeRating != saved.appStoreAgeRating;
    kit::settleAnswered(appStoreAgeRating, kit::sentIf(ratingSettles, stored.appStoreAgeRating));
    const bool rightsSettle =
        (ended || contentRightsAnswered) && stored.contentRightsDeclaration != saved.contentRightsDeclaration;
    kit::settleAnswered(contentRightsDeclaration, kit::sentIf(rightsSettle, stored.contentRightsDeclaration));
    writeBack(stored, urlsSettle, declarationId.has_value() || ratingSettles, rightsSettle);
}

namespace {

// The answers of `declaration` that differ from `other`; the 17+ flag is
// never sent, so it is left out.
QList<QString> differingAnswers(const AgeRatingDeclaration &declaration, const AgeRatingDeclaration &other)
{
    if (!declaration.attributes)
        return {};
    QList<QString> names = declaration.attributes->differingFrom(other.attributes.value_or(AgeRatingAttributes{}));
    names.removeAll(QStringLiteral("seventeenPlus"));
    return names;
}

} // namespace

QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> PrivacyCompliance::confirmUnansweredSave()
{
    const QPointer<PrivacyCompliance> self(this);
    const std::optional<SentCompliance> unanswered = m_unanswered;
    const std::shared_ptr<PrivacyComplianceRepository> repository = m_repository;
    std::optional<StoredPrivacyCompliance> held;
    if (unanswered) {
        QCoro::Task<std::optional<StoredPrivacyCompliance>> reading =
            repository->storedPrivacyCompliance(unanswered->appId, unanswered->appInfoId, unanswered->locale);
        held = co_await std::move(reading);
    }
    Confirmation result;
    if (!self)
        co_return result;
    m_unanswered.reset();
    const PrivacyComplianceValues sent = unanswered ? unanswered->sent : PrivacyComplianceValues();
    const PrivacyComplianceValues saved = unanswered ? unanswered->saved : PrivacyComplianceValues();
    const bool read = unanswered && held;
    const AppStore::AppInfoPtr shownInfo = m_app->appInfo();
    // URLs read for the language sent say nothing of another language the
    // fields show by now.
    const bool urlsRead = read && held->hasLocalization && unanswered->localizationId && shownInfo &&
                          shownInfo->appInfoId() == unanswered->appInfoId &&
                          shownInfo->currentLocale() == unanswered->locale;
    const auto heldURL = [](const std::optional<QString> &url) {
        return std::optional<QString>(url.value_or(QString()));
    };
    // The URLs go out trimmed; the field keeps what was typed.
    const auto sameURL = [](const QString &stored, const QString &shown) { return stored == shown.trimmed(); };
    result.settle(privacyPolicyURL, kit::sentIf(sent.privacyPolicyURL != saved.privacyPolicyURL, sent.privacyPolicyURL),
                  urlsRead ? heldURL(held->privacyPolicyURL) : std::nullopt, sameURL);
    result.settle(privacyChoicesURL, kit::sentIf(sent.privacyChoicesURL != saved.privacyChoicesURL, sent.privacyChoicesURL),
                  urlsRead ? heldURL(held->privacyChoicesURL) : std::nullopt, sameURL);

    // Unanswered questions went out as "None"/"No", as the editor shows them.
    AgeRatingDeclaration declaration = sent.ageRatingDeclaration;
    if (declaration.attributes)
        declaration.attributes = declaration.attributes->completed();
    const bool declarationSent = !differingAnswers(sent.ageRatingDeclaration, saved.ageRatingDeclaration).isEmpty();
    const bool declarationArrived = read && held->ageRatingDeclaration && held->ageRatingDeclaration->attributes &&
                                    differingAnswers(declaration, *held->ageRatingDeclaration).isEmpty();
    if (declarationSent && declarationArrived) {
        // A placeholder declaration was written under the id the service lists.
        declaration.id = held->ageRatingDeclaration->id;
        AgeRatingDeclaration now = ageRatingDeclaration.wrappedValue();
        if (now == sent.ageRatingDeclaration) {
            ageRatingDeclaration.setWrappedValue(declaration);
        } else if (now.id == sent.ageRatingDeclaration.id) {
            now.id = declaration.id;
            ageRatingDeclaration.setWrappedValue(now);
        }
    }
    // Two declarations are the same when every answer is, as the shown one goes out.
    const auto sameAnswers = [](const AgeRatingDeclaration &stored, const AgeRatingDeclaration &shown) {
        AgeRatingDeclaration completed = shown;
        if (completed.attributes)
            completed.attributes = completed.attributes->completed();
        return differingAnswers(completed, stored).isEmpty();
    };
    const bool declarationRead = read && held->ageRatingDeclaration && held->ageRatingDeclaration->attributes;
    result.settle(ageRatingDeclaration, kit::sentIf(declarationSent, declaration),
                  declarationRead ? held->ageRatingDeclaration : std::nullopt, sameAnswers);
    // The rating is worked out here from the answers; it stands or falls with
    // them: with the answers held, it is the one shown, else the service's.
    std::optional<QString> heldRating;
    if (declarationRead)
        heldRating = declarationArrived || !declarationSent ? sent.appStoreAgeRating
                                                            : held->appStoreAgeRating.value_or(QString());
    result.settle(appStoreAgeRating, kit::sentIf(sent.appStoreAgeRating != saved.appStoreAgeRating,
                                                 sent.appStoreAgeRating),
                  heldRating);
    // No answer is never sent: the service keeps the one it holds.
    using ContentRights = std::optional<ContentRightsDeclaration>;
    result.settle(contentRightsDeclaration,
                  sent.contentRightsDeclaration && sent.contentRightsDeclaration != saved.contentRightsDeclaration
                      ? std::optional<ContentRights>(sent.contentRightsDeclaration)
                      : std::nullopt,
                  read ? std::optional<ContentRights>(held->contentRightsDeclaration) : std::nullopt);

    if (read) {
        // The model shows what the service holds, whichever of the answers arrived.
        const AppStore::AppInfoPtr appInfo = m_app->appInfo();
        if (appInfo && appInfo->appInfoId() == unanswered->appInfoId) {
            if (held->hasLocalization && unanswered->locale) {
                QList<AppStore::AppInfoLocalization> localizations = appInfo->appInfoLocalizations();
                for (AppStore::AppInfoLocalization &localization : localizations) {
                    if (localization.locale != *unanswered->locale)
                        continue;
                    localization.privacyPolicyUrl = held->privacyPolicyURL;
                    localization.privacyChoicesUrl = held->privacyChoicesURL;
                }
                appInfo->setAppInfoLocalizations(localizations);
            }
            if (held->ageRatingDeclaration)
                appInfo->setAgeRatingDeclaration(held->ageRatingDeclaration->toResource());
            appInfo->setAppStoreAgeRating(held->appStoreAgeRating);
        }
        if (m_app->id() == unanswered->appId)
            m_app->setContentRightsDeclaration(held->contentRightsDeclaration);
    }
    co_return result;
}

void PrivacyCompliance::writeBack(const PrivacyComplianceValues &sent, bool urlsSent, bool declarationSent,
                                  bool contentRightsSent)
{
    const AppStore::AppInfoPtr appInfo = m_app->appInfo();
    if (appInfo && urlsSent) {
        if (const std::optional<QString> id = appInfo->currentLocalizationId()) {
            QList<AppStore::AppInfoLocalization> localizations = appInfo->appInfoLocalizations();
            for (AppStore::AppInfoLocalization &localization : localizations) {
                if (localization.appInfoLocalizationId != *id)
                    continue;
                const QString policy = sent.privacyPolicyURL.trimmed();
                const QString choices = sent.privacyChoicesURL.trimmed();
                localization.privacyPolicyUrl = policy.isEmpty() ? std::nullopt : std::optional(policy);
                localization.privacyChoicesUrl = choices.isEmpty() ? std::nullopt : std::optional(choices);
            }
            appInfo->setAppInfoLocalizations(localizations);
        }
    }
    // The rating is App Store Connect's to give: the one worked out here from
    // the answers is not written into the model as if it had given it.
    if (appInfo && declarationSent)
        appInfo->setAgeRatingDeclaration(sent.ageRatingDeclaration.toResource());
    if (contentRightsSent)
        m_app->setContentRightsDeclaration(sent.contentRightsDeclaration);
}

bool PrivacyCompliance::hasLanguageBoundChanges() const
{
    return privacyPolicyURL.hasChanged() || privacyChoicesURL.hasChanged();
}

void PrivacyCompliance::discardLanguageBoundChanges()
{
    privacyPolicyURL.discardChanges();
    privacyChoicesURL.discardChanges();
    loadUrls();
    settleShownLanguage();
}

void PrivacyCompliance::discardChanges()
{
    privacyPolicyURL.discardChanges();
    privacyChoicesURL.discardChanges();
    ageRatingDeclaration.discardChanges();
    appStoreAgeRating.discardChanges();
    contentRightsDeclaration.discardChanges();
    didDiscard();
}

void PrivacyCompliance::didDiscard()
{
    loadData();
    settleShownLanguage();
}

} // namespace tessaro::compliance
