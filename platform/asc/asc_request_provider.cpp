#include "asc_request_provider.h"

#include "asc_token_issuer.h"
#include "network_request_executor.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QScopeGuard>

namespace tessaro {

Q_LOGGING_CATEGORY(lcAsc, "tessaro.asc")

namespace {

QByteArray encodedQuery(const QList<QPair<QString, QString>> &items)
{
    QByteArray query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        // Brackets in names are encoded; commas between list values stay literal.
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value, ",");
    }
    return query;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == u"http" ? 80 : 443) == b.port(b.scheme() == u"http" ? 80 : 443);
}

} // namespace

QUrl AscRequestProvider::defaultBaseUrl()
{
    return QUrl(QStringLiteral("https://api.appstoreconnect.apple.com"));
}

AscRequestProvider::AscRequestProvider(const ApiConfiguration &configuration, std::shared_ptr<RequestExecutor> executor,
                                       QUrl baseUrl)
    : m_tokens(std::make_shared<AscTokenIssuer>(configuration))
    , m_executor(executor ? std::move(executor) : std::make_shared<NetworkRequestExecutor>())
    , m_baseUrl(std::move(baseUrl))
    , m_answered(std::make_shared<AnsweredWrites>())
{
}

AscRequestProvider::~AscRequestProvider() = default;

QCoro::Task<HttpResponse> AscRequestProvider::perform(asc::WireRequest wire)
{
    QByteArray encoded = m_baseUrl.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash) +
                         wire.path.toUtf8(); // literal segments and already-encoded ids
    const QByteArray query = encodedQuery(wire.query);
    if (!query.isEmpty())
        encoded += '?' + query;
    return execute(wire.method, QUrl::fromEncoded(encoded, QUrl::StrictMode), std::move(wire.body));
}

QCoro::Task<HttpResponse> AscRequestProvider::performUrl(QUrl url)
{
    if (!sameOrigin(url, m_baseUrl))
        throw AscError(AscError::Kind::Refused,
                       QStringLiteral("a paging link points away from the service: %1").arg(url.host()));
    return execute(QByteArrayLiteral("GET"), std::move(url), std::nullopt);
}

QCoro::Task<HttpResponse> AscRequestProvider::execute(QByteArray method, QUrl url, std::optional<QJsonObject> body)
{
    // Copies keep the executor (and its network manager) and what the session's writes
    // left to settle alive until this request ends.
    const std::shared_ptr<RequestExecutor> executor = m_executor;
    const std::shared_ptr<AnsweredWrites> answered = m_answered;
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + m_tokens->token()});
    request.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    if (body) {
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }

    const QByteArray sentBody = request.body;
    const QString line = QString::fromLatin1(method) + u' ' + url.path(QUrl::FullyEncoded);
    QElapsedTimer timer;
    timer.start();
    // Until it is answered with success, a write may or may not have been applied.
    answered->sent(method, sentBody);
    auto unsettled = qScopeGuard([&answered, &method, &sentBody] { answered->failed(method, sentBody); });
    HttpResponse response;
    try {
        response = co_await executor->perform(std::move(request));
    } catch (const AscError &error) {
        qCWarning(lcAsc).noquote() << line << "failed:" << error.what() << error.detail() << timer.elapsed() << "ms";
        throw;
    }
    if (response.statusCode < 200 || response.statusCode > 299) {
        qCWarning(lcAsc).noquote() << line << response.statusCode << timer.elapsed() << "ms";
        throw AscError::fromStatus(response.statusCode, response.body, response.rateLimit);
    }
    qCInfo(lcAsc).noquote() << line << response.statusCode << timer.elapsed() << "ms";
    unsettled.dismiss();
    if (method == "GET")
        response.body = answered->read(response.body);
    else
        answered->answered(method, sentBody, response.body);
    co_return response;
}

} // namespace tessaro
