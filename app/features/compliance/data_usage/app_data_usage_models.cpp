#include "app_data_usage_models.h"

#include <QJsonArray>

#include <cmath>

namespace tessaro::asc {

namespace {

QString member(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

QJsonObject asObject(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        throwDecoding(QStringLiteral("`%1` is not an object").arg(path.isEmpty() ? QStringLiteral("document") : path));
    return value.toObject();
}

// The member itself; missing and null fail.
QJsonValue required(const QJsonObject &object, const QString &key, const QString &path)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        throwDecoding(QStringLiteral("`%1` is missing").arg(member(path, key)));
    if (value.isNull())
        throwDecoding(QStringLiteral("`%1` is null").arg(member(path, key)));
    return value;
}

// Missing and null give nothing.
std::optional<QJsonValue> optional(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QString readString(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        throwDecoding(QStringLiteral("`%1` is not a string").arg(path));
    return value.toString();
}

bool readBool(const QJsonValue &value, const QString &path)
{
    if (!value.isBool())
        throwDecoding(QStringLiteral("`%1` is not a boolean").arg(path));
    return value.toBool();
}

qint64 readInteger(const QJsonValue &value, const QString &path)
{
    // The range is checked before converting: a double outside it has no
    // defined integer value.
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || std::floor(number) != number || number < -9.2e18 ||
        number > 9.2e18)
        throwDecoding(QStringLiteral("`%1` is not an integer").arg(path));
    return qint64(number);
}

QString requiredString(const QJsonObject &object, const QString &key, const QString &path)
{
    return readString(required(object, key, path), member(path, key));
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key, const QString &path)
{
    const std::optional<QJsonValue> value = optional(object, key);
    return value ? std::optional(readString(*value, member(path, key))) : std::nullopt;
}

std::optional<bool> optionalBool(const QJsonObject &object, const QString &key, const QString &path)
{
    const std::optional<QJsonValue> value = optional(object, key);
    return value ? std::optional(readBool(*value, member(path, key))) : std::nullopt;
}

template<typename T, typename Read>
std::optional<T> optionalOf(const QJsonObject &object, const QString &key, const QString &path, Read read)
{
    const std::optional<QJsonValue> value = optional(object, key);
    if (!value)
        return std::nullopt;
    return read(*value, member(path, key));
}

void insertIf(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIf(QJsonObject &object, const QString &key, const std::optional<bool> &value)
{
    if (value)
        object.insert(key, *value);
}

AppDataUsage::Relationships::Relationship readRelationship(const QJsonValue &value, const QString &path)
{
    const QJsonObject object = asObject(value, path);
    return {optionalOf<AppDataUsageLinkage>(object, QStringLiteral("data"), path, AppDataUsageLinkage::fromJson)};
}

QJsonObject writeRelationship(const AppDataUsage::Relationships::Relationship &relationship)
{
    QJsonObject object;
    if (relationship.data)
        object.insert(QStringLiteral("data"), relationship.data->toJson());
    return object;
}

template<int Kind> AppDataUsageNamedResource<Kind> readNamed(const QJsonObject &object, const QString &path)
{
    AppDataUsageNamedResource<Kind> resource;
    resource.id = requiredString(object, QStringLiteral("id"), path);
    resource.type = requiredString(object, QStringLiteral("type"), path);
    resource.attributes = optionalOf<AppDataUsageNamedAttributes>(
        object, QStringLiteral("attributes"), path, [](const QJsonValue &value, const QString &at) {
            const QJsonObject attributes = asObject(value, at);
            return AppDataUsageNamedAttributes{optionalString(attributes, QStringLiteral("identifier"), at),
                                               optionalBool(attributes, QStringLiteral("deleted"), at)};
        });
    return resource;
}

template<int Kind> QJsonObject writeNamed(const AppDataUsageNamedResource<Kind> &resource)
{
    QJsonObject object{{QStringLiteral("id"), resource.id}, {QStringLiteral("type"), resource.type}};
    if (resource.attributes) {
        QJsonObject attributes;
        insertIf(attributes, QStringLiteral("identifier"), resource.attributes->identifier);
        insertIf(attributes, QStringLiteral("deleted"), resource.attributes->deleted);
        object.insert(QStringLiteral("attributes"), attributes);
    }
    return object;
}

AppDataUsageDataProtection readDataProtection(const QJsonObject &object, const QString &path)
{
    AppDataUsageDataProtection resource;
    resource.id = requiredString(object, QStringLiteral("id"), path);
    resource.type = requiredString(object, QStringLiteral("type"), path);
    resource.attributes = optionalOf<AppDataUsageDataProtection::Attributes>(
        object, QStringLiteral("attributes"), path, [](const QJsonValue &value, const QString &at) {
            return AppDataUsageDataProtection::Attributes{
                optionalBool(asObject(value, at), QStringLiteral("deleted"), at)};
        });
    resource.links = optionalOf<SelfLink>(object, QStringLiteral("links"), path, SelfLink::fromJson);
    return resource;
}

QJsonObject writeDataProtection(const AppDataUsageDataProtection &resource)
{
    QJsonObject object{{QStringLiteral("id"), resource.id}, {QStringLiteral("type"), resource.type}};
    if (resource.attributes) {
        QJsonObject attributes;
        insertIf(attributes, QStringLiteral("deleted"), resource.attributes->deleted);
        object.insert(QStringLiteral("attributes"), attributes);
    }
    if (resource.links)
        object.insert(QStringLiteral("links"), resource.links->toJson());
    return object;
}

AppDataUsagesResponse::IncludedItem readIncluded(const QJsonValue &value, const QString &path)
{
    const QJsonObject object = asObject(value, path);
    const QString type = requiredString(object, QStringLiteral("type"), path);
    if (type == QLatin1String(kAppDataUsageDataProtectionsType))
        return readDataProtection(object, path);
    if (type == QLatin1String(kAppDataUsageCategoriesType))
        return readNamed<0>(object, path);
    if (type == QLatin1String(kAppDataUsagePurposesType))
        return readNamed<1>(object, path);
    if (type == QLatin1String(kAppDataUsageGroupingsType))
        return readNamed<2>(object, path);
    if (type == QLatin1String(App::kType)) {
        requiredString(object, QStringLiteral("id"), path);
        return AppDataUsagesResponse::IncludedApp{App::fromResource(Resource::fromJson(object)), object};
    }
    throwDecoding(QStringLiteral("`%1` is a resource of an unknown kind (%2)").arg(path, type));
}

QJsonObject writeIncluded(const AppDataUsagesResponse::IncludedItem &item)
{
    return std::visit(
        [](const auto &resource) -> QJsonObject {
            using T = std::decay_t<decltype(resource)>;
            if constexpr (std::is_same_v<T, AppDataUsageDataProtection>)
                return writeDataProtection(resource);
            else if constexpr (std::is_same_v<T, AppDataUsagesResponse::IncludedApp>)
                return resource.json;
            else
                return writeNamed(resource);
        },
        item);
}

} // namespace

AppDataUsageLinkage AppDataUsageLinkage::fromJson(const QJsonValue &value, const QString &path)
{
    const QJsonObject object = asObject(value, path);
    return {requiredString(object, QStringLiteral("type"), path), requiredString(object, QStringLiteral("id"), path)};
}

QJsonObject AppDataUsageLinkage::toJson() const
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
}

SelfLink SelfLink::fromJson(const QJsonValue &value, const QString &path)
{
    return {requiredString(asObject(value, path), QStringLiteral("self"), path)};
}

QJsonObject SelfLink::toJson() const
{
    return {{QStringLiteral("self"), self}};
}

AppDataUsageCreateRequest AppDataUsageCreateRequest::fromJson(const QJsonValue &value)
{
    const QJsonObject document = asObject(value, {});
    const QJsonObject data = asObject(required(document, QStringLiteral("data"), {}), QStringLiteral("data"));
    if (requiredString(data, QStringLiteral("type"), QStringLiteral("data")) != wireName(WrittenType::appDataUsages))
        throwDecoding(QStringLiteral("`data.type` is not %1").arg(wireName(WrittenType::appDataUsages)));
    const QString at = QStringLiteral("data.relationships");
    const QJsonObject relationships =
        asObject(required(data, QStringLiteral("relationships"), QStringLiteral("data")), at);
    const QJsonObject app = asObject(required(relationships, QStringLiteral("app"), at), at + QStringLiteral(".app"));
    const QJsonObject protection =
        asObject(required(relationships, QStringLiteral("dataProtection"), at), at + QStringLiteral(".dataProtection"));
    AppDataUsageCreateRequest request;
    request.data.relationships.app.data = AppDataUsageLinkage::fromJson(
        required(app, QStringLiteral("data"), at + QStringLiteral(".app")), at + QStringLiteral(".app.data"));
    request.data.relationships.dataProtection.data = AppDataUsageLinkage::fromJson(
        required(protection, QStringLiteral("data"), at + QStringLiteral(".dataProtection")),
        at + QStringLiteral(".dataProtection.data"));
    return request;
}

QJsonObject AppDataUsageCreateRequest::toJson() const
{
    const AppDataUsageLinkage &app = data.relationships.app.data;
    const AppDataUsageLinkage &protection = data.relationships.dataProtection.data;
    return WriteDocument(WrittenType::appDataUsages)
        .relate(QStringLiteral("app"), app.type, app.id)
        .relate(QStringLiteral("dataProtection"), protection.type, protection.id)
        .toJson();
}

AppDataUsage AppDataUsage::fromJson(const QJsonValue &value, const QString &path)
{
    const QJsonObject object = asObject(value, path);
    AppDataUsage usage;
    usage.id = requiredString(object, QStringLiteral("id"), path);
    usage.type = requiredString(object, QStringLiteral("type"), path);
    usage.relationships = optionalOf<Relationships>(
        object, QStringLiteral("relationships"), path, [](const QJsonValue &member, const QString &at) {
            const QJsonObject relationships = asObject(member, at);
            Relationships result;
            result.category = optionalOf<Relationships::Relationship>(relationships, QStringLiteral("category"), at,
                                                                      readRelationship);
            result.grouping = optionalOf<Relationships::Relationship>(relationships, QStringLiteral("grouping"), at,
                                                                      readRelationship);
            result.purpose =
                optionalOf<Relationships::Relationship>(relationships, QStringLiteral("purpose"), at, readRelationship);
            result.dataProtection = optionalOf<Relationships::Relationship>(
                relationships, QStringLiteral("dataProtection"), at, readRelationship);
            return result;
        });
    usage.links = optionalOf<SelfLink>(object, QStringLiteral("links"), path, SelfLink::fromJson);
    return usage;
}

QJsonObject AppDataUsage::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
    if (relationships) {
        QJsonObject json;
        if (relationships->category)
            json.insert(QStringLiteral("category"), writeRelationship(*relationships->category));
        if (relationships->grouping)
            json.insert(QStringLiteral("grouping"), writeRelationship(*relationships->grouping));
        if (relationships->purpose)
            json.insert(QStringLiteral("purpose"), writeRelationship(*relationships->purpose));
        if (relationships->dataProtection)
            json.insert(QStringLiteral("dataProtection"), writeRelationship(*relationships->dataProtection));
        object.insert(QStringLiteral("relationships"), json);
    }
    if (links)
        object.insert(QStringLiteral("links"), links->toJson());
    return object;
}

