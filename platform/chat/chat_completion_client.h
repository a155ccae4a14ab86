#pragma once

#include "chat_cancellation.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tessaro::chat {

struct ChatMessage {
    enum class Role { system, user, assistant };
    Role role = Role::user;
    QString content;

    static ChatMessage system(QString text) { return {Role::system, std::move(text)}; }
    static ChatMessage user(QString text) { return {Role::user, std::move(text)}; }
};

struct ChatCompletionRequest {
    QList<ChatMessage> messages;
    QString model;
};

struct ChatChoice {
    // Absent when the reply's message has no content or a content that is not text.
    std::optional<QString> content;
};

struct ChatCompletionReply {
    QList<ChatChoice> choices;
    // The model that answered, as the reply names it.
    QString model;
    // Where the request went.
    QUrl address;
};

// Where and with which key to call. The base address is scheme and host (a path
// prefix is kept); endpoints such as "/v1/chat/completions" are appended, and a
// base that already ends in "/v1" gets them without a second "/v1".
struct ChatEndpoint {
    QString baseUrl;
    QString apiKey;
};

// Checks a base address and key before anything is sent with them: CR or LF
// anywhere, a base that is not an absolute http(s) URL, or plain http to a host
// other than loopback is refused with ChatError::Kind::Configuration.
// Returns the parsed base URL.
QUrl checkedBaseUrl(const QString &baseUrl);

// The endpoints the client calls below a base address.
QUrl chatCompletionsUrl(const QUrl &base);
QUrl modelsUrl(const QUrl &base);
void checkApiKey(const QString &apiKey);

// Our chat-completion client. The endpoint is asked for on every request, so a
// key or address saved meanwhile is used by the next call. One network manager
// for the client's whole life, never a proxy, and a transfer timeout.
//
// Lifetime: keep the client alive until every awaited call has finished (the
// manager must outlive its replies); hold it through std::shared_ptr.
class ChatCompletionClient {
public:
    using EndpointProvider = std::function<QCoro::Task<ChatEndpoint>()>;

    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60000};

    explicit ChatCompletionClient(EndpointProvider endpoint,
                                  std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout);
    ~ChatCompletionClient();
    ChatCompletionClient(const ChatCompletionClient &) = delete;
    ChatCompletionClient &operator=(const ChatCompletionClient &) = delete;

    // POST {base}/v1/chat/completions with the messages and model. Throws ChatError.
    QCoro::Task<ChatCompletionReply> complete(ChatCompletionRequest request, CancellationToken cancellation = {});

    // GET {base}/v1/models with the key; the HTTP status of the answer (the body is
    // not read). Throws ChatError for an unusable endpoint or when no answer came.
    QCoro::Task<int> modelsStatus(QString baseUrl, QString apiKey, std::chrono::milliseconds timeout);

    // Decodes a chat-completion reply body; throws ChatError::Kind::Decoding.
    static ChatCompletionReply decodeReply(const QByteArray &body);

private:
    struct Answer {
        int status = 0;
        QByteArray body;
    };
    QCoro::Task<Answer> perform(QByteArray method, QUrl url, QString apiKey, QByteArray body,
                                std::chrono::milliseconds timeout, CancellationToken cancellation);

    EndpointProvider m_endpoint;
    std::chrono::milliseconds m_transferTimeout;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace tessaro::chat
