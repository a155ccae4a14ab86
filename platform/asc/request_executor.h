#pragma once

#include "rate_limit.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace tessaro {

// A prepared request: everything the executor needs to put on the wire.
struct HttpRequest {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// A raw HTTP reply. Every status counts as a reply at this level.
struct HttpResponse {
    QUrl url;
    int statusCode = 0;
    std::optional<RateLimit> rateLimit;
    QByteArray body;
};

// Runs prepared requests. An HTTP reply of any status is returned; only a failure to get
// one (transport error, timeout) throws, as AscError of kind Transport or Timeout.
// One attempt per call: no retry.
class RequestExecutor {
public:
    virtual ~RequestExecutor() = default;
    virtual QCoro::Task<HttpResponse> perform(HttpRequest request) = 0;
};

} // namespace tessaro
