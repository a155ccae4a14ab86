/*
 * Tries a set of credentials with one request; the reply is dropped, so finishing without an
 * exception is the sign of success.
 */
#include "app_categories_key_checker.h"

#include "asc_request_provider.h"
#include "asc_requests.h"
#include "network_request_executor.h"

namespace tessaro {

AppCategoriesKeyChecker::AppCategoriesKeyChecker(QUrl baseUrl)
    : m_baseUrl(std::move(baseUrl))
{
}

QCoro::Task<void> AppCategoriesKeyChecker::check(KeyCredentials credentials)
{
    ApiConfiguration configuration;
    configuration.issuerId = credentials.issuerID;
    configuration.keyId = credentials.keyID;
    configuration.privateKey = credentials.privateKeyBase64;
    configuration.tokenLifetimeSeconds = 1200;
    // Built inside the task: an unusable key throws to the awaiting caller.
    AscRequestProvider provider(configuration, std::make_shared<NetworkRequestExecutor>(),
                                m_baseUrl.isEmpty() ? AscRequestProvider::defaultBaseUrl() : m_baseUrl);
    // The provider is a local of the coroutine, so it stays alive while the request is suspended.
    co_await provider.send(asc::ListAppCategories{});
}

} // namespace tessaro
