/*
 * Turns edits of an app's store information into API requests and logs how they went. The
 * coroutines that send share one shape: copy the shared pointer they need, build and await the
 * request inside a try block, then log and rethrow a captured error outside it. Writes of whole
 * localizations and of categories go through the API gateway, the other writes and the reads use
 * the provider directly, and age rating calls are handed to the service given at construction. The
 * base class's two read-backs that just throw are defined here as well.
 */
#include "default_application_info_service.h"

#include "api_transport.h"
#include "app_store_connect_api.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "read_back_pass.h"
#include "release_type.h"
#include "sendable_category.h"
#include "service_errors.h"
#include "statistics_log.h"

#include <stdexcept>

namespace tessaro {

namespace {

// For the log only: an absent value reads as nil while an empty text stays empty, so a URL left
// alone and a URL being cleared look different there.
QString orNil(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("nil"));
}

void logStart(const QString &line)
{
    qCInfo(lcStatistics).noquote() << line;
}

void logValue(const QString &label, const std::optional<QString> &value)
{
    // Both texts go into one arg call, which fills the placeholders in a single pass, so a value
    // that itself contains %1 is logged as typed. An absent subtitle gives 📝 Subtitle: 'nil', an
    // empty one gives 📝 Subtitle: ''.
    qCDebug(lcStatistics).noquote() << QStringLiteral("📝 %1: '%2'").arg(label, orNil(value));
}

void logSuccess(const QString &line)
{
    qCInfo(lcStatistics).noquote() << line;
}

void logFailure(const QString &prefix, const std::exception_ptr &error)
{
    qCCritical(lcStatistics).noquote() << QStringLiteral("❌ %1: %2").arg(prefix, describeError(error));
}

} // namespace

DefaultApplicationInfoService::DefaultApplicationInfoService(std::shared_ptr<AppStoreConnectAPI> api,
                                                             std::shared_ptr<AscRequestProvider> provider,
                                                             std::shared_ptr<AppAgeRatingService> appAgeRatingService)
    : m_api(std::move(api))
    , m_provider(std::move(provider))
    , m_appAgeRatingService(std::move(appAgeRatingService))
{
}

QCoro::Task<ApiListDocument> DefaultApplicationInfoService::fetchAppInfoLocalization(QString appInfoId, QString locale)
{
    // This object may be gone before the reply comes, so the coroutine works on its own copy of
    // the pointer and touches no member after the await. The parameters are taken by value for the
    // same reason: the coroutine frame owns them. The other coroutines of this class follow the
    // same rule.
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    ApiListDocument reply;
    std::exception_ptr failure;
    try {
        const asc::ListAppInfoLocalizationsOfAppInfo request{appInfoId, locale};
        reply = co_await sendForList(provider, request.toWire());
    } catch (...) {
        failure = std::current_exception();
    }
    // The captured exception is rethrown with its type intact, so the caller can still tell a
    // refused input from a failed request after the failure line is written.
    if (failure) {
        logFailure(QStringLiteral("Failed to retrieve app info localization for locale %1").arg(locale), failure);
        std::rethrow_exception(failure);
    }
    // This read logs just its outcome. An empty list counts as success, since an app info without
    // that locale is a normal answer.
    logSuccess(QStringLiteral("🌐 API: Successfully retrieved app info localization for locale %1").arg(locale));
    co_return reply;
}

QCoro::Task<void> DefaultApplicationInfoService::updateAppPrivacy(QString localizationId,
                                                                  std::optional<QString> privacyPolicyURL,
                                                                  std::optional<QString> privacyChoicesURL)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    logStart(QStringLiteral("🌐 API: Updating app privacy for localization %1").arg(localizationId));
    logValue(QStringLiteral("Privacy Policy URL"), privacyPolicyURL);
    logValue(QStringLiteral("User Privacy Choices URL"), privacyChoicesURL);
    std::exception_ptr failure;
    try {
        // Both texts are checked before the request is built. When the policy URL is valid but the
        // choices URL is refused, the exception leaves the try block ahead of the send, so neither
        // of them is written.
        const UrlAttribute policy = urlAttribute(privacyPolicyURL, QStringLiteral("privacy policy URL"));
        const UrlAttribute choices = urlAttribute(privacyChoicesURL, QStringLiteral("privacy choices URL"));
        // The typed request names nothing but the localization. The URLs are then put on its wire
        // form, where three cases must stay apart: an absent URL is left as it is at App Store
        // Connect, an empty text clears it, and any other accepted text sets it.
        asc::UpdateAppInfoLocalization request;
        request.id = localizationId;
        asc::WireRequest wire = request.toWire();
        applyUrlAttribute(wire, QStringLiteral("privacyPolicyUrl"), policy);
        applyUrlAttribute(wire, QStringLiteral("privacyChoicesUrl"), choices);
        co_await sendForNothing(provider, std::move(wire));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to update app privacy"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Successfully updated app privacy"));
}

