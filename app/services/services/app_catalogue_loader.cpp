/*
 * Builds the app model from catalogue replies and loads the versions of each app. The repository
 * runs a bounded set of workers that request versions app by app, and the mapper turns each
 * reply's records and included builds into model objects. When a request fails or yields no usable
 * version, the repository looks in the apps reply for a version the app itself lists. The finished
 * hash is then what mapApp reads to attach versions to an app, so fetchVersions has to complete
 * first.
 */
#include "app_catalogue_loader.h"

#include "app_store_connect_api.h"
#include "console.h"
#include "service_errors.h"
#include "statistics_log.h"
#include "url_text.h"

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

// Serves both as the resource type searched in the included records and as the relationship name
// read from an app, so the two lookups in makeFallbackVersions must keep agreeing on it.
const QString kAppStoreVersions = QStringLiteral("appStoreVersions");

// An absent date and one that does not parse as ISO 8601 both come back as nullopt, so callers
// never see an invalid QDateTime.
std::optional<QDateTime> dateAttribute(const ApiResource &record, const QString &name)
{
    const std::optional<QString> text = record.text(name);
    if (!text)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The match is exact and case-sensitive. "MAC_OS" is kept, while an absent platform, "mac_os" or a
// value outside the list becomes "IOS".
QString platformOf(const ApiResource &record)
{
    static const QStringList known{QStringLiteral("IOS"), QStringLiteral("MAC_OS"), QStringLiteral("TV_OS"),
                                   QStringLiteral("VISION_OS")};
    const std::optional<QString> platform = record.text(QStringLiteral("platform"));
    return platform && known.contains(*platform) ? *platform : QStringLiteral("IOS");
}

// Never returns ReleaseType::None: an absent text, an unrecognised one and None itself all become
// Manual.
ReleaseType catalogueReleaseType(const ApiResource &record)
{
    const std::optional<QString> text = record.text(QStringLiteral("releaseType"));
    const std::optional<ReleaseType> type = text ? releaseTypeFromText(*text) : std::nullopt;
    return type && *type != ReleaseType::None ? *type : ReleaseType::Manual;
}

} // namespace

std::optional<QString> iconURL(const std::optional<QJsonObject> &asset)
{
    if (!asset)
        return std::nullopt;
    const QJsonValue templateUrl = asset->value(QLatin1String("templateUrl"));
    const QJsonValue width = asset->value(QLatin1String("width"));
    const QJsonValue height = asset->value(QLatin1String("height"));
    // A missing key gives an undefined value, which fails these type checks too, so no half-filled
    // template gets past this point.
    if (!templateUrl.isString() || !width.isDouble() || !height.isDouble())
        return std::nullopt;
    QString text = templateUrl.toString();
    // With width 512 and height 256, a template ending in "{w}x{h}.{f}" becomes one ending in
    // "512x256.png".
    text.replace(QLatin1String("{w}"), QString::number(width.toInteger()));
    text.replace(QLatin1String("{h}"), QString::number(height.toInteger()));
    text.replace(QLatin1String("{f}"), QLatin1String("png"));
    return parsedUrlText(text);
}

