#include "ai_enhancement_error.h"

namespace tessaro {

QString AIEnhancementError::describe(Kind kind, const QString &message)
{
    switch (kind) {
    case Kind::configurationError: return QStringLiteral("Configuration error: ") + message;
    case Kind::networkError: return QStringLiteral("Network error: ") + message;
    case Kind::apiError: return QStringLiteral("OpenAI API error: ") + message;
    case Kind::invalidURL: return QStringLiteral("Invalid OpenAI API URL");
    case Kind::noResponse: return QStringLiteral("No response from OpenAI API");
    case Kind::rateLimitExceeded: return QStringLiteral("Rate limit exceeded. Please try again later.");
    case Kind::tokenLimitExceeded: return QStringLiteral("Token limit exceeded. Please shorten your input.");
    }
    return message;
}

AIEnhancementError::AIEnhancementError(Kind kind, QString message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

QString errorDescription(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace tessaro
