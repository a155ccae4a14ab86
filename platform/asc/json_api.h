#pragma once

#include "asc_error.h"
#include "rate_limit.h"
#include "request_executor.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The JSON:API shapes of App Store Connect: resources, reply documents, request
// descriptions and write bodies. Every decoding failure throws AscError of kind Decoding.
namespace tessaro::asc {

[[noreturn]] void throwDecoding(const QString &detail);

// Strict readers of one member: absent or null gives nullopt, a value of the wrong JSON
// type is a decoding error (a reply is never silently half-read).
std::optional<QString> optionalString(const QJsonObject &object, const QString &key);
std::optional<bool> optionalBool(const QJsonObject &object, const QString &key);
std::optional<int> optionalInt(const QJsonObject &object, const QString &key);
std::optional<QDateTime> optionalDate(const QJsonObject &object, const QString &key);
std::optional<QStringList> optionalStringList(const QJsonObject &object, const QString &key);
std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key);

struct ResourceIdentifier {
    QString type;
    QString id;
    friend bool operator==(const ResourceIdentifier &, const ResourceIdentifier &) = default;
};

// A resource's `relationships` member, read on demand.
class Relationships {
public:
    Relationships() = default;
    explicit Relationships(QJsonObject json)
        : m_json(std::move(json))
    {
    }

    // The id of a to-one relationship's data; nullopt when the member, its data or the id is absent.
    std::optional<QString> id(const QString &name) const;
    // The identifiers of a to-many relationship's data (empty when absent).
    QList<ResourceIdentifier> identifiers(const QString &name) const;
    bool contains(const QString &name) const { return m_json.contains(name); }
    const QJsonObject &json() const { return m_json; }

private:
    QJsonObject m_json;
};

// One resource object as it arrives, before it is read as a typed model.
struct Resource {
    QString type;
    QString id;
    std::optional<QJsonObject> attributes;
    Relationships relationships;

    static Resource fromJson(const QJsonValue &value);
};

// The related resources of a reply (`included`), read by type on demand:
// `document.included.all<asc::Build>()`.
class IncludedResources {
public:
    IncludedResources() = default;
    explicit IncludedResources(QList<Resource> resources)
        : m_resources(std::move(resources))
    {
    }

    template<typename T> QList<T> all() const
    {
        QList<T> result;
        for (const Resource &resource : m_resources)
            if (resource.type == QLatin1String(T::kType))
                result.append(T::fromResource(resource));
        return result;
    }

    template<typename T> std::optional<T> find(const QString &id) const
    {
        for (const Resource &resource : m_resources)
            if (resource.type == QLatin1String(T::kType) && resource.id == id)
                return T::fromResource(resource);
        return std::nullopt;
    }

    const QList<Resource> &resources() const { return m_resources; }
    bool isEmpty() const { return m_resources.isEmpty(); }

private:
    QList<Resource> m_resources;
};

struct DocumentLinks {
    QUrl self;
    // The next page's link as the reply sent it; nullopt on the last page. It is kept as
    // text because a valid URI reference (a host with "+" or ",") may be one QUrl refuses,
    // and a read that never pages must not fail over it.
    std::optional<QString> next;

    // `next` as a URL, for whoever follows it: nullopt on the last page; a link QUrl
    // cannot read is a decoding error.
    std::optional<QUrl> nextUrl() const;
};

struct PagingInformation {
    std::optional<int> total;
    std::optional<int> limit;
};

// What every reply carries besides its document.
struct ReplyInfo {
    QUrl url;
    int statusCode = 0;
    std::optional<RateLimit> rateLimit;
};

namespace detail {
QJsonObject parseDocument(const HttpResponse &response);
ReplyInfo replyInfo(const HttpResponse &response);
IncludedResources included(const QJsonObject &document);
DocumentLinks links(const QJsonObject &document);
std::optional<PagingInformation> paging(const QJsonObject &document);
} // namespace detail

// A reply whose `data` is a list of T. `links.next`, when present, is the next page.
template<typename T> struct ListDocument {
    QList<T> data;
    IncludedResources included;
    DocumentLinks links;
    std::optional<PagingInformation> paging;
    ReplyInfo reply;

    static ListDocument decode(const HttpResponse &response)
    {
        const QJsonObject document = detail::parseDocument(response);
        const QJsonValue data = document.value(QStringLiteral("data"));
        if (!data.isArray())
            throwDecoding(QStringLiteral("`data` is not a list"));
        ListDocument result;
        for (const QJsonValue &value : data.toArray())
            result.data.append(T::fromResource(Resource::fromJson(value)));
        result.included = detail::included(document);
        result.links = detail::links(document);
        result.paging = detail::paging(document);
        result.reply = detail::replyInfo(response);
        return result;
    }
};

