#include "asc_requests.h"

namespace tessaro::asc {

namespace {

WireRequest get(QString path, QueryBuilder query = {})
{
    return {QByteArrayLiteral("GET"), std::move(path), query.items(), std::nullopt};
}

WireRequest write(QByteArray method, QString path, const WriteDocument &document)
{
    return {std::move(method), std::move(path), {}, document.toJson()};
}

} // namespace

bool isKnownPlatform(const QString &platform)
{
    static const QStringList known{QStringLiteral("IOS"), QStringLiteral("MAC_OS"), QStringLiteral("TV_OS"),
                                   QStringLiteral("VISION_OS")};
    return known.contains(platform);
}

WireRequest ListAppCategories::toWire() const
{
    return get(QStringLiteral("/v1/appCategories"), QueryBuilder().add(QStringLiteral("limit"), limit));
}

WireRequest ListApps::toWire() const
{
    return get(
        QStringLiteral("/v1/apps"),
        QueryBuilder()
            .add(QStringLiteral("sort"), QStringLiteral("bundleId"))
            .add(QStringLiteral("fields[apps]"), QStringList{"appInfos", "name", "bundleId", "sku", "primaryLocale",
                                                             "appStoreVersions", "contentRightsDeclaration"})
            .add(QStringLiteral("fields[builds]"), QStringList{"appStoreVersion", "iconAssetToken"})
            .add(QStringLiteral("limit"), 200)
            .add(QStringLiteral("include"), QStringLiteral("appStoreVersions"))
            .add(QStringLiteral("limit[appStoreVersions]"), 10));
}

WireRequest ListAppStoreVersionsOfApp::toWire() const
{
    return get(resourcePath(u"/v1/apps", appId, u"appStoreVersions"),
               QueryBuilder()
                   .add(QStringLiteral("fields[appStoreVersions]"),
                        QStringList{"build", "platform", "appVersionState", "versionString"})
                   .add(QStringLiteral("fields[builds]"), QStringLiteral("iconAssetToken"))
                   .add(QStringLiteral("include"), QStringLiteral("build")));
}

WireRequest ListReviewSubmissionsOfApp::toWire() const
{
    QueryBuilder query;
    if (platform && isKnownPlatform(*platform))
        query.add(QStringLiteral("filter[platform]"), *platform);
    if (states)
        query.add(QStringLiteral("filter[state]"), *states);
    // The version a submission is for is named only where it is included; items brought
    // along would not name theirs.
    query.add(QStringLiteral("fields[appStoreVersions]"), QStringList{"platform", "versionString"})
        .add(QStringLiteral("limit"), 1)
        .add(QStringLiteral("include"), QStringLiteral("appStoreVersionForReview"));
    return get(resourcePath(u"/v1/apps", appId, u"reviewSubmissions"), query);
}

WireRequest GetAppStoreVersion::toWire() const
{
    return get(resourcePath(u"/v1/appStoreVersions", id),
               QueryBuilder()
                   // The included relationships are listed too: only a listed one names what it links.
                   .add(QStringLiteral("fields[appStoreVersions]"),
                        QStringList{"copyright", "releaseType", "earliestReleaseDate", "versionString", "appStoreState",
                                    "appVersionState", "appStoreVersionLocalizations", "build",
                                    "appStoreVersionPhasedRelease", "appStoreReviewDetail"})
                   .add(QStringLiteral("fields[appStoreVersionLocalizations]"),
                        QStringList{"keywords", "promotionalText", "whatsNew", "locale", "marketingUrl", "supportUrl",
                                    "description"})
                   .add(QStringLiteral("fields[builds]"),
                        QStringList{"version", "uploadedDate", "buildAudienceType", "iconAssetToken", "expired"})
                   .add(QStringLiteral("fields[appStoreVersionPhasedReleases]"),
                        QStringList{"currentDayNumber", "totalPauseDuration", "phasedReleaseState", "startDate"})
                   .add(QStringLiteral("fields[appStoreReviewDetails]"),
                        QStringList{"appStoreReviewAttachments", "appStoreVersion", "contactEmail", "contactFirstName",
                                    "contactLastName", "contactPhone", "demoAccountName", "demoAccountPassword",
                                    "demoAccountRequired", "notes"})
                   .add(QStringLiteral("include"), QStringList{"appStoreVersionLocalizations", "build",
                                                               "appStoreVersionPhasedRelease", "appStoreReviewDetail"})
                   .add(QStringLiteral("limit[appStoreVersionLocalizations]"), 50));
}

WireRequest ListAppInfosOfApp::toWire() const
{
    // kidsAgeBand is not a field App Store Connect accepts for appInfos, so it is not asked for.
    return get(resourcePath(u"/v1/apps", appId, u"appInfos"),
               QueryBuilder()
                   .add(QStringLiteral("fields[appInfos]"),
                        QStringList{"appStoreState", "state", "appStoreAgeRating", "australiaAgeRating",
                                    "brazilAgeRating", "brazilAgeRatingV2", "franceAgeRating", "koreaAgeRating", "app",
                                    "ageRatingDeclaration", "appInfoLocalizations", "primaryCategory",
                                    "primarySubcategoryOne", "primarySubcategoryTwo", "secondaryCategory",
                                    "secondarySubcategoryOne", "secondarySubcategoryTwo"})
                   .add(QStringLiteral("fields[apps]"), QStringList{"primaryLocale", "contentRightsDeclaration"})
                   .add(QStringLiteral("fields[appInfoLocalizations]"),
                        QStringList{"name", "locale", "subtitle", "privacyPolicyUrl", "privacyChoicesUrl"})
                   .add(QStringLiteral("fields[appCategories]"), QStringList{"parent", "platforms"})
                   .add(QStringLiteral("include"), QStringList{"app", "appInfoLocalizations", "primaryCategory",
                                                               "secondaryCategory", "ageRatingDeclaration"})
                   .add(QStringLiteral("limit[appInfoLocalizations]"), 50));
}

WireRequest ListAppInfoLocalizationsOfAppInfo::toWire() const
{
    return get(resourcePath(u"/v1/appInfos", appInfoId, u"appInfoLocalizations"),
               QueryBuilder().add(QStringLiteral("filter[locale]"), locale).add(QStringLiteral("limit"), 1));
}

WireRequest GetAppInfoWithAgeRating::toWire() const
{
    return get(resourcePath(u"/v1/appInfos", appInfoId),
               QueryBuilder().add(QStringLiteral("include"), QStringLiteral("ageRatingDeclaration")));
}

WireRequest ListBuildsOfAppVersion::toWire() const
{
    QueryBuilder query;
    query.add(QStringLiteral("filter[app]"), appId)
        .add(QStringLiteral("filter[preReleaseVersion.version]"), versionString);
    if (!platform.isEmpty())
        query.add(QStringLiteral("filter[preReleaseVersion.platform]"), platform);
    // Builds still processing come along, to be shown as not yet ready.
    query.add(QStringLiteral("filter[expired]"), QStringLiteral("false"))
        .add(QStringLiteral("filter[processingState]"), QStringList{"VALID", "PROCESSING"})
        .add(QStringLiteral("filter[buildAudienceType]"), QStringLiteral("APP_STORE_ELIGIBLE"))
        .add(QStringLiteral("sort"), QStringLiteral("-uploadedDate"))
        .add(QStringLiteral("fields[builds]"),
             QStringList{"version", "uploadedDate", "expirationDate", "expired", "minOsVersion", "iconAssetToken",
                         "processingState", "buildAudienceType", "usesNonExemptEncryption", "buildBetaDetail"})
        .add(QStringLiteral("fields[buildBetaDetails]"), QStringList{"externalBuildState", "internalBuildState"})
        .add(QStringLiteral("include"), QStringLiteral("buildBetaDetail"))
        .add(QStringLiteral("limit"), 200);
    return get(QStringLiteral("/v1/builds"), query);
}

WireRequest UpdateAppInfoLocalization::toWire() const
{
    WriteDocument document(WrittenType::appInfoLocalizations, id);
    document.withAttributes()
        .setIfPresent(QStringLiteral("name"), name)
        .setIfPresent(QStringLiteral("subtitle"), subtitle)
        .setIfPresent(QStringLiteral("privacyPolicyUrl"), privacyPolicyUrl)
        .setIfPresent(QStringLiteral("privacyChoicesUrl"), privacyChoicesUrl);
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/appInfoLocalizations", id), document);
}

WireRequest UpdateApp::toWire() const
{
    WriteDocument document(WrittenType::apps, id);
    document.withAttributes()
        .setIfPresent(QStringLiteral("contentRightsDeclaration"), contentRightsDeclaration)
        .setIfPresent(QStringLiteral("primaryLocale"), primaryLocale);
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/apps", id), document);
}

WireRequest UpdateAppStoreVersionLocalization::toWire() const
{
    WriteDocument document(WrittenType::appStoreVersionLocalizations, id);
    document.withAttributes()
        .setIfPresent(QStringLiteral("description"), description)
        .setIfPresent(QStringLiteral("keywords"), keywords)
        .setIfPresent(QStringLiteral("marketingUrl"), marketingUrl)
        .setIfPresent(QStringLiteral("promotionalText"), promotionalText)
        .setIfPresent(QStringLiteral("supportUrl"), supportUrl)
        .setIfPresent(QStringLiteral("whatsNew"), whatsNew);
    if (clearMarketingUrl && !marketingUrl)
        document.clear(QStringLiteral("marketingUrl"));
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/appStoreVersionLocalizations", id), document);
}

WireRequest CreateAppStoreVersionLocalization::toWire() const
{
    WriteDocument document(WrittenType::appStoreVersionLocalizations);
    document.set(QStringLiteral("locale"), locale)
        .setIfPresent(QStringLiteral("description"), description)
        .setIfPresent(QStringLiteral("keywords"), keywords)
        .setIfPresent(QStringLiteral("marketingUrl"), marketingUrl)
        .setIfPresent(QStringLiteral("promotionalText"), promotionalText)
        .setIfPresent(QStringLiteral("supportUrl"), supportUrl)
        .setIfPresent(QStringLiteral("whatsNew"), whatsNew)
        .relate(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), appStoreVersionId);
    return write(QByteArrayLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), document);
}

