#include "chat_completion_client.h"

#include "chat_error.h"
#include "service_failure.h"

#include <QBuffer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

namespace tessaro::chat {

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool isLoopback(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString roleName(ChatMessage::Role role)
{
    switch (role) {
    case ChatMessage::Role::system: return QStringLiteral("system");
    case ChatMessage::Role::user: return QStringLiteral("user");
    case ChatMessage::Role::assistant: return QStringLiteral("assistant");
    }
    return QStringLiteral("user");
}

// The error body services of this kind send: {"error": {"message", "type", "code"}}.
// Anything else leaves both empty; the status alone then tells the story.
std::pair<QString, QString> serviceError(const QByteArray &body)
{
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject();
    const QString message = error.value(QStringLiteral("message")).toString();
    QString code = error.value(QStringLiteral("code")).toString();
    if (code.isEmpty())
        code = error.value(QStringLiteral("type")).toString();
    return {message, code};
}

// What a status other than 2xx says, as App Store Connect's errors say it: a failing or
// busy service refused nothing, and the user may try again later.
QString statusDetail(int status)
{
    if (serviceFailureOf(status) != ServiceFailure::Refused)
        return serviceFailureText(serviceFailureOf(status), QStringLiteral("the service"));
    return QStringLiteral("the request was refused");
}

// An endpoint below the base address. Compatible services document their
// address with or without the API version ("https://host/v1"); both name the
// same endpoints, so the version is not added twice.
QUrl endpointUrl(const QUrl &base, const QString &endpoint)
{
    QUrl url = base;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    if (basePath.endsWith(QStringLiteral("/v1"), Qt::CaseInsensitive))
        basePath.chop(3);
    url.setPath(basePath + QStringLiteral("/v1/") + endpoint);
    return url;
}

} // namespace

QUrl chatCompletionsUrl(const QUrl &base)
{
    return endpointUrl(base, QStringLiteral("chat/completions"));
}

QUrl modelsUrl(const QUrl &base)
{
    return endpointUrl(base, QStringLiteral("models"));
}

QUrl checkedBaseUrl(const QString &baseUrl)
{
    if (hasLineBreak(baseUrl))
        throw ChatError(ChatError::Kind::Configuration, QStringLiteral("the base URL contains a line break"));
    const QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        throw ChatError(ChatError::Kind::Configuration, QStringLiteral("the base URL is not a valid address"));
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return url;
    if (scheme == u"http" && isLoopback(url.host()))
        return url;
    if (scheme == u"http")
        throw ChatError(ChatError::Kind::Configuration,
                        QStringLiteral("the base URL must use https: the API key would travel unencrypted"));
    throw ChatError(ChatError::Kind::Configuration, QStringLiteral("the base URL must be an https address"));
}

void checkApiKey(const QString &apiKey)
{
    if (hasLineBreak(apiKey))
        throw ChatError(ChatError::Kind::Configuration, QStringLiteral("the API key contains a line break"));
}

ChatCompletionClient::ChatCompletionClient(EndpointProvider endpoint, std::chrono::milliseconds transferTimeout)
    : m_endpoint(std::move(endpoint))
    , m_transferTimeout(transferTimeout)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    // Requests go straight to the service; the system proxy settings are not consulted.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

ChatCompletionClient::~ChatCompletionClient() = default;

ChatCompletionReply ChatCompletionClient::decodeReply(const QByteArray &body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw ChatError(ChatError::Kind::Decoding, QStringLiteral("the reply is not a JSON object"));
    const QJsonObject root = document.object();
    ChatCompletionReply reply;
    reply.model = root.value(QStringLiteral("model")).toString();
    const QJsonValue choices = root.value(QStringLiteral("choices"));
    if (!choices.isUndefined() && !choices.isArray())
        throw ChatError(ChatError::Kind::Decoding, QStringLiteral("\"choices\" is not a list"));
    for (const QJsonValue &value : choices.toArray()) {
        const QJsonValue content =
            value.toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
        ChatChoice choice;
        if (content.isString())
            choice.content = content.toString();
        reply.choices.append(choice);
    }
    return reply;
}

QCoro::Task<ChatCompletionReply> ChatCompletionClient::complete(ChatCompletionRequest request,
                                                                CancellationToken cancellation)
{
    const ChatEndpoint endpoint = co_await m_endpoint();
    if (cancellation && cancellation->isCancelled())
        throw ChatError(ChatError::Kind::Cancelled, QStringLiteral("stopped before sending"));
    const QUrl base = checkedBaseUrl(endpoint.baseUrl);
    checkApiKey(endpoint.apiKey);

    QJsonArray messages;
    for (const ChatMessage &message : request.messages)
        messages.append(QJsonObject{{QStringLiteral("role"), roleName(message.role)},
                                    {QStringLiteral("content"), message.content}});
    const QJsonObject body{{QStringLiteral("model"), request.model}, {QStringLiteral("messages"), messages}};
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);