QCoro::Task<void> DefaultApplicationInfoService::updateContentRights(QString appId,
                                                                     ContentRightsDeclaration contentRightsDeclaration)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    logStart(QStringLiteral("🌐 API: Updating content rights for app %1").arg(appId));
    std::exception_ptr failure;
    try {
        asc::UpdateApp request;
        request.id = appId;
        // The enum value goes out as the API's text; fetchContentRights turns such a text back
        // with contentRightsDeclarationFromText.
        request.contentRightsDeclaration = contentRightsDeclarationText(contentRightsDeclaration);
        co_await sendForNothing(provider, request.toWire());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to update content rights for app"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Successfully updated content rights for app"));
}

QCoro::Task<std::optional<ContentRightsDeclaration>> ApplicationInfoService::fetchContentRights(QString)
{
    // Default for a service that cannot read back. The co_return below is never reached, but it
    // makes this function a coroutine, so the exception is kept in the task and surfaces when the
    // caller awaits it, as a failed request would. Without it the throw would escape from the call
    // itself.
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<ContentRightsDeclaration>> DefaultApplicationInfoService::fetchContentRights(QString appId)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    logStart(QStringLiteral("🌐 API: Reading the content rights of app %1").arg(appId));
    // The app comes along with its app infos; there is no read of the app alone.
    std::optional<asc::ListDocument<asc::AppInfo>> reply;
    std::exception_ptr failure;
    try {
        QCoro::Task<asc::ListDocument<asc::AppInfo>> reading = ReadBackPass::appInfos(provider, appId);
        reply = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to read the content rights of app"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Read the content rights of app"));
    // The reply's data holds app infos; the app itself sits among the included resources and is
    // looked up by id. A missing app, missing attributes and an undeclared value all give none,
    // which is an answer and not a failure: the success line is already logged by then.
    const std::optional<asc::App> app = reply->included.find<asc::App>(appId);
    if (!app || !app->attributes || !app->attributes->contentRightsDeclaration)
        co_return std::nullopt;
    co_return contentRightsDeclarationFromText(*app->attributes->contentRightsDeclaration);
}

QCoro::Task<std::optional<AppInfoCategoryIds>> ApplicationInfoService::fetchAppInfoCategories(QString, QString)
{
    // Same scheme as the default fetchContentRights: the unreachable co_return keeps this a
    // coroutine, so the throw surfaces at the await.
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<AppInfoCategoryIds>> DefaultApplicationInfoService::fetchAppInfoCategories(QString appId,
                                                                                                     QString appInfoId)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    logStart(QStringLiteral("🌐 API: Reading the categories of app info %1").arg(appInfoId));
    std::optional<asc::ListDocument<asc::AppInfo>> reply;
    std::exception_ptr failure;
    try {
        QCoro::Task<asc::ListDocument<asc::AppInfo>> reading = ReadBackPass::appInfos(provider, appId);
        reply = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to read the categories of app info"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Read the categories of app info"));
    // The read is made for the whole app, which may have several app infos, so the wanted one is
    // picked by id. A match without categories returns a struct with two empty members, while no
    // match returns none; the caller can tell the two cases apart.
    for (const asc::AppInfo &appInfo : reply->data) {
        if (appInfo.id == appInfoId)
            co_return AppInfoCategoryIds{appInfo.relationships.id(QStringLiteral("primaryCategory")),
                                         appInfo.relationships.id(QStringLiteral("secondaryCategory"))};
    }
    co_return std::nullopt;
}

QCoro::Task<void> DefaultApplicationInfoService::updateBasicAppInformation(QString localizationId, QString name,
                                                                           std::optional<QString> subtitle)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    logStart(QStringLiteral("🌐 API: Updating basic app information for localization %1").arg(localizationId));
    logValue(QStringLiteral("App Name"), name);
    logValue(QStringLiteral("Subtitle"), subtitle);
    std::exception_ptr failure;
    try {
        asc::UpdateAppInfoLocalization request;
        request.id = localizationId;
        // The caller has to give a name, so it is set on every call. The subtitle is handed over
        // as given: absent stays absent, and an empty text stays an empty text.
        request.name = name;
        request.subtitle = subtitle;
        co_await sendForNothing(provider, request.toWire());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to update basic app information for localization"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Successfully updated basic app information for localization"));
}

