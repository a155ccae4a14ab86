#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace tessaro::chat {

// A failed chat-completion call. `status` is the HTTP status when the service
// answered (0 otherwise) and `serviceMessage` the message of its error body,
// so callers can tell a refused key from a rate limit or an oversized prompt.
class ChatError : public std::runtime_error {
public:
    enum class Kind {
        // The key or base address cannot be used as given (unsafe or malformed); nothing was sent.
        Configuration,
        // No HTTP answer: connection refused, host not found, TLS failure.
        Transport,
        // The transfer timeout expired.
        Timeout,
        // The caller cancelled the request.
        Cancelled,
        // The service answered with a status other than 2xx.
        Http,
        // A 2xx answer whose body is not a chat-completion reply.
        Decoding,
    };

    ChatError(Kind kind, QString detail, int status = 0, QString serviceMessage = {}, QString serviceCode = {},
              QUrl address = {});

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }
    int status() const { return m_status; }
    const QString &serviceMessage() const { return m_serviceMessage; }
    // The service's machine-readable code or type ("context_length_exceeded", "insufficient_quota").
    const QString &serviceCode() const { return m_serviceCode; }
    // The address asked (never with user info), when a request was sent.
    const QUrl &address() const { return m_address; }

private:
    Kind m_kind;
    QString m_detail;
    int m_status;
    QString m_serviceMessage;
    QString m_serviceCode;
    QUrl m_address;
};

} // namespace tessaro::chat
