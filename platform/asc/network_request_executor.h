#pragma once

#include "request_executor.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace tessaro {

// The live executor: one QNetworkAccessManager that never uses a proxy, and a transfer
// timeout so that a stalled request fails instead of hanging.
//
// Lifetime: the manager must outlive every reply awaited on it (QCoro 0.8 crashes
// otherwise). AscRequestProvider keeps its executor alive until its requests finish, so
// hold executors through std::shared_ptr and let the provider share ownership.
class NetworkRequestExecutor : public RequestExecutor {
public:
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60000};

    explicit NetworkRequestExecutor(std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout);
    ~NetworkRequestExecutor() override;

    QCoro::Task<HttpResponse> perform(HttpRequest request) override;

    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_transferTimeout;
};

} // namespace tessaro
