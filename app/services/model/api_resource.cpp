#include "api_resource.h"

namespace tessaro {

namespace {

QList<ApiResource> resourceList(const QJsonValue &value)
{
    QList<ApiResource> list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    for (const QJsonValue &element : array)
        list.append(ApiResource::fromJson(element.toObject()));
    return list;
}

} // namespace

ApiResource ApiResource::fromJson(const QJsonObject &object)
{
    ApiResource resource;
    resource.type = object.value(QLatin1String("type")).toString();
    resource.id = object.value(QLatin1String("id")).toString();
    if (object.value(QLatin1String("attributes")).isObject())
        resource.attributes = object.value(QLatin1String("attributes")).toObject();
    resource.relationships = object.value(QLatin1String("relationships")).toObject();
    resource.links = object.value(QLatin1String("links")).toObject();
    return resource;
}

QJsonObject ApiResource::toJson() const
{
    QJsonObject object{{QLatin1String("type"), type}, {QLatin1String("id"), id}};
    if (attributes)
        object.insert(QLatin1String("attributes"), *attributes);
    if (!relationships.isEmpty())
        object.insert(QLatin1String("relationships"), relationships);
    if (!links.isEmpty())
        object.insert(QLatin1String("links"), links);
    return object;
}

std::optional<QString> ApiResource::text(const QString &name) const
{
    if (!attributes)
        return std::nullopt;
    const QJsonValue value = attributes->value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> ApiResource::flag(const QString &name) const
{
    if (!attributes)
        return std::nullopt;
    const QJsonValue value = attributes->value(name);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> ApiResource::number(const QString &name) const
{
    if (!attributes)
        return std::nullopt;
    const QJsonValue value = attributes->value(name);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QJsonObject> ApiResource::object(const QString &name) const
{
    if (!attributes)
        return std::nullopt;
    const QJsonValue value = attributes->value(name);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QString> ApiResource::relatedId(const QString &name) const
{
    const QJsonValue data = relationships.value(name).toObject().value(QLatin1String("data"));
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue id = data.toObject().value(QLatin1String("id"));
    if (!id.isString())
        return std::nullopt;
    return id.toString();
}

QStringList ApiResource::relatedIds(const QString &name) const
{
    QStringList ids;
    const QJsonValue data = relationships.value(name).toObject().value(QLatin1String("data"));
    for (const QJsonValue &element : data.toArray()) {
        const QJsonValue id = element.toObject().value(QLatin1String("id"));
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

ApiDocument ApiDocument::fromJson(const QJsonObject &object)
{
    ApiDocument document;
    document.data = ApiResource::fromJson(object.value(QLatin1String("data")).toObject());
    document.included = resourceList(object.value(QLatin1String("included")));
    document.links = object.value(QLatin1String("links")).toObject();
    return document;
}

ApiListDocument ApiListDocument::fromJson(const QJsonObject &object)
{
    ApiListDocument document;
    document.data = resourceList(object.value(QLatin1String("data")));
    document.included = resourceList(object.value(QLatin1String("included")));
    document.links = object.value(QLatin1String("links")).toObject();
    document.meta = object.value(QLatin1String("meta")).toObject();
    return document;
}

QList<ApiResource> ApiListDocument::includedOfType(const QString &type) const
{
    return resourcesOfType(included, type);
}

QList<ApiResource> resourcesOfType(const QList<ApiResource> &resources, const QString &type)
{
    QList<ApiResource> matching;
    for (const ApiResource &resource : resources) {
        if (resource.type == type)
            matching.append(resource);
    }
    return matching;
}

} // namespace tessaro
