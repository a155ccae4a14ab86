#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

// A loopback relay in front of a real store: every byte goes on to the store
// and back unchanged, and every request that reaches the store is recorded
// as "METHOD path". A request held (holdFrom()) and whatever follows it on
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

private:
    void relay(QTcpSocket *client)
    {
        auto *store = new QTcpSocket(client);
        store->connectToHost(QHostAddress::LocalHost, m_storePort);
        auto stream = std::make_shared<QByteArray>();
        auto sentUpTo = std::make_shared<qsizetype>(0);
        auto counted = std::make_shared<qsizetype>(0);
        // Where the first request held starts, once one is: nothing from there goes on.
        auto holdAt = std::make_shared<qsizetype>(-1);
        connect(client, &QTcpSocket::readyRead, this, [this, client, store, stream, sentUpTo, counted, holdAt] {
            stream->append(client->readAll());
            static const QRegularExpression requestLine(
                QStringLiteral("(GET|PUT|HEAD|DELETE|POST) (\\S+) HTTP/1\\.1\\r\\n"));
            const QString text = QString::fromLatin1(*stream);
            qsizetype seen = 0;
            for (auto match = requestLine.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                if (seen++ < *counted)
                    continue;
                ++*counted;
                const QString request = found.captured(1) + u' ' + found.captured(2);
                if (*holdAt < 0 && !m_holdFrom.isEmpty() && request.startsWith(m_holdFrom))
                    *holdAt = found.capturedStart();
                (*holdAt < 0 ? m_requests : m_held).append(request);
            }
            const qsizetype sendUpTo = *holdAt < 0 ? stream->size() : *holdAt;
            if (sendUpTo > *sentUpTo) {
                store->write(stream->mid(*sentUpTo, sendUpTo - *sentUpTo));
                *sentUpTo = sendUpTo;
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
};
