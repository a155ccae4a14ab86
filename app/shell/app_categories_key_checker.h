#pragma once

#include "api_key_checker.h"

#include <QUrl>

namespace tessaro {

// Checks credentials the way the welcome flow needs: one request for the app
// categories through a provider of its own over the live executor.
class AppCategoriesKeyChecker final : public APIKeyChecker {
public:
    // An empty base URL means the public service.
    explicit AppCategoriesKeyChecker(QUrl baseUrl = {});

    QCoro::Task<void> check(KeyCredentials credentials) override;

private:
    QUrl m_baseUrl;
};

} // namespace tessaro
