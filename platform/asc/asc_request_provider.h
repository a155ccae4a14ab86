#pragma once

#include "answered_writes.h"
#include "api_configuration.h"
#include "asc_error.h"
#include "json_api.h"
#include "request_executor.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QUrl>

#include <memory>

namespace tessaro {

Q_DECLARE_LOGGING_CATEGORY(lcAsc)

class AscTokenIssuer;

// Sends typed App Store Connect requests: signs each with the configuration's bearer token,
// hands it to the executor, turns a non-2xx reply into AscError (kind Status, with the
// error document and the rate-limit reading) and decodes a 2xx reply into R::Response.
//
//     AscRequestProvider provider(configuration);           // live executor, public service
//     auto apps = co_await provider.send(asc::ListApps{});  // asc::ListDocument<asc::App>
//
// Lifetime: each request keeps the executor alive until it finishes, so a provider may be
// replaced while its requests are in flight. The provider itself must outlive the tasks it
// returns (they refer to it).
//
// A read never shows a value older than a write this provider saw answered with the value
// it sent (AnsweredWrites): the service may answer a write before it reads back what was
// written. A write that fails or goes unanswered holds nothing back.
class AscRequestProvider {
public:
    static QUrl defaultBaseUrl();

    // Throws ApiConfigurationError when the configuration is unusable.
    explicit AscRequestProvider(const ApiConfiguration &configuration,
                                std::shared_ptr<RequestExecutor> executor = nullptr, QUrl baseUrl = defaultBaseUrl());
    ~AscRequestProvider();
    AscRequestProvider(const AscRequestProvider &) = delete;
    AscRequestProvider &operator=(const AscRequestProvider &) = delete;

    template<typename R> QCoro::Task<typename R::Response> send(R request)
    {
        const HttpResponse response = co_await perform(request.toWire());
        co_return decode<typename R::Response>(response);
    }

    // The page after `page` (its `links.next`), or nullopt on the last page. A next link
    // that leaves the service's origin is refused, so the token never goes elsewhere; one
    // that cannot be read as a URL is a decoding error of the page that sent it.
    template<typename T> QCoro::Task<std::optional<asc::ListDocument<T>>> nextPage(const asc::ListDocument<T> &page)
    {
        const std::optional<QUrl> next = nextUrlOf(page);
        if (!next)
            co_return std::nullopt;
        const HttpResponse response = co_await performUrl(*next);
        co_return decode<asc::ListDocument<T>>(response);
    }

    // Every item of a paged list, following `links.next` to the end.
    template<typename R> QCoro::Task<decltype(R::Response::data)> sendAllPages(R request)
    {
        auto page = co_await send(std::move(request));
        auto items = page.data;
        QList<QString> seen;
        while (page.links.next) {
            if (seen.contains(*page.links.next))
                throw AscError(AscError::Kind::Decoding, QStringLiteral("the paging links repeat"));
            seen.append(*page.links.next);
            auto next = co_await nextPage(page);
            page = std::move(*next);
            items.append(page.data);
        }
        co_return items;
    }

    // The untyped road, for requests described by hand.
    QCoro::Task<HttpResponse> perform(asc::WireRequest wire);
    QCoro::Task<HttpResponse> performUrl(QUrl url);

    const QUrl &baseUrl() const { return m_baseUrl; }

private:
    // A decoding failure names the status and rate-limit reading of the reply it came from.
    template<typename Document> static Document decode(const HttpResponse &response)
    {
        try {
            return Document::decode(response);
        } catch (const AscError &error) {
            throw error.withReply(response.statusCode, response.rateLimit);
        }
    }

    template<typename T> static std::optional<QUrl> nextUrlOf(const asc::ListDocument<T> &page)
    {
        try {
            return page.links.nextUrl();
        } catch (const AscError &error) {
            throw error.withReply(page.reply.statusCode, page.reply.rateLimit);
        }
    }

    QCoro::Task<HttpResponse> execute(QByteArray method, QUrl url, std::optional<QJsonObject> body);

    std::shared_ptr<AscTokenIssuer> m_tokens;
    std::shared_ptr<RequestExecutor> m_executor;
    QUrl m_baseUrl;
    std::shared_ptr<AnsweredWrites> m_answered;
};

} // namespace tessaro
