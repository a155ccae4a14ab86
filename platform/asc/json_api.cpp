#include "json_api.h"

#include <QJsonDocument>

#include <climits>
#include <cmath>

namespace tessaro::asc {

void throwDecoding(const QString &detail)
{
    throw AscError(AscError::Kind::Decoding, detail);
}

namespace {

QJsonValue member(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

[[noreturn]] void wrongType(const QString &key, const char *expected)
{
    throwDecoding(QStringLiteral("`%1` is not %2").arg(key, QLatin1String(expected)));
}

} // namespace

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = member(object, key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

std::optional<bool> optionalBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = member(object, key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isBool())
        wrongType(key, "a Boolean");
    return value.toBool();
}

std::optional<int> optionalInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = member(object, key);
    if (value.isNull())
        return std::nullopt;
    const double number = value.toDouble();
    // The range first: converting a double outside it to an integer is undefined.
    if (!value.isDouble() || !(number >= INT_MIN && number <= INT_MAX) || number != std::trunc(number))
        wrongType(key, "an integer");
    return int(number);
}

std::optional<QDateTime> optionalDate(const QJsonObject &object, const QString &key)
{
    const std::optional<QString> text = optionalString(object, key);
    if (!text)
        return std::nullopt;
    QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!date.isValid())
        wrongType(key, "a date");
    return date;
}

std::optional<QStringList> optionalStringList(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = member(object, key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isArray())
        wrongType(key, "a list");
    QStringList result;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            wrongType(key, "a list of texts");
        result.append(item.toString());
    }
    return result;
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = member(object, key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isObject())
        wrongType(key, "an object");
    return value.toObject();
}

std::optional<QString> Relationships::id(const QString &name) const
{
    const QJsonObject data = m_json.value(name).toObject().value(QStringLiteral("data")).toObject();
    const QJsonValue id = data.value(QStringLiteral("id"));
    if (!id.isString())
        return std::nullopt;
    return id.toString();
}

QList<ResourceIdentifier> Relationships::identifiers(const QString &name) const
{
    QList<ResourceIdentifier> result;
    const QJsonValue data = m_json.value(name).toObject().value(QStringLiteral("data"));
    const auto read = [&result](const QJsonValue &item) {
        const QJsonObject object = item.toObject();
        if (object.value(QStringLiteral("id")).isString())
            result.append(
                {object.value(QStringLiteral("type")).toString(), object.value(QStringLiteral("id")).toString()});
    };
    if (data.isArray()) {
        for (const QJsonValue &item : data.toArray())
            read(item);
    } else if (data.isObject()) {
        read(data);
    }
    return result;
}

Resource Resource::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throwDecoding(QStringLiteral("a resource is not an object"));
    const QJsonObject object = value.toObject();
    const QJsonValue type = object.value(QStringLiteral("type"));
    const QJsonValue id = object.value(QStringLiteral("id"));
    // Every later request about a resource is built on its id: an empty one would
    // address the collection instead (PATCH /v1/appScreenshots/) or link to nothing.
    if (!type.isString() || !id.isString() || id.toString().isEmpty())
        throwDecoding(QStringLiteral("a resource lacks its type or id"));
    Resource resource;
    resource.type = type.toString();
    resource.id = id.toString();
    resource.attributes = optionalObject(object, QStringLiteral("attributes"));
    resource.relationships =
        Relationships(optionalObject(object, QStringLiteral("relationships")).value_or(QJsonObject()));
    return resource;
}

std::optional<QUrl> DocumentLinks::nextUrl() const
{
    if (!next)
        return std::nullopt;
    const QUrl url(*next);
    if (!url.isValid())
        throwDecoding(QStringLiteral("`links.next` is not a URL this client can follow: %1").arg(*next));
    return url;
}

namespace detail {

QJsonObject parseDocument(const HttpResponse &response)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError)
        throw AscError(AscError::Kind::Decoding,
                       QStringLiteral("invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()),
                       response.statusCode);
    if (!document.isObject())
        throw AscError(AscError::Kind::Decoding, QStringLiteral("the reply is not a JSON object"), response.statusCode);
    return document.object();
}

ReplyInfo replyInfo(const HttpResponse &response)
{
    return {response.url, response.statusCode, response.rateLimit};
}

IncludedResources included(const QJsonObject &document)
{
    const QJsonValue value = document.value(QStringLiteral("included"));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throwDecoding(QStringLiteral("`included` is not a list"));
    QList<Resource> resources;
    for (const QJsonValue &item : value.toArray())
        resources.append(Resource::fromJson(item));
    return IncludedResources(std::move(resources));
}