WireRequest CreateAppInfoLocalization::toWire() const
{
    WriteDocument document(WrittenType::appInfoLocalizations);
    document.set(QStringLiteral("locale"), locale)
        .set(QStringLiteral("name"), name)
        .setIfPresent(QStringLiteral("subtitle"), subtitle)
        .setIfPresent(QStringLiteral("privacyPolicyUrl"), privacyPolicyUrl)
        .setIfPresent(QStringLiteral("privacyChoicesUrl"), privacyChoicesUrl)
        .relate(QStringLiteral("appInfo"), QStringLiteral("appInfos"), appInfoId);
    return write(QByteArrayLiteral("POST"), QStringLiteral("/v1/appInfoLocalizations"), document);
}

WireRequest DeleteAppStoreVersionLocalization::toWire() const
{
    return {QByteArrayLiteral("DELETE"), resourcePath(u"/v1/appStoreVersionLocalizations", id), {}, std::nullopt};
}

WireRequest DeleteAppInfoLocalization::toWire() const
{
    return {QByteArrayLiteral("DELETE"), resourcePath(u"/v1/appInfoLocalizations", id), {}, std::nullopt};
}

WireRequest UpdateAppStoreVersion::toWire() const
{
    WriteDocument document(WrittenType::appStoreVersions, id);
    document.withAttributes()
        .setIfPresent(QStringLiteral("copyright"), copyright)
        .setIfPresent(QStringLiteral("releaseType"), releaseType);
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/appStoreVersions", id), document);
}

