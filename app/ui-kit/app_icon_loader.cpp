/*
 * Downloads icons and remembers how each address ended. An address goes from none to loading and
 * then to loaded or failed, each state being membership in one container. Since request acts only
 * in state none, a failed address is not tried again by the same loader.
 */
#include "app_icon_loader.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace tessaro {

AppIconLoader::AppIconLoader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    // Connections go direct, past any proxy set for the application.
    m_network->setProxy(QNetworkProxy::NoProxy);
    m_network->setTransferTimeout(kTransferTimeoutMs);
}

AppIconLoader::~AppIconLoader() = default;

bool AppIconLoader::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

AppIconLoader::State AppIconLoader::state(const QUrl &url) const
{
    if (m_images.contains(url))
        return State::loaded;
    if (m_failed.contains(url))
        return State::failed;
    if (m_loading.contains(url))
        return State::loading;
    return State::none;
}

std::optional<QPixmap> AppIconLoader::image(const QUrl &url) const
{
    const auto it = m_images.constFind(url);
    if (it == m_images.cend())
        return std::nullopt;
    return *it;
}

// The state changes before the signal, so a listener that asks for it already reads failed.
void AppIconLoader::fail(const QUrl &url)
{
    m_loading.remove(url);
    m_failed.insert(url);
    emit finished(url);
}

void AppIconLoader::request(const QUrl &url)
{
    if (state(url) != State::none)
        return;
    if (!isFetchable(url)) {
        // Report on the next turn, so a caller connected after asking still hears it.
        m_loading.insert(url);
        QTimer::singleShot(0, this, [this, url] { fail(url); });
        return;
    }
    m_loading.insert(url);
    QNetworkRequest request(url);
    // Redirects may not leave http(s) nor step down from https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // The limit is 8 * 1024 * 1024 = 8388608 bytes. Aborting makes the reply finish with an error,
    // so an oversized image ends in fail() below.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaximumImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // Deferred, because the reply is still emitting the signal handled here.
        reply->deleteLater();
        // A reply without a status code yields 0 and so counts as failed.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            fail(url);
            return;
        }
        QImage image;
        if (!image.loadFromData(reply->readAll()) || image.isNull()) {
            fail(url);
            return;
        }
        m_loading.remove(url);
        m_images.insert(url, QPixmap::fromImage(image));
        emit finished(url);
    });
}

} // namespace tessaro
