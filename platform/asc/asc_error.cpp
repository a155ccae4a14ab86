#include "asc_error.h"

#include "service_failure.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessaro {

namespace {

// The sentence reaches the user (the key settings show it), so it is translated.
QString kindText(AscError::Kind kind, int httpStatus)
{
    // A failing or busy service judged nothing: the request may pass later.
    if (kind == AscError::Kind::Status && serviceFailureOf(httpStatus) != ServiceFailure::Refused)
        return serviceFailureText(serviceFailureOf(httpStatus), QStringLiteral("App Store Connect"));
    switch (kind) {
    case AscError::Kind::Transport:
        return QCoreApplication::translate("AscError", "The App Store Connect service could not be reached");
    case AscError::Kind::Timeout:
        return serviceFailureText(ServiceFailure::NoAnswer, QStringLiteral("App Store Connect"));
    case AscError::Kind::Status:
        return QCoreApplication::translate("AscError", "App Store Connect refused the request");
    case AscError::Kind::Decoding:
        return QCoreApplication::translate("AscError", "The App Store Connect reply could not be read");
    case AscError::Kind::Refused:
        return QCoreApplication::translate("AscError", "The App Store Connect request was not sent");
    }
    return QCoreApplication::translate("AscError", "App Store Connect request failed");
}

const char *reasonText(ApiConfigurationError::Reason reason)
{
    switch (reason) {
    case ApiConfigurationError::Reason::MissingIssuerId: return "The issuer ID is empty";
    case ApiConfigurationError::Reason::MissingKeyId: return "The key ID is empty";
    case ApiConfigurationError::Reason::KeyNotBase64: return "The private key is not valid base64 text";
    case ApiConfigurationError::Reason::KeyNotPkcs8: return "The private key is not a PKCS#8 private key";
    case ApiConfigurationError::Reason::KeyNotP256: return "The private key is not a P-256 elliptic-curve key";
    case ApiConfigurationError::Reason::LifetimeOutOfRange:
        return "The token lifetime must be between 0 and 1200 seconds";
    }
    return "The API configuration is invalid";
}

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

} // namespace

KeyVerdict keyVerdictOf(const AscError &error)
{
    switch (error.kind()) {
    case AscError::Kind::Transport:
    case AscError::Kind::Timeout:
    case AscError::Kind::Refused: return KeyVerdict::NotJudged;
    case AscError::Kind::Decoding:
        // A reply read after a success status came past the key check.
        return error.httpStatus() >= 200 && error.httpStatus() < 300 ? KeyVerdict::Passed : KeyVerdict::NotJudged;
    case AscError::Kind::Status: break;
    }
    const int status = error.httpStatus();
    if (status == 401 || status == 403)
        return KeyVerdict::Refused;
    if (status < 400 || serviceFailureOf(status) != ServiceFailure::Refused)
        return KeyVerdict::NotJudged;
    return KeyVerdict::Passed;
}

AscError::AscError(Kind kind, QString detail, int httpStatus)
    : std::runtime_error(kindText(kind, httpStatus).toStdString())
    , m_kind(kind)
    , m_httpStatus(httpStatus)
    , m_detail(std::move(detail))
{
}

QString AscError::message() const
{
    for (const AscErrorEntry &entry : m_errors) {
        if (!entry.detail.isEmpty())
            return entry.detail;
        if (!entry.title.isEmpty())
            return entry.title;
    }
    return m_detail;
}

AscError AscError::fromStatus(int httpStatus, const QByteArray &body, std::optional<RateLimit> rateLimit)
{
    AscError error(Kind::Status, QStringLiteral("HTTP status %1").arg(httpStatus), httpStatus);
    error.m_rateLimit = std::move(rateLimit);
    // Read leniently: a proxy's HTML page or a foreign JSON shape still yields the status.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonValue errors = document.object().value(QLatin1String("errors"));
        if (errors.isArray()) {
            for (const QJsonValue &value : errors.toArray()) {
                if (!value.isObject())
                    continue;
                const QJsonObject object = value.toObject();
                error.m_errors.append(
                    {text(object, "status"), text(object, "code"), text(object, "title"), text(object, "detail")});
            }
        }
    }
    if (error.m_errors.isEmpty())
        error.m_bodySample = body.left(512);
    return error;
}

AscError AscError::withReply(int httpStatus, std::optional<RateLimit> rateLimit) const
{
    AscError copy = *this;
    copy.m_httpStatus = httpStatus;
    copy.m_rateLimit = std::move(rateLimit);
    return copy;
}

ApiConfigurationError::ApiConfigurationError(Reason reason, QString found)
    : std::runtime_error(reasonText(reason))
    , m_reason(reason)
    , m_found(std::move(found))
{
}

} // namespace tessaro
