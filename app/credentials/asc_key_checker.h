#pragma once

#include "api_key_checker.h"

#include <QUrl>

#include <memory>

namespace tessaro {

class RequestExecutor;

// Checks credentials the way the application will use them: a token signed
// with the key, and one GET /v1/appCategories. Each check builds a provider of
// its own, so nothing of one key outlives its check. A key the client cannot
// use fails before any request is sent.
class AscKeyChecker final : public APIKeyChecker {
public:
    // An empty `baseUrl` means the public service; a null `executor` the client's live one.
    explicit AscKeyChecker(QUrl baseUrl = {}, std::shared_ptr<RequestExecutor> executor = nullptr);
    ~AscKeyChecker() override;

    QCoro::Task<void> check(KeyCredentials credentials) override;

private:
    QUrl m_baseUrl;
    std::shared_ptr<RequestExecutor> m_executor;
};

} // namespace tessaro
