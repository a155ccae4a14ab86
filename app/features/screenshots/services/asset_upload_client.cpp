#include "asset_upload_client.h"

#include "screenshot_upload_error.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <QCoroSignal>

#if defined(Q_OS_LINUX)
#include <linux/sockios.h>
#include <sys/ioctl.h>
#elif defined(Q_OS_MACOS)
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cctype>
#include <optional>

namespace tessaro {

namespace {

// Bytes the kernel still holds for the peer, sent or not yet acknowledged: a part can sit
// there whole, so this is how a transfer shows it is still moving. None where unknown.
std::optional<qint64> kernelQueued(const QTcpSocket *socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor < 0)
        return std::nullopt;
#if defined(Q_OS_LINUX)
    int queued = 0;
    if (::ioctl(int(descriptor), SIOCOUTQ, &queued) == 0)
        return queued;
#elif defined(Q_OS_MACOS)
    int queued = 0;
    socklen_t size = sizeof(queued);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_NWRITE, &queued, &size) == 0)
        return queued;
#endif
    return std::nullopt;
}

// Resumes the transfer on anything the socket reports, or when the time armed runs out.
// It wakes once per arm: the awaiting side queues one call per emission, and a second
// call queued before the first has run would reach an awaiter already gone.
class Wakeup final : public QObject {
    Q_OBJECT
public:
    Wakeup()
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Wakeup::poke);
    }
    void arm(std::chrono::milliseconds limit)
    {
        m_fired = false;
        m_timer.start(std::max(limit, std::chrono::milliseconds(1)));
    }
    void disarm()
    {
        m_timer.stop();
        m_fired = true;
    }
    void poke()
    {
        if (m_fired)
            return;
        m_fired = true;
        emit wake();
    }

signals:
    void wake();

private:
    QTimer m_timer;
    bool m_fired = true;
};

// An HTTP/1.1 reply read from a byte stream.
struct ReplyParser {
    enum class Body { none, length, chunked, untilClose };

    QByteArray buffer;
    int status = 0;
    bool headDone = false;
    bool done = false;
    bool keepAlive = true;
    Body body = Body::none;
    qint64 remaining = 0;
    QByteArray content;

    // Throws AssetTransferError on a malformed reply.
    void feed(const QByteArray &bytes)
    {
        buffer += bytes;
        while (!done && parseStep()) {
        }
    }

    void closed()
    {
        if (headDone && body == Body::untilClose) {
            content += buffer;
            buffer.clear();
            done = true;
        }
    }

private:
    bool parseStep()
    {
        if (!headDone) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer.size() > 64 * 1024)
                    throw AssetTransferError(QStringLiteral("the upload host sent an oversized reply head"));
                return false;
            }
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
            bool ok = false;
            status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&ok) : 0;
            if (!ok || !statusLine.first().startsWith("HTTP/1."))
                throw AssetTransferError(QStringLiteral("the upload host did not answer in HTTP"));
            if (status >= 100 && status < 200)
                return true; // an interim reply; the real one follows
            std::optional<qint64> length;
            bool chunked = false;
            keepAlive = !statusLine.first().startsWith("HTTP/1.0");
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length") {
                    length = value.toLongLong(&ok);
                    if (!ok || *length < 0)
                        throw AssetTransferError(QStringLiteral("the upload host sent a bad content length"));
                } else if (name == "transfer-encoding") {
                    chunked = value.toLower().contains("chunked");
                } else if (name == "connection") {
                    keepAlive = !value.toLower().contains("close");
                }
            }
            headDone = true;
            if (chunked) {
                body = Body::chunked;
            } else if (length) {
                body = Body::length;
                remaining = *length;
            } else if (status == 204 || status == 304) {
                body = Body::none;
            } else {
                body = Body::untilClose;
                keepAlive = false;
            }
            if (body == Body::none || (body == Body::length && remaining == 0))
                done = true;
            return !done;
        }
        switch (body) {
        case Body::none: done = true; return false;
        case Body::untilClose:
            content += buffer;
            buffer.clear();
            return false;
        case Body::length: {
            const qint64 take = std::min<qint64>(remaining, buffer.size());
            content += buffer.left(take);
            buffer.remove(0, take);
            remaining -= take;
            done = remaining == 0;
            return false;
        }
        case Body::chunked: {
            if (remaining > 0) {
                const qint64 take = std::min<qint64>(remaining, buffer.size());
                content += buffer.left(take);
                buffer.remove(0, take);
                remaining -= take;
                if (remaining > 0)
                    return false;
                remaining = -2; // the chunk's closing CRLF
            }
            if (remaining == -2) {
                if (buffer.size() < 2)
                    return false;
                buffer.remove(0, 2);
                remaining = 0;
            }
            const qsizetype lineEnd = buffer.indexOf("\r\n");
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const qint64 size = buffer.left(lineEnd).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                throw AssetTransferError(QStringLiteral("the upload host sent a bad chunk"));
            if (size == 0) {
                // The last chunk; trailers, if any, end with an empty line.
                const qsizetype trailerEnd = buffer.indexOf("\r\n\r\n", lineEnd);
                if (buffer.mid(lineEnd, 4) == "\r\n\r\n" || trailerEnd >= 0) {
                    done = true;
                    buffer.clear();
                }
                return false;
            }
            buffer.remove(0, lineEnd + 2);
            remaining = size;
            return true;
        }
        }
        return false;
    }
};

} // namespace

