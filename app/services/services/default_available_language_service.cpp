/*
 * Carries out the language operations against App Store Connect by building typed requests and
 * sending them through the shared provider. Adding a language takes two steps in a fixed order:
 * the version localization is created first, then the app info localization is looked up or
 * created. The second step lives in one helper, so it can also be run alone. Failures leave as
 * exceptions, and those logged here are rethrown unchanged.
 */
#include "default_available_language_service.h"

#include "api_transport.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "service_errors.h"
#include "statistics_log.h"

#include <QJsonObject>

#include <exception>

namespace tessaro {

namespace {

// Any outcome but Set becomes nullopt, so the create requests built from the result carry either a
// URL's text or no value. `label` names the field in question to urlAttribute.
std::optional<QString> checkedUrl(const std::optional<QString> &value, const QString &label)
{
    const UrlAttribute url = urlAttribute(value, label);
    return url.write == UrlWrite::Set ? std::optional(url.text) : std::nullopt;
}

// A free coroutine that takes its arguments by value: they live in its frame, so it depends on
// neither the service object nor the caller's strings while the request is under way.
QCoro::Task<ApiListDocument> fetchLoggingOutcome(std::shared_ptr<AscRequestProvider> provider, QString appInfoId,
                                                 QString locale)
{
    std::exception_ptr failure;
    try {
        const asc::ListAppInfoLocalizationsOfAppInfo request{appInfoId, locale};
        ApiListDocument reply = co_await sendForList(provider, request.toWire());
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("🌐 API: Successfully retrieved app info localization for locale %1").arg(locale);
        co_return reply;
    } catch (...) {
        // Kept so that the failure can be logged once the handler has ended and then rethrown as
        // the same exception, with its type intact for the caller.
        failure = std::current_exception();
    }
    qCCritical(lcStatistics).noquote()
        << QStringLiteral("❌ Failed to retrieve app info localization for locale %1: %2").arg(locale, describeError(failure));
    std::rethrow_exception(failure);
}

// The app info localization of `locale`: the one the app info has, else one
// made from the content.
QCoro::Task<ApiResource> provideInfoLocalization(std::shared_ptr<AscRequestProvider> provider, QString locale,
                                                 LocalizationContent content, std::optional<QString> privacyPolicy,
                                                 std::optional<QString> privacyChoices)
{
    const ApiListDocument existing = co_await fetchLoggingOutcome(provider, content.appInfoId, locale);
    // An existing localization wins and is returned untouched: the name, subtitle and privacy URLs
    // in `content` are not written to it. This also makes a repeated call harmless once the first
    // one has created the entry.
    if (!existing.data.isEmpty())
        co_return existing.data.first();

    const asc::CreateAppInfoLocalization creation{content.appInfoId, locale,        content.name,
                                                  content.subtitle,  privacyPolicy, privacyChoices};
    const ApiDocument info = co_await sendForResource(provider, creation.toWire());
    co_return info.data;
}

} // namespace

QCoro::Task<ApiListDocument> DefaultAvailableLanaugeService::fetchAppInfoLocalization(QString appInfoId, QString locale)
{
    return fetchLoggingOutcome(m_provider, std::move(appInfoId), std::move(locale));
}

QCoro::Task<void> DefaultAvailableLanaugeService::updatePrimaryLocale(QString appId, QString locale)
{
    // The local copy keeps the provider alive across the await even if this service is destroyed
    // meanwhile. Nothing after the await may touch a member.
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    asc::UpdateApp request;
    request.id = appId;
    request.primaryLocale = locale;
    std::exception_ptr failure;
    try {
        co_await sendForNothing(provider, request.toWire());
        qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully updated primary locale");
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    qCCritical(lcStatistics).noquote()
        << QStringLiteral("❌ Failed to update primary locale: %1").arg(describeError(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::pair<ApiResource, ApiDocument>>
DefaultAvailableLanaugeService::createAppStoreVersionLocalization(QString locale, LocalizationContent content)
{
    // Copied for the same reason as in updatePrimaryLocale: two requests follow, and the service
    // may be gone before the second is sent.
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
    // The privacy URLs belong to the second request but are checked before the first. Checked
    // later, a bad one would be refused only after the version localization had already been
    // created.
    const std::optional<QString> privacyPolicy =
        checkedUrl(content.privacyPolicyURL, QStringLiteral("privacy policy URL"));
    const std::optional<QString> privacyChoices =
        checkedUrl(content.privacyChoicesURL, QStringLiteral("privacy choices URL"));

    // Stands outside the try block on purpose: if this request fails, its error passes on as it
    // is, because there is no created localization to report with it.
    const ApiDocument created = co_await sendForResource(provider, request.toWire());
    std::exception_ptr failure;
    try {
        QCoro::Task<ApiResource> providing =
            provideInfoLocalization(provider, locale, content, privacyPolicy, privacyChoices);
        const ApiResource info = co_await std::move(providing);
        // The app info localization comes first in the pair, although it is obtained second.
        co_return std::pair{info, created};
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on the version localization exists on the server. The error carries both that
    // document and the cause, so the caller can tell this from a failure in which nothing was
    // created.
    throw StoreTextsCreatedError(created, failure);
}

// Does only the second step of createAppStoreVersionLocalization, with the same privacy URL
// checks. No version localization is created, so it suits a language whose store texts already
// exist.
QCoro::Task<ApiResource> DefaultAvailableLanaugeService::provideAppInfoLocalization(QString locale,
                                                                                    LocalizationContent content)
{
    const std::optional<QString> privacyPolicy =
        checkedUrl(content.privacyPolicyURL, QStringLiteral("privacy policy URL"));
    const std::optional<QString> privacyChoices =
        checkedUrl(content.privacyChoicesURL, QStringLiteral("privacy choices URL"));
    return provideInfoLocalization(m_provider, std::move(locale), std::move(content), privacyPolicy, privacyChoices);
}

QCoro::Task<std::optional<ApiResource>>
DefaultAvailableLanaugeService::fetchAppStoreVersionLocalization(QString appStoreVersionId, QString locale)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("🌐 Reading back localization %1 of app store version %2").arg(locale, appStoreVersionId);
    const asc::ListAppStoreVersionLocalizationsOfVersion request{appStoreVersionId};
    // The request names only the version, so the locale is matched here, over all pages. Reading
    // just the first page could miss a language and report it as absent.
    const QList<asc::AppStoreVersionLocalization> localizations = co_await provider->sendAllPages(request);
    for (const asc::AppStoreVersionLocalization &localization : localizations) {
        // An entry without attributes has no locale to compare and is skipped. The comparison is
        // case-sensitive: \"en-us\" does not find \"en-US\".
        if (!localization.attributes || localization.attributes->locale != locale)
            continue;
        const asc::AppStoreVersionLocalizationAttributes &held = *localization.attributes;
        QJsonObject attributes;
        // An absent value leaves its key out of the object, while a present but empty text is
        // stored as an empty string, so the two stay distinguishable.
        const auto keep = [&attributes](const char *name, const std::optional<QString> &value) {
            if (value)
                attributes.insert(QLatin1String(name), *value);
        };
        keep("locale", held.locale);
        keep("description", held.description);
        keep("keywords", held.keywords);
        keep("marketingUrl", held.marketingUrl);
        keep("promotionalText", held.promotionalText);
        keep("supportUrl", held.supportUrl);
        keep("whatsNew", held.whatsNew);
        // Repacks the typed localization as the generic resource the interface returns. The first
        // match ends the search.
        co_return ApiResource{
            QLatin1String(asc::AppStoreVersionLocalization::kType), localization.id, attributes, {}, {}};
    }
    // Reached only after the whole list was read without a match. A failed request throws instead,
    // so nullopt means the language is not there, not that it could not be read.
    co_return std::nullopt;
}

QCoro::Task<void> DefaultAvailableLanaugeService::deleteAppStoreVersionLocalization(QString id)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    const asc::DeleteAppStoreVersionLocalization request{id};
    // A failure leaves from here unlogged, so the line below is written only for a deletion that
    // succeeded.
    co_await sendForNothing(provider, request.toWire());
    qCDebug(lcStatistics).noquote() << QStringLiteral("Deleted app store version localization with ID: %1").arg(id);
}

QCoro::Task<void> DefaultAvailableLanaugeService::deleteAppInfoLocalization(QString id)
{
    return sendForNothing(m_provider, asc::DeleteAppInfoLocalization{id}.toWire());
}

} // namespace tessaro
