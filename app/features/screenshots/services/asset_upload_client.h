#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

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

// The live transfer over its own network manager, without proxy or cookies.
class NetworkAssetUploadClient final : public AssetUploadClient {
public:
    static constexpr std::chrono::milliseconds kTransferTimeout{60000};

    explicit NetworkAssetUploadClient(std::chrono::milliseconds transferTimeout = kTransferTimeout);
    ~NetworkAssetUploadClient() override;

    QCoro::Task<AssetUploadReply> send(AssetUploadRequest request) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_transferTimeout;
};

} // namespace tessaro