struct NetworkAssetUploadClient::Connection {
    // A connection let go is closed at once, not when the event loop next runs.
    std::unique_ptr<QTcpSocket, void (*)(QTcpSocket *)> socket{nullptr, [](QTcpSocket *s) {
                                                                   s->abort();
                                                                   s->deleteLater();
                                                               }};
    Wakeup wakeup;
};

NetworkAssetUploadClient::NetworkAssetUploadClient(std::chrono::milliseconds inactivityTimeout,
                                                   const QList<QSslCertificate> &extraCaCertificates)
    : m_inactivityTimeout(inactivityTimeout)
{
    // Naming any authority turns off the system store's loading on demand, so its roots are
    // named too: an extra certificate adds trust and never takes the public hosts' away.
    if (!extraCaCertificates.isEmpty())
        m_caCertificates = QSslConfiguration::systemCaCertificates() + extraCaCertificates;
}

NetworkAssetUploadClient::~NetworkAssetUploadClient() = default;

std::shared_ptr<NetworkAssetUploadClient::Connection> NetworkAssetUploadClient::takeIdle(const QString &origin)
{
    std::shared_ptr<Connection> connection = m_idle.take(origin);
    if (connection && connection->socket->state() == QAbstractSocket::ConnectedState &&
        connection->socket->bytesAvailable() == 0)
        return connection;
    return nullptr;
}

QCoro::Task<std::shared_ptr<NetworkAssetUploadClient::Connection>> NetworkAssetUploadClient::connectTo(QUrl url)
{
    const bool tls = url.scheme() == u"https";
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    auto connection = std::make_shared<Connection>();
    if (tls)
        connection->socket.reset(new QSslSocket);
    else
        connection->socket.reset(new QTcpSocket);
    QTcpSocket *socket = connection->socket.get();
    socket->setProxy(QNetworkProxy::NoProxy);
    Wakeup *wakeup = &connection->wakeup;
    QObject::connect(socket, &QTcpSocket::readyRead, wakeup, &Wakeup::poke);
    QObject::connect(socket, &QTcpSocket::bytesWritten, wakeup, &Wakeup::poke);
    QObject::connect(socket, &QTcpSocket::errorOccurred, wakeup, &Wakeup::poke);
    QObject::connect(socket, &QTcpSocket::disconnected, wakeup, &Wakeup::poke);
    QObject::connect(socket, &QTcpSocket::connected, wakeup, &Wakeup::poke);
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(socket);
        if (!m_caCertificates.isEmpty()) {
            QSslConfiguration configuration = ssl->sslConfiguration();
            configuration.setCaCertificates(m_caCertificates);
            ssl->setSslConfiguration(configuration);
        }
        QObject::connect(ssl, &QSslSocket::encrypted, wakeup, &Wakeup::poke);
        QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, wakeup, &Wakeup::poke);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        socket->connectToHost(url.host(), port);
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const auto ready = [socket, tls] {
        return tls ? static_cast<QSslSocket *>(socket)->isEncrypted()
                   : socket->state() == QAbstractSocket::ConnectedState;
    };
    // Connecting moves no payload: the whole of it counts as one quiet spell.
    QDeadlineTimer deadline(m_inactivityTimeout);
    while (!ready()) {
        if (deadline.hasExpired())
            throw AssetTransferError(QStringLiteral("the upload host did not answer in time"));
        if (socket->state() == QAbstractSocket::UnconnectedState)
            throw AssetTransferError(
                socket->error() == QAbstractSocket::SslHandshakeFailedError
                    ? QStringLiteral("no secure connection to the upload host: %1").arg(socket->errorString())
                    : socket->errorString());
        wakeup->arm(std::chrono::milliseconds(deadline.remainingTime()));
        co_await qCoro(wakeup, &Wakeup::wake);
    }
    wakeup->disarm();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Fewer, larger writes for parts of several megabytes.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4 * 1024 * 1024);
    co_return connection;
}

