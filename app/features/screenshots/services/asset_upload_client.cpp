#include "asset_upload_client.h"

#include "screenshot_upload_error.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

namespace tessaro {

NetworkAssetUploadClient::NetworkAssetUploadClient(std::chrono::milliseconds transferTimeout)
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_transferTimeout(transferTimeout)
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
    m_manager->setCookieJar(nullptr);
}

NetworkAssetUploadClient::~NetworkAssetUploadClient() = default;

QCoro::Task<AssetUploadReply> NetworkAssetUploadClient::send(AssetUploadRequest request)
{
    const QString scheme = request.url.scheme();
    if (!request.url.isValid() || (scheme != u"https" && scheme != u"http") || request.url.host().isEmpty())
        throw AssetTransferError(QStringLiteral("the upload address is not an HTTP address"));

    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(int(m_transferTimeout.count()));
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    auto *upload = new QBuffer;
    upload->setData(std::move(request.body));
    upload->open(QIODevice::ReadOnly);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_manager->sendCustomRequest(networkRequest, request.method, upload), [](QNetworkReply *r) { r->deleteLater(); });
    upload->setParent(reply.get());

    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if ((error != QNetworkReply::NoError && int(error) < 200) || !status.isValid() || status.toInt() <= 0)
        throw AssetTransferError(reply->errorString());
    co_return AssetUploadReply{status.toInt(), reply->readAll()};
}

} // namespace tessaro
