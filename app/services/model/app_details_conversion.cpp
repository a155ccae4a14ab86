/*
 * Turns the flat detail records into the shared model objects the rest of the app works with.
 * toAppStoreApp() reads the current version for the app information and the selection, and
 * converts the listed versions one by one through makeVersion(). Localization records without
 * attributes are skipped; texts the model requires become empty when absent, while optional ones
 * stay absent. The model structs are filled by position, so the order of the values must follow
 * their declarations.
 */
#include "app_details_conversion.h"

#include "statistics_log.h"
#include "url_text.h"

namespace tessaro {

namespace {

// A record without attributes has no locale or texts to show and is left out, so the result can be
// shorter than the input.
QList<AppStore::AppStoreVersionLocalization> convertLocalizations(const QList<ApiResource> &records)
{
    QList<AppStore::AppStoreVersionLocalization> localizations;
    for (const ApiResource &record : records) {
        if (!record.attributes)
            continue;
        const std::optional<QString> marketing = record.text(QStringLiteral("marketingUrl"));
        const std::optional<QString> support = record.text(QStringLiteral("supportUrl"));
        // An absent address is not handed to the parser and stays absent. The last value, the
        // "what's new" text, is not read from the record and is left absent.
        localizations.append(AppStore::AppStoreVersionLocalization{
            record.id, record.text(QStringLiteral("description")).value_or(QString()),
            record.text(QStringLiteral("locale")).value_or(QString()), record.text(QStringLiteral("keywords")),
            marketing ? parsedUrlText(*marketing) : std::nullopt, record.text(QStringLiteral("promotionalText")),
            support ? parsedUrlText(*support) : std::nullopt, std::nullopt});
    }
    return localizations;
}

// Builds keep their order and their number. A build without a version gets an empty text; its
// other optional values pass through as they are.
QList<AppStore::Build> convertBuilds(const QList<AppBuild> &records)
{
    QList<AppStore::Build> builds;
    for (const AppBuild &record : records) {
        const AppBuild::Attributes &a = record.attributes;
        builds.append(AppStore::Build{record.id, a.version.value_or(QString()), record.isPrimary, a.uploadedDate,
                                      a.expirationDate, a.expired, a.minOsVersion, a.iconAssetToken, a.processingState,
                                      a.buildAudienceType, std::nullopt, std::nullopt});
    }
    return builds;
}

// The flag affects logging only; the returned version is the same either way. The record's
// appStoreState, icon and creation date are not carried over: the model's state comes from
// appVersionState.
AppStore::AppStoreVersionPtr makeVersion(const AppVersionDetails &details, bool logSelection)
{
    const QList<AppStore::AppStoreVersionLocalization> localizations =
        convertLocalizations(details.appStoreLocalizations);
    if (logSelection) {
        QStringList ids;
        for (const AppBuild &build : details.builds)
            ids.append(QStringLiteral("\"%1\"").arg(build.id));
        qCDebug(lcStatistics).noquote() << QStringLiteral("Builds: [%1]").arg(ids.join(QStringLiteral(", ")));
    }
    const QList<AppStore::Build> builds = convertBuilds(details.builds);
    if (logSelection) {
        const auto &date = details.attributes.earliestReleaseDate;
        qCDebug(lcStatistics).noquote() << QStringLiteral("Earliest release date: %1")
                                               .arg(date ? date->toString(Qt::ISODate) : QStringLiteral("nil"));
    }
    const AppVersionDetails::Attributes &a = details.attributes;
    return std::make_shared<AppStore::AppStoreVersion>(
        details.id, a.versionString.value_or(QString()), a.platform.value_or(QString()), a.copyright, a.appVersionState,
        releaseTypeFromRecord(a.releaseType), a.earliestReleaseDate, localizations, builds, std::nullopt);
}

} // namespace

// Absent text and text that releaseTypeFromText() does not know both end as None, so a caller
// cannot tell the two cases apart.
ReleaseType releaseTypeFromRecord(const std::optional<QString> &text)
{
    if (!text)
        return ReleaseType::None;
    return releaseTypeFromText(*text).value_or(ReleaseType::None);
}

// Passes false so that converting a whole list does not log builds and dates for each version.
AppStore::AppStoreVersionPtr toAppStoreVersion(const AppVersionDetails &details)
{
    return makeVersion(details, false);
}

AppStore::AppPtr toAppStoreApp(const AppDetails &details)
{
    // One copy is taken and used for both the app information and the selection, so the two come
    // from the same version.
    const std::optional<AppVersionDetails> current = details.currentVersion();
    QList<AppStore::AppInfoLocalization> infoLocalizations;
    if (current) {
        // Only the current version's app information counts; what the other versions hold is not
        // read. Without a current version the list stays empty.
        for (const ApiResource &record : current->appInfoLocalizations) {
            if (!record.attributes)
                continue;
            infoLocalizations.append(AppStore::AppInfoLocalization{
                record.id, record.text(QStringLiteral("name")).value_or(QString()),
                record.text(QStringLiteral("subtitle")).value_or(QString()),
                record.text(QStringLiteral("locale")).value_or(QString()),
                record.text(QStringLiteral("privacyPolicyUrl")), record.text(QStringLiteral("privacyChoicesUrl"))});
        }
    }
    // Without an app information id the app's own id is used, so the object does not get an empty
    // id merely because that id is absent.
    auto appInfo = std::make_shared<AppStore::AppInfo>(
        details.appInfoId().value_or(details.id()), infoLocalizations, details.currentLanguage(),
        details.primaryCategory(), details.secondaryCategory(), details.ageRatingDeclaration(), details.ageRating());
    QList<AppStore::AppStoreVersionPtr> versions;
    for (const AppVersionDetails &version : details.versions())
        versions.append(toAppStoreVersion(version));
    // Converted a second time, with logging, instead of being picked from the list. Code that
    // relates the selection to the list must therefore compare ids, not pointers.
    AppStore::AppStoreVersionPtr selected = current ? makeVersion(*current, true) : nullptr;

    const AppDetails::Attributes attributes = details.attributes();
    return std::make_shared<AppStore::App>(details.id(), attributes.name, attributes.bundleId, attributes.sku,
                                           attributes.primaryLocale, details.contentRights(), appInfo, selected,
                                           versions);
}

} // namespace tessaro