DocumentLinks links(const QJsonObject &document)
{
    const QJsonObject links = optionalObject(document, QStringLiteral("links")).value_or(QJsonObject());
    DocumentLinks result;
    if (const auto self = optionalString(links, QStringLiteral("self")))
        result.self = QUrl(*self);
    result.next = optionalString(links, QStringLiteral("next"));
    return result;
}

std::optional<PagingInformation> paging(const QJsonObject &document)
{
    const QJsonObject meta = optionalObject(document, QStringLiteral("meta")).value_or(QJsonObject());
    const std::optional<QJsonObject> paging = optionalObject(meta, QStringLiteral("paging"));
    if (!paging)
        return std::nullopt;
    return PagingInformation{optionalInt(*paging, QStringLiteral("total")),
                             optionalInt(*paging, QStringLiteral("limit"))};
}

} // namespace detail

QString resourcePath(QStringView literal, const QString &id, QStringView suffix)
{
    // URL handling removes "." and ".." segments (even percent-encoded), so such an id
    // would address another resource; no resource has one.
    if (id.isEmpty() || id == u"." || id == u"..")
        throw AscError(AscError::Kind::Refused, QStringLiteral("\"%1\" is not a resource id").arg(id));
    QString path = literal.toString() + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(id));
    if (!suffix.isEmpty())
        path += u'/' + suffix.toString();
    return path;
}

QueryBuilder &QueryBuilder::add(const QString &name, const QString &value)
{
    m_items.append({name, value});
    return *this;
}

QLatin1StringView wireName(WrittenType type)
{
    switch (type) {
#define TESSARO_WRITTEN_TYPE_NAME(name)                                                                            \
    case WrittenType::name: return QLatin1StringView(#name);
        TESSARO_WRITTEN_TYPES(TESSARO_WRITTEN_TYPE_NAME)
#undef TESSARO_WRITTEN_TYPE_NAME
    }
    return {};
}

const QList<QLatin1StringView> &writtenTypeNames()
{
    static const QList<QLatin1StringView> names{
#define TESSARO_WRITTEN_TYPE_ITEM(name) QLatin1StringView(#name),
        TESSARO_WRITTEN_TYPES(TESSARO_WRITTEN_TYPE_ITEM)
#undef TESSARO_WRITTEN_TYPE_ITEM
    };
    return names;
}

WriteDocument::WriteDocument(WrittenType type, std::optional<QString> id)
    : m_type(wireName(type))
    , m_id(std::move(id))
{
}

WriteDocument &WriteDocument::set(const QString &attribute, const QJsonValue &value)
{
    withAttributes();
    m_attributes->insert(attribute, value);
    return *this;
}

WriteDocument &WriteDocument::setIfPresent(const QString &attribute, const std::optional<QString> &value)
{
    return value ? set(attribute, *value) : *this;
}

WriteDocument &WriteDocument::setIfPresent(const QString &attribute, const std::optional<bool> &value)
{
    return value ? set(attribute, *value) : *this;
}

WriteDocument &WriteDocument::clear(const QString &attribute)
{
    return set(attribute, QJsonValue(QJsonValue::Null));
}

WriteDocument &WriteDocument::withAttributes()
{
    if (!m_attributes)
        m_attributes = QJsonObject();
    return *this;
}

WriteDocument &WriteDocument::relate(const QString &name, const QString &type, const QString &id)
{
    if (id.isEmpty())
        throw AscError(AscError::Kind::Refused, QStringLiteral("the relationship `%1` names no resource").arg(name));
    if (!m_relationships)
        m_relationships = QJsonObject();
    m_relationships->insert(name, QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("type"), type},
                                                                                   {QStringLiteral("id"), id}}}});
    return *this;
}

WriteDocument &WriteDocument::relateEmpty(const QString &name)
{
    if (!m_relationships)
        m_relationships = QJsonObject();
    m_relationships->insert(name, QJsonObject());
    return *this;
}

WriteDocument &WriteDocument::relateNone(const QString &name)
{
    if (!m_relationships)
        m_relationships = QJsonObject();
    m_relationships->insert(name, QJsonObject{{QStringLiteral("data"), QJsonValue(QJsonValue::Null)}});
    return *this;
}

QJsonObject WriteDocument::toJson() const
{
    QJsonObject data{{QStringLiteral("type"), m_type}};
    if (m_id)
        data.insert(QStringLiteral("id"), *m_id);
    if (m_attributes)
        data.insert(QStringLiteral("attributes"), *m_attributes);
    if (m_relationships)
        data.insert(QStringLiteral("relationships"), *m_relationships);
    return QJsonObject{{QStringLiteral("data"), data}};
}

} // namespace tessaro::asc
