#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

namespace tessaro {

// A request to the store while it is built and signed: method, URL, header
// fields (names kept as set, looked up without regard to case) and body.
class R2Request {
public:
    QByteArray method; // empty means GET
    QUrl url;
    QByteArray body;

    // Replaces a field of the same name in any case.
    void setHeader(const QByteArray &name, const QByteArray &value);
    std::optional<QByteArray> header(const QByteArray &name) const;
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return m_headers; }

private:
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

} // namespace tessaro