AppDataUsageResponse AppDataUsageResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject document = asObject(value, {});
    return {AppDataUsage::fromJson(required(document, QStringLiteral("data"), {}), QStringLiteral("data")),
            optionalOf<SelfLink>(document, QStringLiteral("links"), {}, SelfLink::fromJson)};
}

AppDataUsageResponse AppDataUsageResponse::decode(const HttpResponse &response)
{
    return fromJson(detail::parseDocument(response));
}

QJsonObject AppDataUsageResponse::toJson() const
{
    QJsonObject document{{QStringLiteral("data"), data.toJson()}};
    if (links)
        document.insert(QStringLiteral("links"), links->toJson());
    return document;
}

AppDataUsagesResponse AppDataUsagesResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject document = asObject(value, {});
    AppDataUsagesResponse response;
    const QJsonValue data = required(document, QStringLiteral("data"), {});
    if (!data.isArray())
        throwDecoding(QStringLiteral("`data` is not a list"));
    const QJsonArray items = data.toArray();
    for (qsizetype i = 0; i < items.size(); ++i)
        response.data.append(AppDataUsage::fromJson(items.at(i), QStringLiteral("data[%1]").arg(i)));
    response.included = optionalOf<QList<IncludedItem>>(
        document, QStringLiteral("included"), {}, [](const QJsonValue &member, const QString &at) {
            if (!member.isArray())
                throwDecoding(QStringLiteral("`%1` is not a list").arg(at));
            QList<IncludedItem> included;
            const QJsonArray array = member.toArray();
            for (qsizetype i = 0; i < array.size(); ++i)
                included.append(readIncluded(array.at(i), QStringLiteral("%1[%2]").arg(at).arg(i)));
            return included;
        });
    response.links = optionalOf<SelfLink>(document, QStringLiteral("links"), {}, SelfLink::fromJson);
    response.meta =
        optionalOf<Meta>(document, QStringLiteral("meta"), {}, [](const QJsonValue &member, const QString &at) {
            const QJsonObject meta = asObject(member, at);
            const QString pagingAt = at + QStringLiteral(".paging");
            const QJsonObject paging = asObject(required(meta, QStringLiteral("paging"), at), pagingAt);
            return Meta{
                {readInteger(required(paging, QStringLiteral("total"), pagingAt), pagingAt + QStringLiteral(".total")),
                 readInteger(required(paging, QStringLiteral("limit"), pagingAt),
                             pagingAt + QStringLiteral(".limit"))}};
        });
    return response;
}

AppDataUsagesResponse AppDataUsagesResponse::decode(const HttpResponse &response)
{
    return fromJson(detail::parseDocument(response));
}

QJsonObject AppDataUsagesResponse::toJson() const
{
    QJsonArray items;
    for (const AppDataUsage &usage : data)
        items.append(usage.toJson());
    QJsonObject document{{QStringLiteral("data"), items}};
    if (included) {
        QJsonArray array;
        for (const IncludedItem &item : *included)
            array.append(writeIncluded(item));
        document.insert(QStringLiteral("included"), array);
    }
    if (links)
        document.insert(QStringLiteral("links"), links->toJson());
    if (meta)
        document.insert(
            QStringLiteral("meta"),
            QJsonObject{{QStringLiteral("paging"), QJsonObject{{QStringLiteral("total"), meta->paging.total},
                                                               {QStringLiteral("limit"), meta->paging.limit}}}});
    return document;
}

} // namespace tessaro::asc
