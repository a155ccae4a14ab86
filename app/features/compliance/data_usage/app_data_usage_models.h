#pragma once

#include "asc_models.h"
#include "json_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// App Store Connect's app data usages, which the API client has no models
// for. Reading is strict: a missing or null required member, a member of the
// wrong JSON type or an included resource of an unknown kind fails the whole
// document with an AscError (Decoding) that names the member. Optional
// members read missing or null as absent and are left out when written.
namespace tessaro::asc {

// {"type", "id"}
struct AppDataUsageLinkage {
    QString type;
    QString id;

    static AppDataUsageLinkage fromJson(const QJsonValue &value, const QString &path);
    QJsonObject toJson() const;
};

struct SelfLink {
    QString self;

    static SelfLink fromJson(const QJsonValue &value, const QString &path);
    QJsonObject toJson() const;
};

// The body that creates one app data usage; its type is always appDataUsages.
// Writing it with a linkage that names no resource throws AscError (Refused).
struct AppDataUsageCreateRequest {
    struct Data {
        struct Relationships {
            struct App {
                AppDataUsageLinkage data;
            };
            struct DataProtection {
                AppDataUsageLinkage data;
            };
            App app;
            DataProtection dataProtection;
        };
        Relationships relationships;
    };
    Data data;

    static AppDataUsageCreateRequest fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

struct AppDataUsage {
    struct Relationships {
        // A relationship whose object carries no "data" is present without
        // linkage.
        struct Relationship {
            std::optional<AppDataUsageLinkage> data;
        };
        std::optional<Relationship> category;
        std::optional<Relationship> grouping;
        std::optional<Relationship> purpose;
        std::optional<Relationship> dataProtection;
    };
    QString id;
    QString type;
    std::optional<Relationships> relationships;
    std::optional<SelfLink> links;

    static AppDataUsage fromJson(const QJsonValue &value, const QString &path);
    QJsonObject toJson() const;
};

// "identifier" and "deleted"; the data protection has only "deleted".
struct AppDataUsageNamedAttributes {
    std::optional<QString> identifier;
    std::optional<bool> deleted;
};

// A category, purpose or grouping; any "links" they carry are dropped.
template<int Kind> struct AppDataUsageNamedResource {
    using Attributes = AppDataUsageNamedAttributes;
    QString id;
    QString type;
    std::optional<Attributes> attributes;
};
using AppDataUsageCategory = AppDataUsageNamedResource<0>;
using AppDataUsagePurpose = AppDataUsageNamedResource<1>;
using AppDataUsageGrouping = AppDataUsageNamedResource<2>;

struct AppDataUsageDataProtection {
    struct Attributes {
        std::optional<bool> deleted;
    };
    QString id;
    QString type;
    std::optional<Attributes> attributes;
    std::optional<SelfLink> links;
};

// The reply to a creation.
struct AppDataUsageResponse {
    AppDataUsage data;
    std::optional<SelfLink> links;

    static AppDataUsageResponse fromJson(const QJsonValue &value);
    static AppDataUsageResponse decode(const HttpResponse &response);
    QJsonObject toJson() const;
};

// The reply to a listing of an app's data usages.
struct AppDataUsagesResponse {
    // The app resource as the API client reads it, with the object it came
    // from so it is written back unchanged.
    struct IncludedApp {
        App app;
        QJsonObject json;
    };
    using IncludedItem = std::variant<AppDataUsageDataProtection, AppDataUsageCategory, AppDataUsagePurpose,
                                      AppDataUsageGrouping, IncludedApp>;
    struct Meta {
        struct Paging {
            qint64 total = 0;
            qint64 limit = 0;
        };
        Paging paging;
    };

    QList<AppDataUsage> data;
    std::optional<QList<IncludedItem>> included;
    std::optional<SelfLink> links;
    std::optional<Meta> meta;

    static AppDataUsagesResponse fromJson(const QJsonValue &value);
    static AppDataUsagesResponse decode(const HttpResponse &response);
    QJsonObject toJson() const;
};

// The resource type names by which included items are recognised.
inline constexpr const char *kAppDataUsagesType = "appDataUsages";
inline constexpr const char *kAppDataUsageCategoriesType = "appDataUsageCategories";
inline constexpr const char *kAppDataUsagePurposesType = "appDataUsagePurposes";
inline constexpr const char *kAppDataUsageGroupingsType = "appDataUsageGroupings";
inline constexpr const char *kAppDataUsageDataProtectionsType = "appDataUsageDataProtections";

} // namespace tessaro::asc
