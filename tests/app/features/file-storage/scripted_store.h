#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

#include <sys/socket.h>

// A loopback store whose answers a test writes: each request (method and
// path) gets the status line and body `script` returns, or no answer at all
// when it returns an empty status (the request then hangs until the client
// gives up). Every request is recorded as "METHOD path". A request's body
// may be held or cut part way (holdBodyOf(), answerPartWay()), and the store
// may go away as a killed one does (goAway()).
class ScriptedStore final : public QObject {
public:
    struct Answer {
        QByteArray status; // "200 OK"; empty: never answer
        QByteArray body;
        int afterMs = 0; // how long the store takes to answer
        bool held = false; // answered only once the test lets it go (answerHeld())
    };
    using Script = std::function<Answer(const QByteArray &method, const QString &path)>;

    // The listing of an empty bucket "uploads".
    static Answer emptyListing()
    {
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated></ListBucketResult>"};
    }

    explicit ScriptedStore(Script script)
        : m_script(std::move(script))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    ~ScriptedStore() override
    {
        // Sockets close as the server goes and report it: not to this store, half gone by then.
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnect(this);
    }

    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    const QStringList &requests() const { return m_requests; }
    // The query of the request the script is answering now.
    const QUrlQuery &query() const { return m_query; }
    // Connections the client closed before an answer came.
    int abandoned() const { return m_abandoned; }
    // Requests held so far and not yet answered.
    qsizetype held() const { return m_held.size(); }
    // Answers the `count` requests held longest.
    void answerHeld(qsizetype count = 1)
    {
        for (; count > 0 && !m_held.isEmpty(); --count)
            m_held.takeFirst()();
    }
    // Takes nothing of the body of each request whose line starts with
    // `request` ("PUT /uploads/a.bin") once its head came: the client's
    // sending backs up part way and stays there, until goAway().
    void holdBodyOf(const QString &request) { m_bodyHeld = request; }
    // Takes only the first `bytes` of the body of each request whose line
    // starts with `request`, then answers it as the script says and resets
    // the connection: a store that refuses an upload before it is all in.
    void answerPartWay(const QString &request, qint64 bytes)
    {
        m_answeredPartWay = request;
        m_partWayBytes = bytes;
    }
    // Goes as a store whose process was killed: it listens no more, and every
    // connection it had is reset.
    void goAway()
    {
        m_server.close();
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            reset(socket);
    }

private:
    struct Pending {
        QByteArray data;
        bool read = false;
        bool answered = false;
        bool bodyHeld = false;
    };

    // Closed at once, unread data and all, with a reset rather than an orderly close.
    static void reset(QTcpSocket *socket)
    {
        const linger now{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket->abort();
    }

    static QByteArray answerText(const QByteArray &method, const Answer &answer)
    {
        return "HTTP/1.1 " + answer.status + "\r\nContent-Type: application/xml\r\nContent-Length: " +
               QByteArray::number(method == "HEAD" ? 0 : answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
               (method == "HEAD" ? QByteArray() : answer.body);
    }

    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (!m_pending.value(socket).answered)
                ++m_abandoned;
            m_pending.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            Pending &pending = m_pending[socket];
            // What is left unread fills the one byte the socket may buffer,
            // and nothing more is taken from the connection.
            if (pending.bodyHeld)
                return;
            pending.data += socket->readAll();
            if (pending.read)
                return;
            const qsizetype end = pending.data.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = pending.data.left(end);
            qint64 length = 0;
            for (const QByteArray &line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
            const QByteArray method = requestLine.value(0);
            const QUrl target(QString::fromLatin1(requestLine.value(1)));
            const QString path = target.path(QUrl::FullyDecoded);
            const QString request = QString::fromLatin1(method) + u' ' + path;
            if (!m_bodyHeld.isEmpty() && request.startsWith(m_bodyHeld)) {
                m_requests.append(request);
                pending.bodyHeld = true;
                socket->setReadBufferSize(1);
                return;
            }
            const qint64 bodyCame = pending.data.size() - end - 4;
            const bool partWay = !m_answeredPartWay.isEmpty() && request.startsWith(m_answeredPartWay) &&
                                 bodyCame < length;
            if (partWay && bodyCame < m_partWayBytes)
                return;
            if (!partWay && bodyCame < length)
                return;
            m_requests.append(request);
            pending.read = true;
            m_query = QUrlQuery(target);
            const Answer answer = m_script(method, path);
            if (partWay) {
                pending.answered = true;
                socket->write(answerText(method, answer));
                socket->flush();
                reset(socket); // `pending` is gone with it
                return;
            }
            if (answer.status.isEmpty())
                return;
            const auto respond = [this, socket = QPointer<QTcpSocket>(socket), method, answer] {
                if (!socket || socket->state() != QAbstractSocket::ConnectedState)
                    return; // the client gave up first
                m_pending[socket.data()].answered = true;
                socket->write(answerText(method, answer));
                socket->disconnectFromHost();
            };
            if (answer.held)
                m_held.append(respond);
            else if (answer.afterMs > 0)
                QTimer::singleShot(answer.afterMs, socket, respond);
            else
                respond();
        });
    }

    QTcpServer m_server;
    Script m_script;
    QStringList m_requests;
    QUrlQuery m_query;
    QHash<QTcpSocket *, Pending> m_pending;
    QList<std::function<void()>> m_held;
    int m_abandoned = 0;
    QString m_bodyHeld;
    QString m_answeredPartWay;
    qint64 m_partWayBytes = 0;
};
