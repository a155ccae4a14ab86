#include "r2_service_error.h"

namespace tessaro {

R2ServiceError::R2ServiceError(Kind kind, QString message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

QString R2ServiceError::errorDescription() const
{
    return describe(m_kind, m_message);
}

QString R2ServiceError::describe(Kind kind, const QString &message)
{
    switch (kind) {
    case Kind::connectionFailed: return QStringLiteral("Connection failed: ") + message;
    case Kind::uploadFailed: return QStringLiteral("Upload failed: ") + message;
    case Kind::operationFailed: return QStringLiteral("Operation failed: ") + message;
    case Kind::notConfigured: return QStringLiteral("R2 service is not configured");
    case Kind::invalidEndpoint: return QStringLiteral("Invalid R2 endpoint URL");
    case Kind::invalidInput: return QStringLiteral("Invalid input: ") + message;
    }
    return message;
}

} // namespace tessaro
