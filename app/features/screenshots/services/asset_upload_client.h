#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

class QTcpSocket;

namespace tessaro {

// One part of an asset, as App Store Connect's upload operation prescribes it.
struct AssetUploadRequest {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct AssetUploadReply {
    int statusCode = 0;
    QByteArray body;
};

// Sends asset parts to the presigned upload addresses. This transfer is apart from the App
// Store Connect client on purpose: it carries the operation's own headers and never the
// service's authorization.
class AssetUploadClient {
public:
    virtual ~AssetUploadClient() = default;
    // Any HTTP reply is returned; no reply at all throws AssetTransferError.
    virtual QCoro::Task<AssetUploadReply> send(AssetUploadRequest request) = 0;
};

// The live transfer: HTTP/1.1 over its own sockets (TLS for https), without proxy, cookies
// or redirects, one request at a time per connection and an idle connection kept per
// address. Its own client rather than the network access manager's, because that one
// leaves Nagle's algorithm on: every part would then wait out the receiver's delayed
// acknowledgement before its reply, which on a fast link costs more than the bytes.
class NetworkAssetUploadClient final : public AssetUploadClient {
public:
    // How long a transfer may go without a byte moving either way before it fails.
    static constexpr std::chrono::milliseconds kInactivityTimeout{60000};

    // `extraCaCertificates` are trusted besides the system's roots, for an upload host that
    // answers with a certificate of its own authority; verification always stays on.
    explicit NetworkAssetUploadClient(std::chrono::milliseconds inactivityTimeout = kInactivityTimeout,
                                      const QList<QSslCertificate> &extraCaCertificates = {});
    ~NetworkAssetUploadClient() override;

    // A part sent on a kept-alive connection that fails before any reply byte (the host may
    // have closed it meanwhile) is sent once more on a fresh connection.
    QCoro::Task<AssetUploadReply> send(AssetUploadRequest request) override;

private:
    struct Connection;
    std::shared_ptr<Connection> takeIdle(const QString &origin);
    QCoro::Task<std::shared_ptr<Connection>> connectTo(QUrl url);
    QCoro::Task<AssetUploadReply> exchange(std::shared_ptr<Connection> connection, AssetUploadRequest request,
                                           bool reused);

    std::chrono::milliseconds m_inactivityTimeout;
    // Empty unless extra certificates were given: the socket's default then stays untouched.
    QList<QSslCertificate> m_caCertificates;
    QHash<QString, std::shared_ptr<Connection>> m_idle;
};

} // namespace tessaro
