#pragma once

#include "asc_models.h"
#include "json_api.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One small struct per App Store Connect endpoint the application uses. Each holds its
// arguments, names its decoded reply type as `Response`, and describes itself on the wire
// through toWire(). Send one with AscRequestProvider::send(request).
//
// Adding an endpoint: a struct with `using Response = ListDocument<T>` (or SingleDocument,
// EmptyResponse) and a toWire() built from resourcePath(), QueryBuilder and WriteDocument.
namespace tessaro::asc {

// The platform texts the service knows; anything else is sent without a platform filter.
bool isKnownPlatform(const QString &platform);

// GET /v1/appCategories?limit=N (N = 1 for a key check).
struct ListAppCategories {
    using Response = ListDocument<AppCategory>;
    int limit = 1;
    WireRequest toWire() const;
};

// GET /v1/apps: the first page of at most 200 apps by bundle id (with their primary locale), with up
// to 10 versions each.
struct ListApps {
    using Response = ListDocument<App>;
    WireRequest toWire() const;
};

// GET /v1/apps/{id}/appStoreVersions with their builds included.
struct ListAppStoreVersionsOfApp {
    using Response = ListDocument<AppStoreVersion>;
    QString appId = {};
    WireRequest toWire() const;
};

// GET /v1/apps/{id}/reviewSubmissions: at most one submission, with the version it is for included.
struct ListReviewSubmissionsOfApp {
    using Response = ListDocument<ReviewSubmission>;
    QString appId = {};
    std::optional<QString> platform = std::nullopt;   // sent only when isKnownPlatform()
    std::optional<QStringList> states = std::nullopt; // absent: no state filter
    WireRequest toWire() const;
};

// GET /v1/appStoreVersions/{id} with localizations, build, phased release and review detail included.
struct GetAppStoreVersion {
    using Response = SingleDocument<AppStoreVersion>;
    QString id = {};
    WireRequest toWire() const;
};

// GET /v1/apps/{id}/appInfos with the app, localizations, categories and age rating declaration included.
struct ListAppInfosOfApp {
    using Response = ListDocument<AppInfo>;
    QString appId = {};
    WireRequest toWire() const;
};

// GET /v1/appInfos/{id}/appInfoLocalizations?filter[locale]=…&limit=1
struct ListAppInfoLocalizationsOfAppInfo {
    using Response = ListDocument<AppInfoLocalization>;
    QString appInfoId = {};
    QString locale = {};
    WireRequest toWire() const;
};

// GET /v1/appInfos/{id}?include=ageRatingDeclaration
struct GetAppInfoWithAgeRating {
    using Response = SingleDocument<AppInfo>;
    QString appInfoId = {};
    WireRequest toWire() const;
};

// GET /v1/builds that can be attached to a store version of one app, version
// text and platform: not expired, processed, App Store-eligible, with their
// beta detail; newest upload first. An empty platform leaves it unfiltered.
struct ListBuildsOfAppVersion {
    using Response = ListDocument<Build>;
    QString appId = {};
    QString versionString = {};
    QString platform = {};
    WireRequest toWire() const;
};

// PATCH /v1/appInfoLocalizations/{id}; only the given attributes are sent.
struct UpdateAppInfoLocalization {
    using Response = SingleDocument<AppInfoLocalization>;
    QString id = {};
    std::optional<QString> name = std::nullopt;
    std::optional<QString> subtitle = std::nullopt;
    std::optional<QString> privacyPolicyUrl = std::nullopt;
    std::optional<QString> privacyChoicesUrl = std::nullopt;
    WireRequest toWire() const;
};

// PATCH /v1/apps/{id}
struct UpdateApp {
    using Response = SingleDocument<App>;
    QString id = {};
    std::optional<QString> contentRightsDeclaration = std::nullopt;
    std::optional<QString> primaryLocale = std::nullopt;
    WireRequest toWire() const;
};

// PATCH /v1/appStoreVersionLocalizations/{id}; "attributes" is sent even when empty.
struct UpdateAppStoreVersionLocalization {
    using Response = SingleDocument<AppStoreVersionLocalization>;
    QString id = {};
    std::optional<QString> description = std::nullopt;
    std::optional<QString> keywords = std::nullopt;
    std::optional<QString> marketingUrl = std::nullopt;
    std::optional<QString> promotionalText = std::nullopt;
    std::optional<QString> supportUrl = std::nullopt;
    std::optional<QString> whatsNew = std::nullopt;
    // Sends "marketingUrl": null, which removes the stored address.
    bool clearMarketingUrl = false;
    WireRequest toWire() const;
};

// POST /v1/appStoreVersionLocalizations for one version and locale.
struct CreateAppStoreVersionLocalization {
    using Response = SingleDocument<AppStoreVersionLocalization>;
    QString appStoreVersionId = {};
    QString locale = {};
    std::optional<QString> description = std::nullopt;
    std::optional<QString> keywords = std::nullopt;
    std::optional<QString> marketingUrl = std::nullopt;
    std::optional<QString> promotionalText = std::nullopt;
    std::optional<QString> supportUrl = std::nullopt;
    std::optional<QString> whatsNew = std::nullopt;
    WireRequest toWire() const;
};

// POST /v1/appInfoLocalizations: the app information texts of a new locale.
struct CreateAppInfoLocalization {
    using Response = SingleDocument<AppInfoLocalization>;
    QString appInfoId = {};
    QString locale = {};
    QString name = {};
    std::optional<QString> subtitle = std::nullopt;
    std::optional<QString> privacyPolicyUrl = std::nullopt;
    std::optional<QString> privacyChoicesUrl = std::nullopt;
    WireRequest toWire() const;
};

// DELETE /v1/appStoreVersionLocalizations/{id}
struct DeleteAppStoreVersionLocalization {
    using Response = EmptyResponse;
    QString id = {};
    WireRequest toWire() const;
};

// DELETE /v1/appInfoLocalizations/{id}
struct DeleteAppInfoLocalization {
    using Response = EmptyResponse;
    QString id = {};
    WireRequest toWire() const;
};

// PATCH /v1/appStoreVersions/{id}: attributes only, never relationships.
struct UpdateAppStoreVersion {
    using Response = SingleDocument<AppStoreVersion>;
    QString id = {};
    std::optional<QString> copyright = std::nullopt;
    std::optional<QString> releaseType = std::nullopt;
    WireRequest toWire() const;
};

// PATCH /v1/appStoreVersions/{id} that attaches a build. App Store Connect has no way to
// detach one (its write schema refuses "data": null), so without a build id toWire() throws
// AscError of kind Refused and nothing is sent.
struct UpdateAppStoreVersionBuild {
    using Response = SingleDocument<AppStoreVersion>;
    QString appStoreVersionId = {};
    std::optional<QString> buildId = std::nullopt;
    WireRequest toWire() const;
};

// PATCH /v1/appInfos/{id} with category relationships. A relationship given without an id
// is sent as an empty object; the secondary category is left out when absent, so the
// service keeps it; the four subcategories are sent only with includeSubcategories.
struct UpdateAppInfoCategories {
    using Response = SingleDocument<AppInfo>;
    QString appInfoId = {};
    std::optional<QString> primaryCategoryId = std::nullopt;
    std::optional<QString> primarySubcategoryOneId = std::nullopt;
    std::optional<QString> primarySubcategoryTwoId = std::nullopt;
    std::optional<QString> secondaryCategoryId = std::nullopt;
    std::optional<QString> secondarySubcategoryOneId = std::nullopt;
    std::optional<QString> secondarySubcategoryTwoId = std::nullopt;
    bool includeSubcategories = true;
    // Without it the primary category is left out, so the service keeps it.
    bool includePrimary = true;
    WireRequest toWire() const;

