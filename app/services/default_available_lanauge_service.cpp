#include "default_available_lanauge_service.h"

#include "api_transport.h"
#include "asc_requests.h"

namespace tessaro {

namespace {

std::optional<QString> checkedUrl(const std::optional<QString> &value, const QString &label)
{
    const UrlAttribute url = urlAttribute(value, label);
    return url.write == UrlWrite::Set ? std::optional(url.text) : std::nullopt;
}

} // namespace

QCoro::Task<ApiListDocument> DefaultAvailableLanaugeService::fetchAppInfoLocalization(QString appInfoId, QString locale)
{
    return sendForList(m_provider, asc::ListAppInfoLocalizationsOfAppInfo{appInfoId, locale}.toWire());
}

QCoro::Task<void> DefaultAvailableLanaugeService::updatePrimaryLocale(QString appId, QString locale)
{
    asc::UpdateApp request;
    request.id = appId;
    request.primaryLocale = locale;
    return sendForNothing(m_provider, request.toWire());
}

QCoro::Task<std::pair<ApiResource, ApiDocument>>
DefaultAvailableLanaugeService::createAppStoreVersionLocalization(QString locale, LocalizationContent content)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    asc::CreateAppStoreVersionLocalization request;
    request.appStoreVersionId = content.appStoreVersionId;
    request.locale = locale;
    request.description = content.description;
    request.keywords = content.keywords;
    request.marketingUrl = checkedUrl(content.marketingURL, QStringLiteral("marketing URL"));
    request.promotionalText = content.promotionalText;
    request.supportUrl = checkedUrl(content.supportURL, QStringLiteral("support URL"));
    request.whatsNew = content.whatsNew;
    const std::optional<QString> privacyPolicy =
        checkedUrl(content.privacyPolicyURL, QStringLiteral("privacy policy URL"));
    const std::optional<QString> privacyChoices =
        checkedUrl(content.privacyChoicesURL, QStringLiteral("privacy choices URL"));

    const ApiDocument created = co_await sendForResource(provider, request.toWire());

    const asc::ListAppInfoLocalizationsOfAppInfo lookup{content.appInfoId, locale};
    const ApiListDocument existing = co_await sendForList(provider, lookup.toWire());
    if (!existing.data.isEmpty())
        co_return std::pair{existing.data.first(), created};

    const asc::CreateAppInfoLocalization creation{content.appInfoId, locale,        content.name,
                                                  content.subtitle,  privacyPolicy, privacyChoices};
    const ApiDocument info = co_await sendForResource(provider, creation.toWire());
    co_return std::pair{info.data, created};
}

QCoro::Task<void> DefaultAvailableLanaugeService::deleteAppStoreVersionLocalization(QString id)
{
    return sendForNothing(m_provider, asc::DeleteAppStoreVersionLocalization{id}.toWire());
}

QCoro::Task<void> DefaultAvailableLanaugeService::deleteAppInfoLocalization(QString id)
{
    return sendForNothing(m_provider, asc::DeleteAppInfoLocalization{id}.toWire());
}

} // namespace tessaro
