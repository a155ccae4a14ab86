/*
 * Stands in for the application service with sample data, printing most requests to the console
 * instead of sending them. No coroutine here awaits anything, so each has done its work by the
 * time the call returns, apart from the app list, which loadApps hands over through the event
 * loop. Updates and deletions change no state, so a later fetch does not reflect them. Fetches
 * answer with fixed or empty results, some echoing an id they were given.
 */
#include "mock_application_service.h"

#include "app_details.h"
#include "app_details_conversion.h"
#include "console.h"

#include <QJsonDocument>
#include <QMetaObject>

namespace tessaro {

namespace {

// nil, or Optional("text").
QString optionalForm(const std::optional<QString> &value)
{
    // The quotes keep an empty text, Optional(""), distinct from an absent one, nil.
    return value ? QStringLiteral("Optional(\"%1\")").arg(*value) : QStringLiteral("nil");
}

// Prints the bare text, so a value that is itself "nil" looks the same as an absent one;
// optionalForm tells them apart.
QString orNil(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("nil"));
}

} // namespace

// loadApps gives these ids to its two sample apps; a populateAppDetails call with one of them
// finds its app once the list is set.
const QString MockApplicationService::kFirstSampleAppId = QStringLiteral("1234567890");
const QString MockApplicationService::kSecondSampleAppId = QStringLiteral("1234567891");

QCoro::Task<void> MockApplicationService::loadApps()
{
    // The two samples cover both sides of editability: this one is already on sale, the next is
    // still in preparation.
    const auto first =
        AppDetails::sample(kFirstSampleAppId, QStringLiteral("Lumeno"), QStringLiteral("READY_FOR_DISTRIBUTION"),
                           QStringLiteral("READY_FOR_DISTRIBUTION"));
    const auto second =
        AppDetails::sample(kSecondSampleAppId, QStringLiteral("Lumeno-1"), QStringLiteral("PREPARE_FOR_SUBMISSION"),
                           QStringLiteral("PREPARE_FOR_SUBMISSION"));
    const QList<AppStore::AppPtr> apps{toAppStoreApp(*first), toAppStoreApp(*second)};
    // Queued, so setApps runs from the event loop of this object's thread and not inside the call.
    // The task therefore completes before the list is set, and code that needs the apps must wait
    // for that later step. The list is captured by value because the coroutine's locals are gone
    // by then; with this as context, Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, apps] { setApps(apps); }, Qt::QueuedConnection);
    co_return;
}

QCoro::Task<AppStore::AppPtr> MockApplicationService::populateAppDetails(QString appId)
{
    // Returns the listed app itself, as a shared pointer, so the caller and the list see the same
    // object.
    for (const AppStore::AppPtr &app : apps()) {
        if (app->id() == appId)
            co_return app;
    }
    // An unknown id, or a call made before the queued list has arrived, still yields an app. It is
    // built with the id "mock" and not with appId, so a caller cannot count on getting back the id
    // it asked for.
    const AppDetails mock(QStringLiteral("mock"),
                          AppDetails::Attributes{QStringLiteral("Mock App"), QStringLiteral("com.example.mock"),
                                                 QStringLiteral("MOCK_SKU"), QStringLiteral("en-US")},
                          {});
    co_return toAppStoreApp(mock);
}

QCoro::Task<ApiListDocument> MockApplicationService::fetchAppInfoLocalization(QString appInfoId, QString locale)
{
    console::print(
        QStringLiteral("Fetching app info localization for appInfoId: %1 and locale: %2").arg(appInfoId, locale));
    // The document carries no entries, so callers see an app info without a localization for the
    // locale.
    ApiListDocument document;
    document.links = QJsonObject{{QStringLiteral("self"), QString()}};
    co_return document;
}

QCoro::Task<void> MockApplicationService::updateAppPrivacy(QString localizationId,
                                                           std::optional<QString> privacyPolicyURL,
                                                           std::optional<QString> privacyChoicesURL)
{
    // Three separate prints, one line for each value; an absent URL shows as nil.
    console::print(QStringLiteral("Updating app privacy for localization ID: %1").arg(localizationId));
    console::print(QStringLiteral("Privacy Policy URL: %1").arg(orNil(privacyPolicyURL)));
    console::print(QStringLiteral("User Privacy Choices URL: %1").arg(orNil(privacyChoicesURL)));
    co_return;
}