    // A change of category: only the sides given go out, and no subcategory.
    // The appInfos write takes a relationship only as an id, never as none,
    // so a subcategory cannot be emptied; and a relationship sent without
    // data changes nothing, so sending one would only look like a change.
    static UpdateAppInfoCategories changing(QString appInfoId, std::optional<QString> primaryCategoryId,
                                            std::optional<QString> secondaryCategoryId);
};

// PATCH /v1/ageRatingDeclarations/{id} with the given answers as attributes.
struct UpdateAgeRatingDeclaration {
    using Response = SingleDocument<AgeRatingDeclaration>;
    QString id = {};
    QJsonObject answers = {};
    WireRequest toWire() const;
};

// GET /v1/appStoreVersions/{id}/appStoreVersionLocalizations, no query: the first page.
struct ListAppStoreVersionLocalizationsOfVersion {
    using Response = ListDocument<AppStoreVersionLocalization>;
    QString appStoreVersionId = {};
    WireRequest toWire() const;
};

// GET /v1/appStoreVersionLocalizations/{id}/appScreenshotSets. With screenshots: each set's
// display type and screenshot list, the screenshots included; without: the display types
// only (enough to find a set's id).
struct ListAppScreenshotSetsOfLocalization {
    using Response = ListDocument<AppScreenshotSet>;
    QString localizationId = {};
    bool withScreenshots = true;
    WireRequest toWire() const;
};

// POST /v1/appScreenshotSets: an empty set of one display type in one version localization.
struct CreateAppScreenshotSet {
    using Response = SingleDocument<AppScreenshotSet>;
    QString screenshotDisplayType = {};
    QString appStoreVersionLocalizationId = {};
    WireRequest toWire() const;
};

// PATCH /v1/appScreenshotSets/{id}/relationships/appScreenshots: replaces the set's whole
// list with these ids in this order. A screenshot left out is unlinked from the set.
struct ReplaceAppScreenshotsOfSet {
    using Response = EmptyResponse;
    QString appScreenshotSetId = {};
    QStringList appScreenshotIds = {};
    WireRequest toWire() const;
};

// POST /v1/appScreenshots: reserves an asset in a set; the reply carries its upload operations.
struct CreateAppScreenshot {
    using Response = SingleDocument<AppScreenshot>;
    QString fileName = {};
    qint64 fileSize = 0;
    QString appScreenshotSetId = {};
    WireRequest toWire() const;
};

// PATCH /v1/appScreenshots/{id}: commits the uploaded bytes with their Base64 MD5 checksum.
struct CommitAppScreenshot {
    using Response = SingleDocument<AppScreenshot>;
    QString id = {};
    QString sourceFileChecksum = {};
    WireRequest toWire() const;
};

// GET /v1/appScreenshots/{id} with its delivery state, image asset, name, size and token.
struct GetAppScreenshot {
    using Response = SingleDocument<AppScreenshot>;
    QString id = {};
    WireRequest toWire() const;
};

// DELETE /v1/appScreenshots/{id}
struct DeleteAppScreenshot {
    using Response = EmptyResponse;
    QString id = {};
    WireRequest toWire() const;
};

} // namespace tessaro::asc
