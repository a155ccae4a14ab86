/*
 * Maps each operation of the API to one described request and passes it to the transport
 * functions, which send it through the shared provider and decode the reply. Most methods are
 * plain functions that build the request at once and return the transport's task. The privacy
 * policy update is itself a coroutine, because it logs the outcome after waiting for it. URL
 * attributes take a separate path: they are checked first and written into the finished request
 * body afterwards.
 */
#include "app_store_connect_api.h"

#include "api_transport.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "statistics_log.h"

namespace tessaro {

AppStoreConnectAPI::AppStoreConnectAPI(std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

QCoro::Task<ApiListDocument> AppStoreConnectAPI::fetchAppCategories()
{
    return sendForList(m_provider, asc::ListAppCategories{1}.toWire());
}

QCoro::Task<ApiListDocument> AppStoreConnectAPI::fetchApps()
{
    return sendForList(m_provider, asc::ListApps{}.toWire());
}

QCoro::Task<ApiListDocument> AppStoreConnectAPI::fetchAppStoreVersions(QString appId)
{
    return sendForList(m_provider, asc::ListAppStoreVersionsOfApp{appId}.toWire());
}

// An absent platform or state list is handed to the request as it is, with no default put in its
// place.
QCoro::Task<ApiListDocument> AppStoreConnectAPI::fetchReviewSubmissions(QString appId, std::optional<QString> platform,
                                                                        std::optional<QStringList> states)
{
    return sendForList(m_provider, asc::ListReviewSubmissionsOfApp{appId, platform, states}.toWire());
}

QCoro::Task<ApiDocument> AppStoreConnectAPI::fetchAppStoreVersion(QString id)
{
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("Fetching app store version info for appStoreVersionId: %1").arg(id);
    return sendForResource(m_provider, asc::GetAppStoreVersion{id}.toWire());
}

QCoro::Task<ApiListDocument> AppStoreConnectAPI::fetchAppInfos(QString appId)
{
    return sendForList(m_provider, asc::ListAppInfosOfApp{appId}.toWire());
}

// This is not a coroutine, so an InvalidInputError for a bad URL is thrown by the call itself, not
// when the returned task is awaited. Callers need the call inside their try block as well as the
// await.
QCoro::Task<ApiDocument> AppStoreConnectAPI::updateAppStoreVersionLocalization(
    QString id, std::optional<QString> description, std::optional<QString> promotionalText,
    std::optional<QString> keywords, std::optional<QString> marketingURL, std::optional<QString> supportURL)
{
    // Checked before anything is sent, so a refused URL changes nothing.
    const UrlAttribute marketing = urlAttribute(marketingURL, QStringLiteral("marketing URL"));
    const UrlAttribute support = urlAttribute(supportURL, QStringLiteral("support URL"));
    asc::UpdateAppStoreVersionLocalization request;
    request.id = id;
    request.description = description;
    request.promotionalText = promotionalText;
    request.keywords = keywords;
    asc::WireRequest wire = request.toWire();
    // The URLs are written into the JSON after toWire, which lets a cleared URL go out as null and
    // an absent one stay out. With marketingURL nullopt and supportURL "", the body gets no
    // marketingUrl from here and supportUrl is null.
    applyUrlAttribute(wire, QStringLiteral("marketingUrl"), marketing);
    applyUrlAttribute(wire, QStringLiteral("supportUrl"), support);
    return sendForResource(m_provider, std::move(wire));
}

QCoro::Task<void> AppStoreConnectAPI::updateAppInfoLocalizationPrivacyPolicyURL(QString id, QString privacyPolicyURL)
{
    // The local copy keeps the provider alive across the await, and nothing after it touches a
    // member, so the request does not depend on this object still existing.
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    try {
        // The check sits inside the try block so that a refused URL is logged like a failed
        // request. The plain QString always becomes a filled optional, so the attribute is never
        // left out: an empty text clears the URL.
        const UrlAttribute url = urlAttribute(privacyPolicyURL, QStringLiteral("privacy policy URL"));
        asc::UpdateAppInfoLocalization request;
        request.id = id;
        asc::WireRequest wire = request.toWire();
        applyUrlAttribute(wire, QStringLiteral("privacyPolicyUrl"), url);
        co_await sendForNothing(provider, std::move(wire));
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to update app info localization privacy policy URL: %1")
                   .arg(QString::fromUtf8(error.what()));
        // Rethrows the original exception with its own type, so callers can still tell an
        // InvalidInputError from a transport error. The success line below is reached only when
        // nothing was thrown.
        throw;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully updated app info localization privacy policy URL");
}

QCoro::Task<ApiDocument> AppStoreConnectAPI::updateAppInfoCategories(QString appInfoId,
                                                                    std::optional<QString> primaryCategoryId,
                                                                    std::optional<QString> secondaryCategoryId)
{
    // The arguments are moved into the request and are not to be read after this; the task
    // returned below works on the wire form made from it.
    const asc::UpdateAppInfoCategories request =
        asc::UpdateAppInfoCategories::changing(std::move(appInfoId), std::move(primaryCategoryId),
                                               std::move(secondaryCategoryId));
    return sendForResource(m_provider, request.toWire());
}

} // namespace tessaro