WireRequest UpdateAppStoreVersionBuild::toWire() const
{
    if (!buildId)
        throw AscError(AscError::Kind::Refused,
                       QStringLiteral("App Store Connect offers no way to detach the build of a version"));
    WriteDocument document(WrittenType::appStoreVersions, appStoreVersionId);
    document.relate(QStringLiteral("build"), QStringLiteral("builds"), *buildId);
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/appStoreVersions", appStoreVersionId), document);
}

WireRequest UpdateAppInfoCategories::toWire() const
{
    WriteDocument document(WrittenType::appInfos, appInfoId);
    const auto category = [&document](const QString &name, const std::optional<QString> &id) {
        if (id)
            document.relate(name, QStringLiteral("appCategories"), *id);
        else
            document.relateEmpty(name);
    };
    if (includePrimary)
        category(QStringLiteral("primaryCategory"), primaryCategoryId);
    if (secondaryCategoryId)
        category(QStringLiteral("secondaryCategory"), secondaryCategoryId);
    if (includeSubcategories) {
        category(QStringLiteral("primarySubcategoryOne"), primarySubcategoryOneId);
        category(QStringLiteral("primarySubcategoryTwo"), primarySubcategoryTwoId);
        category(QStringLiteral("secondarySubcategoryOne"), secondarySubcategoryOneId);
        category(QStringLiteral("secondarySubcategoryTwo"), secondarySubcategoryTwoId);
    }
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/appInfos", appInfoId), document);
}

