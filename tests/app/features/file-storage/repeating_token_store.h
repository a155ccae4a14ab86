/*
 * Runs a small HTTP server on the test's own event loop. Each accepted socket gathers bytes until
 * its request head is complete; the token in that request's query is then logged, and the log's
 * length picks the answer. The count runs across all connections, so a client that opens a new one
 * for each page still moves towards the limit.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

// A loopback store that answers every listing with a truncated page whose
// continuation token comes from `tokenFor(requestIndex)` (an empty token sends
// none). After `limit` requests it answers with an error document instead, so
// a client that never stops fails rather than hangs the test.
class RepeatingTokenStore final : public QObject {
public:
    explicit RepeatingTokenStore(std::function<QString(int)> tokenFor, int limit = 10)
        : m_tokenFor(std::move(tokenFor))
        , m_limit(limit)
    {
        // No port is given, so the system picks a free one; endpoint() reads it back and is usable
        // once the constructor returns.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The continuation tokens the client sent, one per request ("" for none).
    const QList<QString> &requestedTokens() const { return m_requested; }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A head may arrive over several readyRead signals, so the part received is kept per
            // socket until the blank line that ends it.
            QByteArray &head = m_heads[socket];
            head += socket->readAll();
            if (!head.contains("\r\n\r\n"))
                return;
            // For "GET /media?x=1 HTTP/1.1" this is "/media?x=1". It is a copy, as `head` refers
            // into m_heads and dangles after the removal below.
            const QByteArray target = head.split(' ').value(1);
            m_heads.remove(socket);
            const QUrlQuery query(QUrl(QString::fromLatin1(target)).query());
            // Fully decoded, so a token sent as "a%2Fb" is logged as "a/b" and compares equal to
            // what tokenFor returned.
            m_requested.append(query.queryItemValue(QStringLiteral("continuation-token"), QUrl::FullyDecoded));
            // Counted after the append: the first request has index 0, and with a limit of 10 the
            // eleventh, index 10, gets the error.
            const int index = int(m_requested.size()) - 1;
            QByteArray status = "200 OK";
            QByteArray body;
            if (index >= m_limit) {
                status = "500 Internal Server Error";
                body = "<Error><Code>TooManyPages</Code><Message>The client kept asking</Message></Error>";
            } else {
                const QString token = m_tokenFor(index);
                body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                       "<Name>media</Name><Prefix></Prefix><MaxKeys>1000</MaxKeys><IsTruncated>true</IsTruncated>";
                if (!token.isEmpty())
                    body += "<NextContinuationToken>" + token.toUtf8() + "</NextContinuationToken>";
                // The index in the key gives each page a different object.
                body += "<Contents><Key>page-" + QByteArray::number(index) +
                        ".txt</Key><LastModified>2024-01-01T00:00:00.000Z</LastModified><ETag>\"e\"</ETag>"
                        "<Size>1</Size><StorageClass>STANDARD</StorageClass></Contents></ListBucketResult>";
            }
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/xml\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the bytes still waiting have been written.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    std::function<QString(int)> m_tokenFor;
    int m_limit;
    QList<QString> m_requested;
    QHash<QTcpSocket *, QByteArray> m_heads;
};