// A reply whose `data` is one T.
template<typename T> struct SingleDocument {
    T data;
    IncludedResources included;
    DocumentLinks links;
    ReplyInfo reply;

    static SingleDocument decode(const HttpResponse &response)
    {
        const QJsonObject document = detail::parseDocument(response);
        const QJsonValue data = document.value(QStringLiteral("data"));
        if (!data.isObject())
            throwDecoding(QStringLiteral("`data` is not a resource"));
        return SingleDocument{T::fromResource(Resource::fromJson(data)), detail::included(document),
                              detail::links(document), detail::replyInfo(response)};
    }
};

// A reply without a document (DELETE answers 204).
struct EmptyResponse {
    ReplyInfo reply;
    static EmptyResponse decode(const HttpResponse &response) { return {detail::replyInfo(response)}; }
};

// The wire form of one request: method, path (literal segments plus percent-encoded ids),
// ordered query items (list values already joined by commas), and a JSON body or none.
struct WireRequest {
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    std::optional<QJsonObject> body;
};

// `literal` + "/" + the id percent-encoded as one path segment (+ "/" + `suffix`).
// An id holding "/", "?", "#" or "%" stays a single segment; an empty id, "." and ".."
// throw AscError of kind Refused.
QString resourcePath(QStringView literal, const QString &id, QStringView suffix = {});

// Builds the ordered query of a request.
class QueryBuilder {
public:
    QueryBuilder &add(const QString &name, const QString &value);
    QueryBuilder &add(const QString &name, const QStringList &values) { return add(name, values.join(u',')); }
    QueryBuilder &add(const QString &name, int value) { return add(name, QString::number(value)); }
    QList<QPair<QString, QString>> items() const { return m_items; }

private:
    QList<QPair<QString, QString>> m_items;
};

// Every resource type the application writes, in one list: a write body is made
// only for one of these (WriteDocument), and what remembers written values
// (AnsweredWrites) knows from the start which reads can show a value a write
// replaced. A type written for the first time is added here and nowhere else.
#define TESSARO_WRITTEN_TYPES(X)                                                                                   \
    X(apps)                                                                                                        \
    X(appInfos)                                                                                                    \
    X(appInfoLocalizations)                                                                                        \
    X(appStoreVersions)                                                                                            \
    X(appStoreVersionLocalizations)                                                                                \
    X(ageRatingDeclarations)                                                                                       \
    X(appScreenshotSets)                                                                                           \
    X(appScreenshots)                                                                                              \
    X(reviewSubmissions)                                                                                           \
    X(reviewSubmissionItems)                                                                                       \
    X(appDataUsages)

enum class WrittenType {
#define TESSARO_WRITTEN_TYPE_ENUM(name) name,
    TESSARO_WRITTEN_TYPES(TESSARO_WRITTEN_TYPE_ENUM)
#undef TESSARO_WRITTEN_TYPE_ENUM
};

// The type as it reads on the wire.
QLatin1StringView wireName(WrittenType type);
// Every written type's wire name.
const QList<QLatin1StringView> &writtenTypeNames();

// The body of a write: {"data": {"type", "id"?, "attributes"?, "relationships"?}}.
// Absent values are left out; clear() sends JSON null; a relationship without an id is {}
// (relateEmpty); relate() with an empty id throws AscError of kind Refused.
class WriteDocument {
public:
    explicit WriteDocument(WrittenType type, std::optional<QString> id = std::nullopt);

    WriteDocument &set(const QString &attribute, const QJsonValue &value);
    WriteDocument &setIfPresent(const QString &attribute, const std::optional<QString> &value);
    WriteDocument &setIfPresent(const QString &attribute, const std::optional<bool> &value);
    WriteDocument &clear(const QString &attribute);
    // Sends "attributes" even when no attribute is set.
    WriteDocument &withAttributes();

    WriteDocument &relate(const QString &name, const QString &type, const QString &id);
    WriteDocument &relateEmpty(const QString &name);
    WriteDocument &relateNone(const QString &name);

    QJsonObject toJson() const;

private:
    QString m_type;
    std::optional<QString> m_id;
    std::optional<QJsonObject> m_attributes;
    std::optional<QJsonObject> m_relationships;
};

} // namespace tessaro::asc