AppStore::AppPtr DefaultAppDetailsMapper::mapApp(const ApiResource &record, const VersionsByApp &versionsByApp) const
{
    if (!record.attributes) {
        console::print(QStringLiteral("⚠️ App %1 has no attributes, skipping").arg(record.id));
        return nullptr;
    }
    const std::optional<QString> declarationText = record.text(QStringLiteral("contentRightsDeclaration"));
    qCDebug(lcStatistics).noquote() << QStringLiteral("contentRightsDeclaration for app %1: %2")
                                           .arg(record.id, declarationText
                                                               ? QStringLiteral("Optional(%1)").arg(*declarationText)
                                                               : QStringLiteral("nil"));
    // Each app gets its own AppInfo object with an empty id and no localizations. It is held by
    // shared pointer, so one object used for several apps would let a change to one show up in the
    // others.
    auto appInfo = std::make_shared<AppStore::AppInfo>(QString(), QList<AppStore::AppInfoLocalization>{}, std::nullopt,
                                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Absent texts get visible defaults, except the name, which becomes empty. An app id that is
    // not in versionsByApp yields an empty version list, since QHash::value returns a
    // default-constructed value.
    return std::make_shared<AppStore::App>(
        record.id, record.text(QStringLiteral("name")).value_or(QString()),
        record.text(QStringLiteral("bundleId")).value_or(QStringLiteral("Unknown Bundle ID")),
        record.text(QStringLiteral("sku")).value_or(QStringLiteral("Unknown SKU")),
        record.text(QStringLiteral("primaryLocale")).value_or(QStringLiteral("en-US")),
        declarationText ? contentRightsDeclarationFromText(*declarationText) : std::nullopt, appInfo, nullptr,
        versionsByApp.value(record.id));
}

QList<AppStore::AppStoreVersionPtr> DefaultAppDetailsMapper::mapVersions(const QList<ApiResource> &records,
                                                                         const QList<ApiResource> &included) const
{
    // Mapped once before the loop because the same list goes to every version; QList shares its
    // data implicitly, so the copies are cheap.
    const QList<AppStore::Build> builds = mapBuilds(included);
    QList<AppStore::AppStoreVersionPtr> versions;
    for (const ApiResource &record : records) {
        // Records without attributes are dropped. If that leaves the list empty,
        // fetchVersionsWithFallback treats the reply as having no versions.
        if (!record.attributes)
            continue;
        versions.append(std::make_shared<AppStore::AppStoreVersion>(
            record.id, record.text(QStringLiteral("versionString")).value_or(QStringLiteral("Unknown Version")),
            platformOf(record), record.text(QStringLiteral("copyright")),
            record.text(QStringLiteral("appVersionState")), catalogueReleaseType(record),
            dateAttribute(record, QStringLiteral("earliestReleaseDate")),
            QList<AppStore::AppStoreVersionLocalization>{}, builds, std::nullopt));
    }
    return versions;
}

QList<AppStore::Build> DefaultAppDetailsMapper::mapBuilds(const QList<ApiResource> &included) const
{
    QList<AppStore::Build> builds;
    for (const ApiResource &record : included) {
        if (const std::optional<AppStore::Build> build = mapBuild(record))
            builds.append(*build);
    }
    return builds;
}

std::optional<AppStore::Build> DefaultAppDetailsMapper::mapBuild(const ApiResource &record) const
{
    // Included records can be of mixed types, so this check is what lets mapBuilds pass the whole
    // list through.
    if (record.type != QLatin1String("builds") || !record.attributes)
        return std::nullopt;
    AppStore::Build build;
    build.id = record.id;
    build.version = record.text(QStringLiteral("version")).value_or(QString());
    build.uploadedDate = dateAttribute(record, QStringLiteral("uploadedDate"));
    build.expirationDate = dateAttribute(record, QStringLiteral("expirationDate"));
    build.expired = record.flag(QStringLiteral("expired"));
    build.minOsVersion = record.text(QStringLiteral("minOsVersion"));
    build.iconAssetToken = iconURL(record.object(QStringLiteral("iconAssetToken")));
    const std::optional<QString> audience = record.text(QStringLiteral("buildAudienceType"));
    // Comparing an empty optional with a string gives false, so an absent audience and any other
    // value both leave the field unset.
    if (audience == QStringLiteral("INTERNAL_ONLY") || audience == QStringLiteral("APP_STORE_ELIGIBLE"))
        build.buildAudienceType = audience;
    return build;
}

// Differs from mapVersions in that a record without attributes is still accepted, an absent state
// becomes "NOT_APPLICABLE" instead of staying absent, and the version carries no builds.
AppStore::AppStoreVersionPtr DefaultAppDetailsMapper::makeFallbackVersion(const ApiResource &record) const
{
    return std::make_shared<AppStore::AppStoreVersion>(
        record.id, record.text(QStringLiteral("versionString")).value_or(QStringLiteral("unknown")), platformOf(record),
        record.text(QStringLiteral("copyright")),
        record.text(QStringLiteral("appVersionState")).value_or(QStringLiteral("NOT_APPLICABLE")),
        catalogueReleaseType(record), dateAttribute(record, QStringLiteral("earliestReleaseDate")),
        QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
}

// The limit is raised to at least 1: with zero workers no app would be taken and the result would
// be empty.
AppConnectAppDetailsRepository::AppConnectAppDetailsRepository(std::shared_ptr<AppStoreConnectAPI> api,
                                                               int maxConcurrentRequests)
    : m_api(std::move(api))
    , m_maxConcurrentRequests(std::max(1, maxConcurrentRequests))
{
}

QCoro::Task<VersionsByApp> AppConnectAppDetailsRepository::fetchVersions(QList<ApiResource> apps,
                                                                         ApiListDocument response)
{
    // A fixed number of workers takes the apps in order, so at most
    // m_maxConcurrentRequests requests are in flight and none waits behind a
    // slow one longer than it must.
    std::vector<std::optional<std::pair<QString, QList<AppStore::AppStoreVersionPtr>>>> results(apps.size());
    // Shared by all workers through the reference capture, as is `results`, which has its full
    // size from the start so that its slots never move.
    qsizetype next = 0;
    auto worker = [&]() -> QCoro::Task<void> {
        while (next < apps.size()) {
            // The index is claimed before the await, so a worker that runs while this one is
            // suspended takes the following app. Writing to the slot of that index keeps the
            // results in app order whatever order the replies arrive in.
            const qsizetype index = next++;
            results[size_t(index)] = co_await fetchVersionsWithFallback(apps.at(index), response);
        }
    };
    std::vector<QCoro::Task<void>> workers;
    // With a limit of 200, 3 apps start 3 workers and 450 apps start 200, which then share the
    // other 250. An empty list starts none and gives an empty hash.
    const qsizetype count = std::min<qsizetype>(m_maxConcurrentRequests, apps.size());
    workers.reserve(size_t(count));
    // A QCoro task starts running when it is called, so this loop already launches the first round
    // of requests; the awaits below only wait for them to end.
    for (qsizetype i = 0; i < count; ++i)
        workers.push_back(worker());
    // All workers must finish before this coroutine returns, because they refer to its local
    // variables and to its copies of `apps` and `response`.
    for (QCoro::Task<void> &running : workers)
        co_await running;

    VersionsByApp versionsByApp;
    // If an app id occurs twice, the later entry replaces the earlier one, so the hash can be
    // smaller than `apps`.
    for (const auto &result : results) {
        if (result)
            versionsByApp.insert(result->first, result->second);
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("Fetched versions for %1 apps").arg(versionsByApp.size());
    co_return versionsByApp;
}

// `response` is a reference held across the await, so the caller has to keep it alive until the
// task is done; fetchVersions does so by awaiting its workers.
QCoro::Task<std::pair<QString, QList<AppStore::AppStoreVersionPtr>>>
AppConnectAppDetailsRepository::fetchVersionsWithFallback(ApiResource app, const ApiListDocument &response)
{
    const std::shared_ptr<AppStoreConnectAPI> api = m_api;
    try {
        const ApiListDocument reply = co_await api->fetchAppStoreVersions(app.id);
        const QList<AppStore::AppStoreVersionPtr> versions = m_mapper.mapVersions(reply.data, reply.included);
        if (!versions.isEmpty())
            co_return std::pair{app.id, versions};
    } catch (...) {
        // Both texts go into one arg call, so a "%1" inside the error text is not taken for a
        // placeholder. The error ends here and the fallback below takes over.
        qCCritical(lcStatistics).noquote() << QStringLiteral("Failed to fetch versions for app %1: %2")
                                                  .arg(app.id, describeError(std::current_exception()));
    }
    // Reached after a failed request and also after a reply that mapped to no versions.
    co_return std::pair{app.id, makeFallbackVersions(app, response)};
}

QList<AppStore::AppStoreVersionPtr>
AppConnectAppDetailsRepository::makeFallbackVersions(const ApiResource &app, const ApiListDocument &response) const
{
    const QList<ApiResource> candidates = response.includedOfType(kAppStoreVersions);
    qCInfo(lcStatistics).noquote() << QStringLiteral(
                                          "Creating fallback versions for app %1, found %2 app store versions")
                                          .arg(app.id)
                                          .arg(candidates.size());
    // Only a version of this app may stand in: a version of another app would
    // be shown, and edited, as this app's. The app names its versions, as the
    // catalogue includes them; an included version names nothing itself.
    const QStringList listed = app.relatedIds(kAppStoreVersions);
    // The order of the included records decides, not the app's own list: if the app lists v1 and
    // v2 and the reply includes v9, v2, v1, then v2 is chosen.
    const auto own = std::find_if(candidates.cbegin(), candidates.cend(),
                                  [&](const ApiResource &candidate) { return listed.contains(candidate.id); });
    // The empty list is still returned with the app's id, so the app keeps an entry in the hash,
    // just without versions.
    if (own == candidates.cend())
        return {};
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("Creating fallback version for app %1 with ID %2").arg(app.id, own->id);
    return {m_mapper.makeFallbackVersion(*own)};
}

} // namespace tessaro
