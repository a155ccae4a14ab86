#include "chat_error.h"

#include "service_failure.h"

namespace tessaro::chat {

namespace {

std::string describe(ChatError::Kind kind, const QString &detail, int status, const QString &serviceMessage,
                     const QUrl &address)
{
    QString text;
    switch (kind) {
    case ChatError::Kind::Configuration: text = QStringLiteral("Chat service not usable: "); break;
    case ChatError::Kind::Transport: text = QStringLiteral("Chat service unreachable: "); break;
    case ChatError::Kind::Timeout:
        // The transport's words for a timeout ("Operation canceled") tell of
        // a cancel nobody made.
        return serviceFailureText(ServiceFailure::NoAnswer, QStringLiteral("The chat service")).toStdString();
    case ChatError::Kind::Cancelled: text = QStringLiteral("Chat request cancelled: "); break;
    case ChatError::Kind::Http:
        text = address.isEmpty() ? QStringLiteral("Chat service answered HTTP %1: ").arg(status)
                                 : QStringLiteral("Chat service answered HTTP %1 for %2: ")
                                       .arg(status)
                                       .arg(address.toDisplayString(QUrl::RemoveUserInfo));
        break;
    case ChatError::Kind::Decoding: text = QStringLiteral("Chat service reply unreadable: "); break;
    }
    if (kind == ChatError::Kind::Http)
        // What the status means, then the service's own words: a message alone ("Service
        // unavailable") does not tell whether trying again may help.
        text += serviceMessage.isEmpty() ? detail : QStringLiteral("%1 (%2)").arg(detail, serviceMessage);
    else
        text += serviceMessage.isEmpty() ? detail : serviceMessage;
    return text.toStdString();
}

} // namespace

ChatError::ChatError(Kind kind, QString detail, int status, QString serviceMessage, QString serviceCode,
                     QUrl address)
    : std::runtime_error(describe(kind, detail, status, serviceMessage, address.adjusted(QUrl::RemoveUserInfo)))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_status(status)
    , m_serviceMessage(std::move(serviceMessage))
    , m_serviceCode(std::move(serviceCode))
    , m_address(address.adjusted(QUrl::RemoveUserInfo))
{
}

} // namespace tessaro::chat
