#pragma once

#include "api_resource.h"
#include "app_store_app.h"

#include <QCoroTask>
#include <QHash>

#include <memory>
#include <optional>

namespace tessaro {

class AppStoreConnectAPI;

using VersionsByApp = QHash<QString, QList<AppStore::AppStoreVersionPtr>>;

// Turns the records of the catalogue replies into the app model. Stateless.
class DefaultAppDetailsMapper {
public:
    // Nothing for a record without attributes (printed, and left out).
    AppStore::AppPtr mapApp(const ApiResource &record, const VersionsByApp &versionsByApp) const;
    // Every version of one reply gets all builds of that reply.
    QList<AppStore::AppStoreVersionPtr> mapVersions(const QList<ApiResource> &records,
                                                    const QList<ApiResource> &included) const;
    QList<AppStore::Build> mapBuilds(const QList<ApiResource> &included) const;
    std::optional<AppStore::Build> mapBuild(const ApiResource &record) const;
    // A version made from an included record of the apps reply, which may
    // lack attributes.
    AppStore::AppStoreVersionPtr makeFallbackVersion(const ApiResource &record) const;
};

// The image URL of an icon asset: {w}, {h} and {f} of the template replaced by
// width, height and "png"; absent when anything is missing or it is no URL.
std::optional<QString> iconURL(const std::optional<QJsonObject> &asset);

// Loads the versions of every app of a catalogue reply. One app's failed or
// empty versions request never fails the load: that app falls back to a
// version of the apps reply that belongs to it, or to none.
class AppConnectAppDetailsRepository {
public:
    // One round for a whole first page of the catalogue (200 apps), and never
    // more than that however many apps a reply lists. The transport bounds the
    // connections further: six per host over HTTP/1.1, one multiplexed
    // connection over HTTP/2.
    static constexpr int kDefaultMaxConcurrentRequests = 200;

    explicit AppConnectAppDetailsRepository(std::shared_ptr<AppStoreConnectAPI> api,
                                            int maxConcurrentRequests = kDefaultMaxConcurrentRequests);

    // One entry for every app id of `apps`. Never fails.
    QCoro::Task<VersionsByApp> fetchVersions(QList<ApiResource> apps, ApiListDocument response);
    QCoro::Task<std::pair<QString, QList<AppStore::AppStoreVersionPtr>>>
    fetchVersionsWithFallback(ApiResource app, const ApiListDocument &response);
    QList<AppStore::AppStoreVersionPtr> makeFallbackVersions(const ApiResource &app,
                                                             const ApiListDocument &response) const;

private:
    std::shared_ptr<AppStoreConnectAPI> m_api;
    DefaultAppDetailsMapper m_mapper;
    int m_maxConcurrentRequests;
};

} // namespace tessaro
