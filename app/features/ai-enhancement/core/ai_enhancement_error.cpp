#include "ai_enhancement_error.h"

#include "ai_enhancement_entity.h"
#include "service_failure.h"

#include <QCoreApplication>

namespace tessaro {

QString chatServiceName(const QUrl &address)
{
    const QString host = address.host();
    if (host.isEmpty() || host.compare(QUrl(defaultOpenAIEndpoint()).host(), Qt::CaseInsensitive) == 0)
        return {};
    return address.port() < 0 ? host : QStringLiteral("%1:%2").arg(host).arg(address.port());
}

QString chatServiceName(const QString &baseURL)
{
    return chatServiceName(QUrl(baseURL.trimmed().isEmpty() ? defaultOpenAIEndpoint() : baseURL.trimmed()));
}

AIEnhancementError AIEnhancementError::noAnswer()
{
    return networkError(serviceFailureText(ServiceFailure::NoAnswer, serviceSubject()));
}

QString AIEnhancementError::serviceSubject()
{
    return QCoreApplication::translate("AIEnhancementError", "The service");
}

QString AIEnhancementError::describe(Kind kind, const QString &message, const QString &service)
{
    // Another service than the public one is named by its address: an error
    // of a self-hosted service is not OpenAI's.
    const bool named = !service.isEmpty();
    switch (kind) {
    case Kind::configurationError: return QStringLiteral("Configuration error: ") + message;
    case Kind::networkError: return QStringLiteral("Network error: ") + message;
    case Kind::apiError:
        return (named ? QStringLiteral("API error from %1: ").arg(service) : QStringLiteral("OpenAI API error: ")) +
               message;
    case Kind::invalidURL:
        return named ? QStringLiteral("Invalid API URL for %1").arg(service) : QStringLiteral("Invalid OpenAI API URL");
    case Kind::noResponse:
        return named ? QStringLiteral("No response from %1").arg(service)
                     : QStringLiteral("No response from OpenAI API");
    case Kind::rateLimitExceeded: return QStringLiteral("Rate limit exceeded. Please try again later.");
    case Kind::tokenLimitExceeded: return QStringLiteral("Token limit exceeded. Please shorten your input.");
    }
    return message;
}

AIEnhancementError::AIEnhancementError(Kind kind, QString message, QString service)
    : std::runtime_error(describe(kind, message, service).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
    , m_service(std::move(service))
{
}

QString errorDescription(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace tessaro