QCoro::Task<void> DefaultApplicationInfoService::updateLocalization(
    QString appInfoLocalizationId, QString localizationId, std::optional<QString> description,
    std::optional<QString> promotionalText, std::optional<QString> keywords, std::optional<QString> marketingURL,
    std::optional<QString> supportURL, std::optional<QString> privacyPolicyURL)
{
    const std::shared_ptr<AppStoreConnectAPI> api = m_api;
    logStart(QStringLiteral("🌐 API: Updating localization %1").arg(localizationId));
    logValue(QStringLiteral("Description"), description);
    logValue(QStringLiteral("Promotional Text"), promotionalText);
    logValue(QStringLiteral("Keywords"), keywords);
    logValue(QStringLiteral("Marketing URL"), marketingURL);
    logValue(QStringLiteral("Support URL"), supportURL);
    logValue(QStringLiteral("Privacy Policy URL"), privacyPolicyURL);
    std::exception_ptr failure;
    try {
        // Every URL is checked before the first request, so a refused one
        // leaves nothing half-written.
        urlAttribute(privacyPolicyURL, QStringLiteral("privacy policy URL"));
        // The marketing and support URLs are checked inside this call before it sends, so together
        // with the check above all three have passed when the first request goes out. The policy
        // URL belongs to the app info's localization and the other texts to the version's, hence
        // two ids and two requests.
        co_await api->updateAppStoreVersionLocalization(localizationId, description, promotionalText, keywords,
                                                        marketingURL, supportURL);
        // An absent privacy policy URL skips the second request; an empty one does not, because it
        // has to clear the URL. The second request starts after the first has succeeded, and if it
        // fails the first write stays in place while the caller gets the error.
        if (privacyPolicyURL)
            co_await api->updateAppInfoLocalizationPrivacyPolicyURL(appInfoLocalizationId, *privacyPolicyURL);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to update localization"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Successfully updated localization"));
}

QCoro::Task<void> DefaultApplicationInfoService::updateVersion(QString versionId, std::optional<QString> copyright,
                                                               std::optional<QString> releaseType)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    logStart(QStringLiteral("🌐 API: Updating version %1").arg(versionId));
    logValue(QStringLiteral("Copyright"), copyright);
    logValue(QStringLiteral("Release Type"), releaseType);
    std::exception_ptr failure;
    try {
        asc::UpdateAppStoreVersion request;
        request.id = versionId;
        request.copyright = copyright;
        const std::optional<ReleaseType> type = releaseType ? releaseTypeFromText(*releaseType) : std::nullopt;
        if (type && *type != ReleaseType::None)
            request.releaseType = releaseTypeText(*type);
        co_await sendForNothing(provider, request.toWire());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to update version"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Successfully updated version"));
}

QCoro::Task<void> DefaultApplicationInfoService::updateAppInformation(QString appInfoId,
                                                                      std::optional<QString> primaryCategory,
                                                                      std::optional<QString> secondaryCategory)
{
    const std::shared_ptr<AppStoreConnectAPI> api = m_api;
    logStart(QStringLiteral("🌐 API: Updating app information %1").arg(appInfoId));
    logValue(QStringLiteral("Primary Category"), primaryCategory);
    logValue(QStringLiteral("Secondary Category"), secondaryCategory);
    std::exception_ptr failure;
    try {
        // A category that is given is checked here and refused before the request if it cannot be
        // sent. An absent one bypasses the check and stays absent, which keeps the current
        // category: with a primary id and no secondary, just the primary goes out.
        const std::optional<QString> primary =
            primaryCategory ? std::optional(sendableCategoryId(*primaryCategory, *primaryCategory)) : std::nullopt;
        const std::optional<QString> secondary =
            secondaryCategory ? std::optional(sendableCategoryId(*secondaryCategory, *secondaryCategory))
                              : std::nullopt;
        co_await api->updateAppInfoCategories(appInfoId, primary, secondary);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("Failed to update app information"), failure);
        std::rethrow_exception(failure);
    }
    logSuccess(QStringLiteral("✅ Successfully updated app information"));
}

QCoro::Task<void> DefaultApplicationInfoService::updateAgeRatingDeclaration(QString id, ApiResource declaration)
{
    // Not a coroutine: the rating service's own task is returned, and no log lines are added here.
    // The same holds for the read below.
    return m_appAgeRatingService->updateAgeRatingDeclaration(std::move(id), std::move(declaration));
}

QCoro::Task<std::optional<QString>> DefaultApplicationInfoService::fetchAgeRatingDeclaration(QString appInfoId)
{
    return m_appAgeRatingService->fetchAgeRatingDeclaration(std::move(appInfoId));
}

} // namespace tessaro