UpdateAppInfoCategories UpdateAppInfoCategories::changing(QString appInfoId,
                                                          std::optional<QString> primaryCategoryId,
                                                          std::optional<QString> secondaryCategoryId)
{
    UpdateAppInfoCategories request;
    request.appInfoId = std::move(appInfoId);
    request.includePrimary = primaryCategoryId.has_value();
    request.primaryCategoryId = std::move(primaryCategoryId);
    request.secondaryCategoryId = std::move(secondaryCategoryId);
    request.includeSubcategories = false;
    return request;
}

WireRequest UpdateAgeRatingDeclaration::toWire() const
{
    WriteDocument document(WrittenType::ageRatingDeclarations, id);
    document.withAttributes();
    for (auto it = answers.begin(); it != answers.end(); ++it)
        document.set(it.key(), it.value());
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/ageRatingDeclarations", id), document);
}

WireRequest ListAppStoreVersionLocalizationsOfVersion::toWire() const
{
    return get(resourcePath(u"/v1/appStoreVersions", appStoreVersionId, u"appStoreVersionLocalizations"));
}

WireRequest ListAppScreenshotSetsOfLocalization::toWire() const
{
    const QString path = resourcePath(u"/v1/appStoreVersionLocalizations", localizationId, u"appScreenshotSets");
    if (!withScreenshots)
        return get(path, QueryBuilder().add(QStringLiteral("fields[appScreenshotSets]"),
                                            QStringLiteral("screenshotDisplayType")));
    return get(path, QueryBuilder()
                         .add(QStringLiteral("fields[appScreenshotSets]"),
                              QStringList{"screenshotDisplayType", "appScreenshots"})
                         .add(QStringLiteral("fields[appScreenshots]"),
                              QStringList{"fileName", "assetDeliveryState", "appScreenshotSet", "imageAsset",
                                          "assetToken", "assetType", "sourceFileChecksum"})
                         .add(QStringLiteral("include"), QStringLiteral("appScreenshots")));
}

WireRequest CreateAppScreenshotSet::toWire() const
{
    WriteDocument document(WrittenType::appScreenshotSets);
    document.set(QStringLiteral("screenshotDisplayType"), screenshotDisplayType)
        .relate(QStringLiteral("appStoreVersionLocalization"), QStringLiteral("appStoreVersionLocalizations"),
                appStoreVersionLocalizationId);
    return write(QByteArrayLiteral("POST"), QStringLiteral("/v1/appScreenshotSets"), document);
}

WireRequest ReplaceAppScreenshotsOfSet::toWire() const
{
    QJsonArray data;
    for (const QString &id : appScreenshotIds)
        data.append(
            QJsonObject{{QStringLiteral("type"), QStringLiteral("appScreenshots")}, {QStringLiteral("id"), id}});
    return {QByteArrayLiteral("PATCH"),
            resourcePath(u"/v1/appScreenshotSets", appScreenshotSetId, u"relationships/appScreenshots"),
            {},
            QJsonObject{{QStringLiteral("data"), data}}};
}

WireRequest CreateAppScreenshot::toWire() const
{
    WriteDocument document(WrittenType::appScreenshots);
    document.set(QStringLiteral("fileSize"), fileSize)
        .set(QStringLiteral("fileName"), fileName)
        .relate(QStringLiteral("appScreenshotSet"), QStringLiteral("appScreenshotSets"), appScreenshotSetId);
    return write(QByteArrayLiteral("POST"), QStringLiteral("/v1/appScreenshots"), document);
}

WireRequest CommitAppScreenshot::toWire() const
{
    WriteDocument document(WrittenType::appScreenshots, id);
    document.set(QStringLiteral("sourceFileChecksum"), sourceFileChecksum).set(QStringLiteral("uploaded"), true);
    return write(QByteArrayLiteral("PATCH"), resourcePath(u"/v1/appScreenshots", id), document);
}

WireRequest GetAppScreenshot::toWire() const
{
    return get(
        resourcePath(u"/v1/appScreenshots", id),
        QueryBuilder().add(QStringLiteral("fields[appScreenshots]"),
                           QStringList{"assetDeliveryState", "imageAsset", "fileName", "fileSize", "assetToken",
                                       "sourceFileChecksum"}));
}

WireRequest DeleteAppScreenshot::toWire() const
{
    return {QByteArrayLiteral("DELETE"), resourcePath(u"/v1/appScreenshots", id), {}, std::nullopt};
}

} // namespace tessaro::asc
