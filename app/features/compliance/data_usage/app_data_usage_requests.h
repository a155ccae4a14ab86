#pragma once

#include "app_data_usage_models.h"
#include "json_api.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The two app data usage requests, in the API client's style. App Store
// Connect's public description lists neither; nothing in the application
// sends them yet.
namespace tessaro::asc {

// The app data usages collection: "/v1/appDataUsages".
struct AppDataUsages {
    QString path;
};

// One app's data usages: "/v1/apps/{id}/dataUsages".
struct DataUsages {
    struct GetParameters {
        enum class Include { category, grouping, purpose, dataProtection };

        static QList<Include> allIncludes();
        static QString includeText(Include include);
        static std::optional<Include> includeFromText(const QString &text);

        std::optional<QList<Include>> include;
        std::optional<qint64> limit;

        // "include" (the raw texts joined by ",", repeats kept) and then
        // "limit", each only when given; an empty include list adds nothing.
        QList<QPair<QString, QString>> queryItems() const;
    };

    QString path;
};

// The endpoint tree the two requests hang from.
struct AppEndpoint {
    QString path;
    DataUsages dataUsages() const { return {path + QStringLiteral("/dataUsages")}; }
};
struct V1Endpoint {
    QString path = QStringLiteral("/v1");
    AppDataUsages appDataUsages() const { return {path + QStringLiteral("/appDataUsages")}; }
    // The id is one path segment, percent-encoded where it must be.
    AppEndpoint apps(const QString &id) const;
};

// POST /v1/appDataUsages
struct CreateAppDataUsage {
    using Response = AppDataUsageResponse;
    static constexpr const char *kOperationId = "appDataUsages_createInstance";
    AppDataUsages endpoint = V1Endpoint().appDataUsages();
    AppDataUsageCreateRequest body;
    WireRequest toWire() const;
};

// GET /v1/apps/{id}/dataUsages
struct ListDataUsagesOfApp {
    using Response = AppDataUsagesResponse;
    static constexpr const char *kOperationId = "apps_dataUsages_getCollection";
    DataUsages endpoint;
    std::optional<DataUsages::GetParameters> parameters = std::nullopt;
    WireRequest toWire() const;
};

} // namespace tessaro::asc
