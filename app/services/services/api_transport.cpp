/*
 * Sends described requests through the provider and turns the replies into typed documents, and
 * prepares URL attributes for write bodies. The three send functions differ in what they demand of
 * `data`: a list, a single object, or nothing at all. For a write, urlAttribute first decides
 * between leaving out, clearing and setting, and applyUrlAttribute then edits the JSON body before
 * the request is sent.
 */
#include "api_transport.h"

#include "asc_error.h"
#include "asc_request_provider.h"
#include "json_api.h"
#include "service_errors.h"
#include "url_text.h"

#include <QJsonDocument>

namespace tessaro {

namespace {

QJsonObject parseBody(const HttpResponse &response)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw AscError(AscError::Kind::Decoding, QStringLiteral("the reply is not a JSON:API document"),
                       response.statusCode);
    return document.object();
}

} // namespace

QCoro::Task<ApiListDocument> sendForList(std::shared_ptr<AscRequestProvider> provider, asc::WireRequest wire)
{
    const HttpResponse response = co_await provider->perform(std::move(wire));
    const QJsonObject document = parseBody(response);
    // A reply with a single object, or with no `data`, stops here instead of being read as a list.
    if (!document.value(QLatin1String("data")).isArray())
        throw AscError(AscError::Kind::Decoding, QStringLiteral("`data` is not a list"), response.statusCode);
    co_return ApiListDocument::fromJson(document);
}

QCoro::Task<ApiDocument> sendForResource(std::shared_ptr<AscRequestProvider> provider, asc::WireRequest wire)
{
    const HttpResponse response = co_await provider->perform(std::move(wire));
    const QJsonObject document = parseBody(response);
    if (!document.value(QLatin1String("data")).isObject())
        throw AscError(AscError::Kind::Decoding, QStringLiteral("`data` is not a resource"), response.statusCode);
    co_return ApiDocument::fromJson(document);
}

QCoro::Task<void> sendForNothing(std::shared_ptr<AscRequestProvider> provider, asc::WireRequest wire)
{
    // The body is never parsed, so an empty reply is fine; errors thrown by perform reach the
    // caller.
    co_await provider->perform(std::move(wire));
}

UrlAttribute urlAttribute(const std::optional<QString> &value, const QString &label)
{
    if (!value)
        return {};
    // Text is trimmed first, so "   " clears the URL just as "" does.
    if (value->trimmed().isEmpty())
        return {UrlWrite::Clear, {}};
    const std::optional<QString> parsed = parsedUrlText(value->trimmed());
    const QUrl url(value->trimmed(), QUrl::StrictMode);
    // Scheme and host are both required: "example.com" parses as a bare path with no scheme and is
    // refused.
    if (!parsed || url.scheme().isEmpty() || url.host().isEmpty())
        throw InvalidInputError(QStringLiteral("The %1 \"%2\" is not a valid URL").arg(label, *value));
    return {UrlWrite::Set, *parsed};
}

void applyUrlAttribute(asc::WireRequest &wire, const QString &name, const UrlAttribute &attribute)
{
    if (attribute.write == UrlWrite::LeaveOut || !wire.body)
        return;
    // QJsonObject values are copies, so each edited level has to be inserted back into its parent,
    // attributes into data and data into the body; otherwise the change would be lost.
    QJsonObject data = wire.body->value(QLatin1String("data")).toObject();
    QJsonObject attributes = data.value(QLatin1String("attributes")).toObject();
    attributes.insert(name,
                      attribute.write == UrlWrite::Clear ? QJsonValue(QJsonValue::Null) : QJsonValue(attribute.text));
    data.insert(QLatin1String("attributes"), attributes);
    wire.body->insert(QLatin1String("data"), data);
}

} // namespace tessaro