// Accepts the change without printing it; the unnamed parameters are unused.
QCoro::Task<void> MockApplicationService::updateContentRights(QString, ContentRightsDeclaration)
{
    co_return;
}

// Completes at once without printing, like updateContentRights.
QCoro::Task<void> MockApplicationService::updateBasicAppInformation(QString, QString, std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockApplicationService::updateLocalization(QString, QString localizationId,
                                                             std::optional<QString> description,
                                                             std::optional<QString> promotionalText,
                                                             std::optional<QString> keywords,
                                                             std::optional<QString> marketingURL,
                                                             std::optional<QString> supportURL, std::optional<QString>)
{
    // The app id and the last argument have no name and are left out of the line. All six values
    // go into one arg() call, so a description containing "%3" is printed as written instead of
    // taking in the promotional text.
    console::print(
        QStringLiteral("Mock: Update localization %1 with description: %2, promotionalText: %3, keywords: %4, "
                       "marketingURL: %5, supportURL: %6")
            .arg(localizationId, orNil(description), orNil(promotionalText), orNil(keywords), orNil(marketingURL),
                 orNil(supportURL)));
    co_return;
}

QCoro::Task<void> MockApplicationService::updateVersion(QString versionId, std::optional<QString> copyright,
                                                        std::optional<QString> releaseType)
{
    console::print(QStringLiteral("Updating app store version with ID: %1, copyright: %2, releaseType: %3")
                       .arg(versionId, optionalForm(copyright), optionalForm(releaseType)));
    co_return;
}

QCoro::Task<void> MockApplicationService::updateAppInformation(QString appInfoId,
                                                               std::optional<QString> primaryCategory,
                                                               std::optional<QString> secondaryCategory)
{
    // The two categories print differently: a primary one appears bare, a secondary one as
    // Optional("..."), and an absent one as nil in both places.
    console::print(
        QStringLiteral("Updating app information with ID: %1, primaryCategoryId: %2, secondaryCategoryId: %3")
            .arg(appInfoId, primaryCategory.value_or(QStringLiteral("nil")), optionalForm(secondaryCategory)));
    co_return;
}

QCoro::Task<void> MockApplicationService::updateAgeRatingDeclaration(QString id, ApiResource declaration)
{
    console::print(QStringLiteral("Updating age rating declaration with ID: %1").arg(id));
    // Compact JSON keeps the whole declaration on one console line.
    console::print(QStringLiteral("New Age Rating Declaration: %1")
                       .arg(QString::fromUtf8(QJsonDocument(declaration.toJson()).toJson(QJsonDocument::Compact))));
    co_return;
}

QCoro::Task<std::optional<QString>> MockApplicationService::fetchAgeRatingDeclaration(QString appInfoId)
{
    console::print(QStringLiteral("getAgeRating age rating with ID: %1").arg(appInfoId));
    // The absent value means no declaration was found; it is an answer, not a failure.
    co_return std::nullopt;
}

QCoro::Task<void> MockApplicationService::updatePrimaryLocale(QString appId, QString locale)
{
    // Only printed: the sample apps keep the locale they were built with.
    console::print(QStringLiteral("Updating primary locale for app ID: %1 to %2").arg(appId, locale));
    co_return;
}

QCoro::Task<std::pair<ApiResource, ApiDocument>>
MockApplicationService::createAppStoreVersionLocalization(QString locale, LocalizationContent content)
{
    // Prints the target and then each text on a line of its own, so that what an editor sent can
    // be read field by field. The name is a plain string; the texts passed through orNil may be
    // absent.
    console::print(QStringLiteral("Adding language with locale: %1 to app store version ID: %2")
                       .arg(locale, content.appStoreVersionId));
    console::print(QStringLiteral("  - App Info ID: ") + content.appInfoId);
    console::print(QStringLiteral("  - Description: ") + orNil(content.description));
    console::print(QStringLiteral("  - Promotional Text: ") + orNil(content.promotionalText));
    console::print(QStringLiteral("  - Keywords: ") + orNil(content.keywords));
    console::print(QStringLiteral("  - What's New: ") + orNil(content.whatsNew));
    console::print(QStringLiteral("  - Marketing URL: ") + orNil(content.marketingURL));
    console::print(QStringLiteral("  - Support URL: ") + orNil(content.supportURL));
    console::print(QStringLiteral("  - App Name: ") + content.name);
    console::print(QStringLiteral("  - Subtitle: ") + orNil(content.subtitle));
    console::print(QStringLiteral("  - Privacy Policy URL: ") + orNil(content.privacyPolicyURL));
    console::print(QStringLiteral("  - Privacy Choices URL: ") + orNil(content.privacyChoicesURL));
    // The ids are constants, so creating two languages returns the same pair of ids twice; code
    // that keys localizations by id sees them as one. None of the submitted texts is copied into
    // the result.
    ApiDocument created;
    created.data = ApiResource{QStringLiteral("appStoreVersionLocalizations"),
                               QStringLiteral("mock-app-store-version-localization-id"),
                               std::nullopt,
                               {},
                               {}};
    created.links = QJsonObject{{QStringLiteral("self"), QString()}};
    const ApiResource infoLocalization{
        QStringLiteral("appInfoLocalizations"), QStringLiteral("some-id"), std::nullopt, {}, {}};
    // The order matters to callers: the app info localization comes first, the document of the
    // version localization second.
    co_return std::pair{infoLocalization, created};
}

QCoro::Task<ApiResource> MockApplicationService::provideAppInfoLocalization(QString locale, LocalizationContent content)
{
    console::print(QStringLiteral("Providing app info localization for locale: %1 of app info ID: %2")
                       .arg(locale, content.appInfoId));
    // Same type and id as the first half of createAppStoreVersionLocalization's result, whatever
    // the locale.
    co_return ApiResource{QStringLiteral("appInfoLocalizations"), QStringLiteral("some-id"), std::nullopt, {}, {}};
}

QCoro::Task<std::optional<ApiResource>>
MockApplicationService::fetchAppStoreVersionLocalization(QString appStoreVersionId, QString locale)
{
    console::print(
        QStringLiteral("Reading localization %1 of app store version ID: %2").arg(locale, appStoreVersionId));
    // Reports no such localization for every locale, even one just passed to
    // createAppStoreVersionLocalization.
    co_return std::nullopt;
}

QCoro::Task<void> MockApplicationService::deleteAppStoreVersionLocalization(QString id)
{
    // Nothing is looked up, so an unknown id completes just like a known one.
    console::print(QStringLiteral("Deleting language with ID: %1").arg(id));
    co_return;
}

QCoro::Task<void> MockApplicationService::deleteAppInfoLocalization(QString id)
{
    console::print(QStringLiteral("Deleting app info localization with ID: %1").arg(id));
    co_return;
}

QCoro::Task<ApiDocument> MockApplicationService::updateBuild(QString appStoreVersionId, std::optional<QString> buildId)
{
    // An absent buildId prints as nil and is accepted like any other.
    console::print(QStringLiteral("Selecting build with ID: %1 for app store version ID: %2")
                       .arg(optionalForm(buildId), appStoreVersionId));
    ApiDocument document;
    // Echoes the version's id, so the answer matches the version asked about, but it does not
    // mention the selected build.
    document.data = ApiResource{QStringLiteral("appStoreVersions"), appStoreVersionId, std::nullopt, {}, {}};
    document.links = QJsonObject{{QStringLiteral("self"), QString()}};
    co_return document;
}

QCoro::Task<ApiListDocument> MockApplicationService::fetchBuilds(QString appId, QString version, QString)
{
    console::print(
        QStringLiteral("Fetching available builds for app ID: %1 with pre-release version: %2").arg(appId, version));
    ApiListDocument document;
    // A single build whatever the app: its version is "1.0.0" even when another was requested, and
    // its state stays "PROCESSING", so repeated fetches never show it finish. The upload date is
    // the moment of the call in UTC, so two fetches can differ in that field alone.
    document.data.append(
        ApiResource{QStringLiteral("builds"),
                    QStringLiteral("some-id"),
                    QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.0")},
                                {QStringLiteral("uploadedDate"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                {QStringLiteral("processingState"), QStringLiteral("PROCESSING")},
                                {QStringLiteral("iconAssetToken"),
                                 QJsonObject{{QStringLiteral("templateUrl"), QStringLiteral("some-url")}}}},
                    {},
                    {}});
    document.links = QJsonObject{{QStringLiteral("self"), QString()}};
    co_return document;
}

} // namespace tessaro
