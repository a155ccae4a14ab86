#include "network_request_executor.h"

#include "asc_error.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>

#include <QCoroNetworkReply>

namespace tessaro {

NetworkRequestExecutor::NetworkRequestExecutor(std::chrono::milliseconds transferTimeout)
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_transferTimeout(transferTimeout)
{
    // Requests go straight to the service; the system proxy settings are not consulted.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

NetworkRequestExecutor::NetworkRequestExecutor(const QSslCertificate &extraTrustedCertificate,
                                               std::chrono::milliseconds transferTimeout)
    : NetworkRequestExecutor(transferTimeout)
{
    // Setting the list replaces Qt's on-demand loading of the system roots, so
    // they are put in first.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates();
    trusted.append(extraTrustedCertificate);
    configuration.setCaCertificates(trusted);
    m_sslConfiguration = configuration;
}

NetworkRequestExecutor::~NetworkRequestExecutor() = default;

QCoro::Task<HttpResponse> NetworkRequestExecutor::perform(HttpRequest request)
{
    // Only HTTP replies carry a status; any other scheme (a file URL) is refused unsent.
    const QString scheme = request.url.scheme();
    if (scheme != u"https" && scheme != u"http")
        throw AscError(AscError::Kind::Transport, QStringLiteral("not an HTTP URL (scheme \"%1\")").arg(scheme));

    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(int(m_transferTimeout.count()));
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (m_sslConfiguration)
        networkRequest.setSslConfiguration(*m_sslConfiguration);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    QBuffer *upload = nullptr;
    if (!request.body.isEmpty()) {
        upload = new QBuffer;
        upload->setData(request.body);
        upload->open(QIODevice::ReadOnly);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_manager->sendCustomRequest(networkRequest, request.method, upload),
        [](QNetworkReply *r) { r->deleteLater(); });
    if (upload)
        upload->setParent(reply.get());

    co_await reply.get();

    // QNetworkReply::error() is also set for 4xx/5xx, which are replies; only network and
    // proxy errors (codes below 200) mean the transfer failed, even after a status arrived.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    const bool transferFailed = error != QNetworkReply::NoError && int(error) < 200;
    if (transferFailed || !status.isValid() || status.toInt() <= 0) {
        // A transfer timeout aborts the reply; nothing else here cancels one.
        // Qt's own words for it ("Operation canceled") would tell the user
        // of a cancel nobody made: the error says it all by its kind.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            throw AscError(AscError::Kind::Timeout, QString());
        throw AscError(AscError::Kind::Transport, reply->errorString());
    }
    HttpResponse response;
    response.url = reply->url();
    response.statusCode = status.toInt();
    response.rateLimit = RateLimit::parse(reply->rawHeader("X-Rate-Limit"));
    response.body = reply->readAll();
    co_return response;
}

} // namespace tessaro
