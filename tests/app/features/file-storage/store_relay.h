#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

// A loopback relay in front of a real store: every byte goes on to the store
// and back unchanged, and every request that reaches the store (a stalled one
// too, see stallBodyAfter()) is recorded as "METHOD path". A request held (holdFrom()) and whatever follows it on
// its connection go no further: the store never sees them, and the client
// waits for an answer until it gives up or breaks off.
class StoreRelay final : public QObject {
public:
    explicit StoreRelay(quint16 storePort)
        : m_storePort(storePort)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                relay(client);
        });
    }

    ~StoreRelay() override
    {
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnect(this);
    }

    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The requests that went on to the store.
    const QStringList &requests() const { return m_requests; }
    // The requests held back, never sent on.
    const QStringList &held() const { return m_held; }
    // Holds every request from the first whose line starts with `request` ("PUT /bucket/b.txt").
    void holdFrom(const QString &request) { m_holdFrom = request; }
    // Holds those from `request` on as well, whatever holdFrom() holds.
    void alsoHoldFrom(const QString &request) { m_alsoHeld.append(request); }
    // Sends each request whose line starts with `request` on to the store
    // only `delayMs` after it came, as a slow store answers late.
    void delay(const QString &request, int delayMs)
    {
        m_lateFrom = request;
        m_lateMs = delayMs;
    }
    // Sends the first request whose line starts with `request` on to the
    // store with only the first `bytes` of its body, and nothing after: a
    // store that stops taking an upload part way.
    void stallBodyAfter(const QString &request, qint64 bytes)
    {
        m_stallFrom = request;
        m_stallAfter = bytes;
    }

private:
    // Where a connection's stream stands: read up to `parsed`, inside a body
    // for `bodyLeft` more bytes, sent on up to `sentUpTo`.
    struct Stream {
        QByteArray bytes;
        qsizetype parsed = 0;
        qint64 bodyLeft = 0;
        qsizetype sentUpTo = 0;
        // Where the first request held starts, once one is: nothing from there goes on.
        qsizetype holdAt = -1;
        // The hold is a delay: it ends by itself.
        bool late = false;
        bool releasing = false;
    };

    // Reads what came since the last call, request by request: a body is
    // passed over by its Content-Length, so nothing in it reads as a request.
    void readRequests(Stream &stream)
    {
        while (stream.parsed < stream.bytes.size()) {
            if (stream.bodyLeft > 0) {
                const qint64 passed = std::min<qint64>(stream.bodyLeft, stream.bytes.size() - stream.parsed);
                stream.parsed += passed;
                stream.bodyLeft -= passed;
                continue;
            }
            const qsizetype headEnd = stream.bytes.indexOf("\r\n\r\n", stream.parsed);
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = stream.bytes.mid(stream.parsed, headEnd - stream.parsed).split('\n');
            const QList<QByteArray> words = lines.first().trimmed().split(' ');
            if (words.size() == 3) {
                const QString request = QString::fromLatin1(words.at(0) + ' ' + words.at(1));
                const bool alsoHeld = std::any_of(m_alsoHeld.cbegin(), m_alsoHeld.cend(),
                                                  [&request](const QString &held) { return request.startsWith(held); });
                if (stream.holdAt < 0 && ((!m_holdFrom.isEmpty() && request.startsWith(m_holdFrom)) || alsoHeld))
                    stream.holdAt = stream.parsed;
                if (stream.holdAt < 0 && !m_lateFrom.isEmpty() && request.startsWith(m_lateFrom)) {
                    stream.holdAt = stream.parsed;
                    stream.late = true;
                }
                (stream.holdAt < 0 || stream.late ? m_requests : m_held).append(request);
                if (stream.holdAt < 0 && !m_stallFrom.isEmpty() && request.startsWith(m_stallFrom)) {
                    stream.holdAt = headEnd + 4 + m_stallAfter;
                    m_stallFrom.clear();
                }
            }
            for (const QByteArray &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.first(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                    stream.bodyLeft = line.mid(colon + 1).trimmed().toLongLong();
            }
            stream.parsed = headEnd + 4;
        }
    }

    void relay(QTcpSocket *client)
    {
        auto *store = new QTcpSocket(client);
        store->connectToHost(QHostAddress::LocalHost, m_storePort);
        auto stream = std::make_shared<Stream>();
        connect(client, &QTcpSocket::readyRead, this, [this, client, store, stream] {
            stream->bytes.append(client->readAll());
            readRequests(*stream);
            const qsizetype sendUpTo =
                stream->holdAt < 0 ? stream->bytes.size() : std::min(stream->holdAt, stream->bytes.size());
            if (sendUpTo > stream->sentUpTo) {
                store->write(stream->bytes.mid(stream->sentUpTo, sendUpTo - stream->sentUpTo));
                stream->sentUpTo = sendUpTo;
            }
            if (stream->late && !stream->releasing) {
                stream->releasing = true;
                QTimer::singleShot(m_lateMs, store, [stream, store] {
                    stream->holdAt = -1;
                    stream->late = stream->releasing = false;
                    store->write(stream->bytes.mid(stream->sentUpTo));
                    stream->sentUpTo = stream->bytes.size();
                });
            }
        });
        connect(store, &QTcpSocket::readyRead, client, [client, store] { client->write(store->readAll()); });
        connect(client, &QTcpSocket::disconnected, store, [store] { store->disconnectFromHost(); });
        connect(store, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    QTcpServer m_server;
    quint16 m_storePort;
    QStringList m_requests;
    QStringList m_held;
    QString m_holdFrom;
    QStringList m_alsoHeld;
    QString m_lateFrom;
    int m_lateMs = 0;
    QString m_stallFrom;
    qint64 m_stallAfter = 0;
};
