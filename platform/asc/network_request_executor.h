#pragma once

#include "request_executor.h"

#include <QSslConfiguration>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSslCertificate;

namespace tessaro {

// The live executor: one QNetworkAccessManager that never uses a proxy, and a transfer
// timeout so that a stalled request fails instead of hanging. Over HTTPS it offers HTTP/2 by
// ALPN, so the requests of a load share one multiplexed connection.
//
// Lifetime: the manager must outlive every reply awaited on it (QCoro 0.8 crashes
// otherwise). AscRequestProvider keeps its executor alive until its requests finish, so
// hold executors through std::shared_ptr and let the provider share ownership.
class NetworkRequestExecutor : public RequestExecutor {
public:
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60000};

    explicit NetworkRequestExecutor(std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout);
    // Trusts `extraTrustedCertificate` beside the system's roots: for a loopback server with a
    // certificate of its own. Every certificate is still checked.
    NetworkRequestExecutor(const QSslCertificate &extraTrustedCertificate,
                           std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout);
    ~NetworkRequestExecutor() override;

    QCoro::Task<HttpResponse> perform(HttpRequest request) override;

    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_transferTimeout;
    // Only set when a certificate was added; otherwise Qt's default applies.
    std::optional<QSslConfiguration> m_sslConfiguration;
};

} // namespace tessaro