    // Arguments are named first: g++ 12 destroys temporaries in a co_await operand twice.
    const QByteArray method("POST");
    const QUrl url = chatCompletionsUrl(base);
    const Answer answer = co_await perform(method, url, endpoint.apiKey, payload, m_transferTimeout, cancellation);
    if (answer.status < 200 || answer.status > 299) {
        const auto [message, code] = serviceError(answer.body);
        throw ChatError(ChatError::Kind::Http, statusDetail(answer.status), answer.status, message, code, url);
    }
    ChatCompletionReply reply;
    try {
        reply = decodeReply(answer.body);
    } catch (const ChatError &error) {
        throw ChatError(error.kind(), error.detail(), answer.status, {}, {}, url);
    }
    reply.address = url;
    co_return reply;
}

QCoro::Task<int> ChatCompletionClient::modelsStatus(QString baseUrl, QString apiKey, std::chrono::milliseconds timeout)
{
    const QUrl base = checkedBaseUrl(baseUrl);
    checkApiKey(apiKey);
    const QByteArray method("GET");
    const QUrl url = modelsUrl(base);
    const QByteArray noBody;
    const CancellationToken noCancellation;
    const Answer answer = co_await perform(method, url, apiKey, noBody, timeout, noCancellation);
    co_return answer.status;
}

QCoro::Task<ChatCompletionClient::Answer> ChatCompletionClient::perform(QByteArray method, QUrl url, QString apiKey,
                                                                        QByteArray body,
                                                                        std::chrono::milliseconds timeout,
                                                                        CancellationToken cancellation)
{
    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(int(timeout.count()));
    // A redirect would carry the key to wherever it points.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setRawHeader("Authorization", "Bearer " + apiKey.toUtf8());
    networkRequest.setRawHeader("Content-Type", "application/json");

    QBuffer *upload = nullptr;
    if (!body.isEmpty()) {
        upload = new QBuffer;
        upload->setData(body);
        upload->open(QIODevice::ReadOnly);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_manager->sendCustomRequest(networkRequest, method, upload), [](QNetworkReply *r) { r->deleteLater(); });
    if (upload)
        upload->setParent(reply.get());
    if (cancellation)
        QObject::connect(cancellation.get(), &Cancellation::cancelled, reply.get(), &QNetworkReply::abort);

    co_await reply.get();

    if (cancellation && cancellation->isCancelled())
        throw ChatError(ChatError::Kind::Cancelled, QStringLiteral("stopped by the user"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    const bool transferFailed = error != QNetworkReply::NoError && int(error) < 200;
    if (transferFailed || !status.isValid() || status.toInt() <= 0) {
        // With no cancellation requested, an aborted transfer is the timeout.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            throw ChatError(ChatError::Kind::Timeout, reply->errorString(), 0, {}, {}, url);
        throw ChatError(ChatError::Kind::Transport, reply->errorString(), 0, {}, {}, url);
    }
    co_return Answer{status.toInt(), reply->readAll()};
}

} // namespace tessaro::chat