QCoro::Task<AssetUploadReply> NetworkAssetUploadClient::exchange(std::shared_ptr<Connection> connection,
                                                                AssetUploadRequest request, bool reused)
{
    const QUrl url = request.url;
    const bool tls = url.scheme() == u"https";
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    QTcpSocket *socket = connection->socket.get();

    // Head and body are handed over as they are: the socket keeps both arrays (shared, not
    // copied) until the kernel has taken them.
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() != -1)
        head += ':' + QByteArray::number(port);
    head += "\r\nContent-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    for (const auto &[name, value] : request.headers) {
        const QByteArray lower = name.toLower();
        if (lower == "content-length" || lower == "host" || lower == "connection" || lower == "transfer-encoding")
            continue;
        head += name + ": " + value + "\r\n";
    }
    head += "Connection: keep-alive\r\n\r\n";
    socket->write(head);
    socket->write(request.body);

    // The deadline is for silence, not for the whole part: a large part on a slow uplink
    // takes as long as it takes while its bytes keep moving.
    const auto pending = [socket, tls] {
        return socket->bytesToWrite() + (tls ? static_cast<QSslSocket *>(socket)->encryptedBytesToWrite() : 0) +
               kernelQueued(socket).value_or(0);
    };
    qint64 lastPending = pending();
    QDeadlineTimer quiet(m_inactivityTimeout);
    ReplyParser parser;
    bool replyStarted = false;
    const auto failed = [&replyStarted, reused](const QString &message) {
        // A kept-alive connection the host had already closed fails before any reply byte.
        if (reused && !replyStarted)
            return AssetTransferError(message, AssetTransferError::Stage::beforeReplyOnReusedConnection);
        return AssetTransferError(message);
    };
    while (!parser.done) {
        const QByteArray bytes = socket->readAll();
        if (!bytes.isEmpty()) {
            replyStarted = true;
            quiet.setRemainingTime(m_inactivityTimeout);
        }
        parser.feed(bytes);
        if (parser.done)
            break;
        if (const qint64 now = pending(); now != lastPending) {
            lastPending = now;
            quiet.setRemainingTime(m_inactivityTimeout);
        }
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            parser.closed();
            if (parser.done)
                break;
            throw failed(socket->errorString().isEmpty() ? QStringLiteral("the upload host closed the connection")
                                                         : socket->errorString());
        }
        if (quiet.hasExpired())
            throw failed(QStringLiteral("the upload host did not answer in time"));
        // While the kernel drains its queue the socket reports nothing: look again shortly.
        const qint64 wait = std::max<qint64>(1, quiet.remainingTime());
        connection->wakeup.arm(std::chrono::milliseconds(lastPending > 0 ? std::min<qint64>(wait, 100) : wait));
        co_await qCoro(&connection->wakeup, &Wakeup::wake);
    }
    connection->wakeup.disarm();
    const QString origin = url.scheme() + QStringLiteral("://") + url.host() + u':' + QString::number(port);
    if (parser.keepAlive && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0)
        m_idle.insert(origin, connection);
    co_return AssetUploadReply{parser.status, parser.content};
}

QCoro::Task<AssetUploadReply> NetworkAssetUploadClient::send(AssetUploadRequest request)
{
    const QUrl url = request.url;
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        throw AssetTransferError(QStringLiteral("the upload address is not an HTTP address"));
    static const QByteArray tokenPunctuation("!#$%&'*+-.^_`|~");
    if (request.method.isEmpty() || !std::all_of(request.method.begin(), request.method.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || tokenPunctuation.contains(c);
        }))
        throw AssetTransferError(QStringLiteral("the upload method is not an HTTP method"));
    for (const auto &[name, value] : request.headers)
        if (name.contains('\r') || name.contains('\n') || name.contains(':') || value.contains('\r') ||
            value.contains('\n'))
            throw AssetTransferError(QStringLiteral("an upload header holds a line break or a colon in its name"));
    const bool tls = scheme == u"https";
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    const QString origin = scheme + QStringLiteral("://") + url.host() + u':' + QString::number(port);

    if (std::shared_ptr<Connection> idle = takeIdle(origin)) {
        bool retry = false;
        AssetUploadReply reply;
        try {
            reply = co_await exchange(idle, request, true);
        } catch (const AssetTransferError &error) {
            if (error.stage() != AssetTransferError::Stage::beforeReplyOnReusedConnection)
                throw;
            retry = true;
        }
        if (!retry)
            co_return reply;
        idle.reset();
    }
    std::shared_ptr<Connection> fresh = co_await connectTo(url);
    co_return co_await exchange(fresh, std::move(request), false);
}

} // namespace tessaro

#include "asset_upload_client.moc"
