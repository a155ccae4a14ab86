#include "privacy_compliance_repository.h"

#include "age_rating_service.h"
#include "application_info_service.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "console.h"
#include "privacy_compliance.h"
#include "privacy_compliance_error.h"
#include "read_back_pass.h"
#include "service_errors.h"
#include "statistics_log.h"
#include "tracked_save.h"

#include <QCoreApplication>

#include <QCoroTimer>

#include <stdexcept>

#include <chrono>

namespace tessaro::compliance {

namespace {

void logDebug(const QString &line)
{
    qCDebug(lcStatistics).noquote() << line;
}

// The answers a save writes: those that differ from the saved declaration.
// `seventeenPlus` is never sent, so a change of it alone writes nothing.
QList<QString> changedAttributes(const AgeRatingDeclaration &current, const AgeRatingDeclaration &saved)
{
    if (!current.attributes)
        return {};
    QList<QString> names = current.attributes->differingFrom(saved.attributes.value_or(AgeRatingAttributes{}));
    names.removeAll(QStringLiteral("seventeenPlus"));
    return names;
}

} // namespace

AppStoreConnectPrivacyComplianceRepository::AppStoreConnectPrivacyComplianceRepository(
    std::shared_ptr<ApplicationInfoService> apiClient, std::shared_ptr<AscRequestProvider> provider)
    : AppStoreConnectPrivacyComplianceRepository(apiClient,
                                                 std::make_shared<DefaultAppAgeRatingService>(apiClient, provider))
{
    m_provider = std::move(provider);
}

AppStoreConnectPrivacyComplianceRepository::AppStoreConnectPrivacyComplianceRepository(
    std::shared_ptr<ApplicationInfoService> apiClient, std::shared_ptr<AppAgeRatingService> ageRatingService)
    : m_apiClient(std::move(apiClient))
    , m_ageRatingService(std::move(ageRatingService))
{
}

QString privacyCompliancePartName(PrivacyCompliancePart part)
{
    switch (part) {
    case PrivacyCompliancePart::privacyURLs: return QCoreApplication::translate("PrivacyCompliance", "Privacy URLs");
    case PrivacyCompliancePart::ageRating: return QCoreApplication::translate("PrivacyCompliance", "Age Rating");
    case PrivacyCompliancePart::contentRights:
        return QCoreApplication::translate("PrivacyCompliance", "Content Rights");
    }
    return {};
}

QCoro::Task<std::optional<QString>> AppStoreConnectPrivacyComplianceRepository::updatePrivacyCompliance(
    QString appId, QString appInfoId, std::optional<QString> localizationId, const PrivacyCompliance &compliance,
    PrivacyCompliancePartAnswered answered)
{
    const PrivacyComplianceValues current = compliance.currentValues();
    const PrivacyComplianceValues saved = compliance.savedValues();
    logDebug(QStringLiteral("📝 Updating privacy compliance for app %1").arg(appId));

    const bool policyChanged = current.privacyPolicyURL != saved.privacyPolicyURL;
    const bool choicesChanged = current.privacyChoicesURL != saved.privacyChoicesURL;
    // URLs of a language without a store localization have nowhere to go.
    // They are refused, but only after the app-wide answers, which do not
    // depend on the language, have been written: one unplaceable field must
    // not take the age rating and content rights with it.
    const bool urlsUnplaceable = (policyChanged || choicesChanged) && !localizationId;

    QList<QString> answers = changedAttributes(current.ageRatingDeclaration, saved.ageRatingDeclaration);
    const bool rightsChanged =
        current.contentRightsDeclaration && current.contentRightsDeclaration != saved.contentRightsDeclaration;
    // The parts this save writes, in the order they go.
    QList<PrivacyCompliancePart> parts;
    if ((policyChanged || choicesChanged) && !urlsUnplaceable)
        parts.append(PrivacyCompliancePart::privacyURLs);
    if (!answers.isEmpty())
        parts.append(PrivacyCompliancePart::ageRating);
    if (rightsChanged)
        parts.append(PrivacyCompliancePart::contentRights);
    // The requests go in turn and the first that fails ends the save: the
    // parts before it are stored, those after it were never sent, and both
    // are named with the failure.
    const auto stoppedAt = [&parts](PrivacyCompliancePart failed, std::exception_ptr failure) {
        kit::rethrowStoppedAt(std::move(failure), parts, failed, privacyCompliancePartName);
    };
    const auto tell = [&answered](PrivacyCompliancePart part, const std::optional<QString> &declarationId) {
        if (answered)
            answered(part, declarationId);
    };

    // Each request is started into a named task before it is awaited: g++ 12
    // destroys temporaries inside a co_await operand twice.
    if (parts.contains(PrivacyCompliancePart::privacyURLs)) {
        const std::optional<QString> policy =
            policyChanged ? std::optional(current.privacyPolicyURL.trimmed()) : std::nullopt;
        const std::optional<QString> choices =
            choicesChanged ? std::optional(current.privacyChoicesURL.trimmed()) : std::nullopt;
        std::exception_ptr failure;
        try {
            QCoro::Task<void> urls = updatePrivacyURLs(*localizationId, policy, choices);
            co_await std::move(urls);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            stoppedAt(PrivacyCompliancePart::privacyURLs, failure);
        tell(PrivacyCompliancePart::privacyURLs, std::nullopt);
    }

    std::optional<QString> declarationId;
    if (parts.contains(PrivacyCompliancePart::ageRating)) {
        // A declaration with unanswered questions keeps the app from being
        // submitted; the editor shows them as "None"/"No", so those answers
        // go along with the changed ones.
        AgeRatingDeclaration completed = current.ageRatingDeclaration;
        if (completed.attributes) {
            for (const QString &name : completed.attributes->unansweredNames())
                if (!answers.contains(name))
                    answers.append(name);
            completed.attributes = completed.attributes->completed();
        }
        std::exception_ptr failure;
        try {
            QCoro::Task<QString> declaration = updateAgeRatingDeclaration(appInfoId, completed, answers);
            declarationId = co_await std::move(declaration);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            stoppedAt(PrivacyCompliancePart::ageRating, failure);
        tell(PrivacyCompliancePart::ageRating, declarationId);
    }

    // App Store Connect offers no way to withdraw a declaration, and the
    // editor offers none either: only an answer given is sent.
    if (parts.contains(PrivacyCompliancePart::contentRights)) {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> contentRights =
                updateContentRightsDeclaration(appId, *current.contentRightsDeclaration);
            co_await std::move(contentRights);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            stoppedAt(PrivacyCompliancePart::contentRights, failure);
        tell(PrivacyCompliancePart::contentRights, std::nullopt);
    }

    if (urlsUnplaceable) {
        logDebug(QStringLiteral("❌ Privacy URLs not saved: no store localization for the language being edited"));
        throw PrivacyComplianceError(PrivacyComplianceError::Case::NoStoreLocalization, declarationId);
    }
    logDebug(QStringLiteral("✅ Successfully updated privacy compliance"));
    co_return declarationId;
}

QCoro::Task<std::optional<StoredPrivacyCompliance>>
PrivacyComplianceRepository::storedPrivacyCompliance(QString, QString, std::optional<QString>)
{
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PrivacyComplianceRepository::storedAgeRating(QString)
{
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppStoreConnectPrivacyComplianceRepository::storedAgeRating(QString appInfoId)
{
    const std::shared_ptr<AppAgeRatingService> service = m_ageRatingService;
    qCInfo(lcStatistics).noquote() << QStringLiteral("Reading the age rating of app info %1").arg(appInfoId);
    QCoro::Task<std::optional<QString>> reading = service->fetchAgeRatingDeclaration(appInfoId);
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<StoredPrivacyCompliance>>
AppStoreConnectPrivacyComplianceRepository::storedPrivacyCompliance(QString appId, QString appInfoId,
                                                                    std::optional<QString> locale)
{
    if (!m_provider)
        throw std::runtime_error("Not connected to App Store Connect, so nothing can be read back");
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("Reading back the privacy and compliance answers of app %1").arg(appId);
    QCoro::Task<asc::ListDocument<asc::AppInfo>> reading = ReadBackPass::appInfos(provider, appId);
    const asc::ListDocument<asc::AppInfo> reply = co_await std::move(reading);
    for (const asc::AppInfo &appInfo : reply.data) {
        if (appInfo.id != appInfoId)
            continue;
        StoredPrivacyCompliance stored;
        if (appInfo.attributes)
            stored.appStoreAgeRating = appInfo.attributes->appStoreAgeRating;
        for (const asc::ResourceIdentifier &link :
             appInfo.relationships.identifiers(QStringLiteral("appInfoLocalizations"))) {
            const std::optional<asc::AppInfoLocalization> localization =
                reply.included.find<asc::AppInfoLocalization>(link.id);
            if (!locale || !localization || !localization->attributes || localization->attributes->locale != *locale)
                continue;
            stored.hasLocalization = true;
            stored.privacyPolicyURL = localization->attributes->privacyPolicyUrl;
            stored.privacyChoicesURL = localization->attributes->privacyChoicesUrl;
        }
        if (const std::optional<QString> declarationId =
                appInfo.relationships.id(QStringLiteral("ageRatingDeclaration"))) {
            for (const asc::Resource &resource : reply.included.resources()) {
                if (resource.type != QLatin1String("ageRatingDeclarations") || resource.id != *declarationId)
                    continue;
                ApiResource declaration;
                declaration.type = resource.type;
                declaration.id = resource.id;
                declaration.attributes = resource.attributes;
                stored.ageRatingDeclaration = AgeRatingDeclaration::fromResource(declaration);
            }
        }
        if (const std::optional<asc::App> app = reply.included.find<asc::App>(appId); app && app->attributes)
            stored.contentRightsDeclaration =
                contentRightsDeclarationFromText(app->attributes->contentRightsDeclaration.value_or(QString()));
        co_return stored;
    }
    co_return std::nullopt;
}

QCoro::Task<void> AppStoreConnectPrivacyComplianceRepository::updatePrivacyURLs(
    QString localizationId, std::optional<QString> privacyPolicyURL, std::optional<QString> privacyChoicesURL)
{
    const std::shared_ptr<ApplicationInfoService> apiClient = m_apiClient;
    logDebug(QStringLiteral("📝 Updating privacy URLs for localization %1").arg(localizationId));
    QCoro::Task<void> update = apiClient->updateAppPrivacy(localizationId, privacyPolicyURL, privacyChoicesURL);
    co_await std::move(update);
    logDebug(QStringLiteral("✅ Updated privacy URLs"));
}

QCoro::Task<QString> AppStoreConnectPrivacyComplianceRepository::updateAgeRatingDeclaration(
    QString appInfoId, AgeRatingDeclaration declaration, QList<QString> attributes)
{
    const std::shared_ptr<AppAgeRatingService> service = m_ageRatingService;
    logDebug(QStringLiteral("📝 Updating age rating declaration for app info %1").arg(appInfoId));
    // The declaration's own id names it in the path and the body; a
    // placeholder (the app info came without its declaration) is replaced by
    // the id App Store Connect lists for the app info.
    QString id = declaration.id;
    if (declaration.hasPlaceholderId()) {
        QCoro::Task<QString> lookUp = service->fetchAgeRatingDeclarationId(appInfoId);
        id = co_await std::move(lookUp);
    }
    QCoro::Task<void> update = service->updateAgeRatingDeclaration(id, declaration, attributes);
    co_await std::move(update);
    logDebug(QStringLiteral("✅ Updated age rating declaration"));
    co_return id;
}

QCoro::Task<void>
AppStoreConnectPrivacyComplianceRepository::updateContentRightsDeclaration(QString appId,
                                                                           ContentRightsDeclaration contentRights)
{
    const std::shared_ptr<ApplicationInfoService> apiClient = m_apiClient;
    logDebug(QStringLiteral("📝 Updating content rights declaration for app %1").arg(appId));
    QCoro::Task<void> update = apiClient->updateContentRights(appId, contentRights);
    co_await std::move(update);
    logDebug(QStringLiteral("✅ Updated content rights declaration"));
}

QCoro::Task<std::optional<QString>> MockPrivacyComplianceRepository::updatePrivacyCompliance(
    QString appId, QString, std::optional<QString>, const PrivacyCompliance &compliance, PrivacyCompliancePartAnswered)
{
    const PrivacyComplianceValues values = compliance.currentValues();
    console::print(QStringLiteral("Mock: Updating privacy compliance for app ") + appId);
    console::print(QStringLiteral("- Privacy Policy URL: ") + values.privacyPolicyURL);
    console::print(QStringLiteral("- Privacy Choices URL: ") + values.privacyChoicesURL);
    console::print(QStringLiteral("- Age Rating: ") + describeDeclaration(values.ageRatingDeclaration));
    console::print(QStringLiteral("- Content Rights: ") +
                   (values.contentRightsDeclaration ? contentRightsDeclarationText(*values.contentRightsDeclaration)
                                                    : QStringLiteral("not declared")));
    QCoro::Task<void> wait = QCoro::sleepFor(std::chrono::milliseconds(500));
    co_await std::move(wait);
    co_return std::nullopt;
}

} // namespace tessaro::compliance
