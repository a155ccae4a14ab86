#include "asc_key_checker.h"

#include "asc_error.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "asc_token_issuer.h"

#include <stdexcept>

namespace tessaro {

namespace {

// What failed, and the service's own words when it gave any.
QString describe(const AscError &error)
{
    QString text = QString::fromUtf8(error.what());
    if (error.httpStatus() != 0)
        text += QStringLiteral(" (HTTP %1)").arg(error.httpStatus());
    const QString message = error.message();
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

} // namespace

AscKeyChecker::AscKeyChecker(QUrl baseUrl, std::shared_ptr<RequestExecutor> executor)
    : m_baseUrl(std::move(baseUrl))
    , m_executor(std::move(executor))
{
}

AscKeyChecker::~AscKeyChecker() = default;

QCoro::Task<void> AscKeyChecker::check(KeyCredentials credentials)
{
    ApiConfiguration configuration;
    configuration.issuerId = credentials.issuerID;
    configuration.keyId = credentials.keyID;
    configuration.privateKey = credentials.privateKeyBase64;
    configuration.tokenLifetimeSeconds = 1200;
    // Throws ApiConfigurationError for an unusable key: nothing is sent then.
    // Without the signing library the key was never looked at: unjudged.
    std::unique_ptr<AscRequestProvider> provider;
    try {
        provider = std::make_unique<AscRequestProvider>(
            configuration, m_executor, m_baseUrl.isEmpty() ? AscRequestProvider::defaultBaseUrl() : m_baseUrl);
    } catch (const SigningLibraryUnavailable &error) {
        throw KeyCheckImpossibleHere(error.what());
    }

    try {
        asc::ListAppCategories request;
        co_await provider->send(request);
    } catch (const AscError &error) {
        switch (keyVerdictOf(error)) {
        case KeyVerdict::Passed: break;
        case KeyVerdict::Refused: throw KeyRefused(error.httpStatus(), describe(error).toStdString());
        case KeyVerdict::NotJudged:
            if (error.kind() == AscError::Kind::Transport || error.kind() == AscError::Kind::Timeout)
                throw KeyCheckUnreachable(describe(error).toStdString());
            throw KeyCheckUnavailable(describe(error).toStdString());
        }
    }
}

} // namespace tessaro
