// The live upload transfer over TLS, against a loopback host whose certificate is made for the
// run: the client uploads through it only when told to trust it.
#include "asset_upload_client.h"
#include "fake_upload_host.h"
#include "screenshot_upload_error.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace tessaro;

namespace {

// A plain HTTP upload host on loopback whose behaviour a test scripts: how fast it takes in
// a part, and whether it drops a connection instead of answering.
class ScriptedHost : public QObject {
    Q_OBJECT
public:
    // Per request, in order: drop the connection instead of answering.
    QList<bool> dropInsteadOfAnswer;
    // Read at most this many bytes per tick (0: as fast as they come).
    qint64 bytesPerTick = 0;
    // The wait between two reads, used only while bytesPerTick is above 0. Both values are read
    // when a connection arrives, so set them before the client connects.
    int tickMs = 50;

    // Counted up before use, so connection ids start at 1, as the expected lists in the retry test
    // do.
    int connections = 0;
    QList<QByteArray> bodies;        // of the requests answered
    QList<int> connectionOfRequest;  // which connection each request (answered or not) came on

    // Listens on a port the system picks, so url() gives a usable address only after this has
    // succeeded.
    bool start() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    ScriptedHost()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // drained.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                const int id = ++connections;
                // The lambdas below hold a raw pointer to this state. Each one is allocated on its
                // own, so its address stays put when the vector grows.
                m_connections.push_back(std::make_unique<Connection>(Connection{socket, id, {}, -1, -1}));
                Connection *state = m_connections.back().get();
                socket->setParent(this);
                if (bytesPerTick > 0) {
                    // A narrow pipe: small buffers, so the sender feels the pace.
                    socket->setReadBufferSize(bytesPerTick);
                    // Without a small system buffer the kernel could take in much of a part at
                    // once, and the sender would not notice the slow reads.
                    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 32 * 1024);
                    // As a child of the socket, the timer ends with it and take() is not called
                    // for a deleted socket.
                    auto *timer = new QTimer(socket);
                    connect(timer, &QTimer::timeout, socket, [this, state] { take(state); });
                    timer->start(tickMs);
                } else {
                    connect(socket, &QTcpSocket::readyRead, socket, [this, state] { take(state); });
                }
            }
        });
    }

private:
    // Parse state of one connection, kept between reads. A headEnd of -1 means the head of the
    // current request has not fully arrived; length counts only once headEnd is set.
    struct Connection {
        QTcpSocket *socket;
        int id;
        QByteArray buffer;
        qsizetype headEnd;
        qint64 length;
    };

    // Adds what has arrived to the buffer, then handles each whole request in it. An incomplete
    // head or body stays buffered until the next tick or readyRead.
    void take(Connection *c)
    {
        c->buffer += bytesPerTick > 0 ? c->socket->read(bytesPerTick) : c->socket->readAll();
        for (;;) {
            if (c->headEnd < 0) {
                c->headEnd = c->buffer.indexOf("\r\n\r\n");
                if (c->headEnd < 0)
                    return;
                // Lower-cased because header names may come in any case. This is a copy, so the
                // body bytes stay as sent.
                const QByteArray head = c->buffer.left(c->headEnd).toLower();
                const qsizetype at = head.indexOf("content-length:");
                // 15 is the length of "content-length:". A request without that header counts as
                // having an empty body.
                c->length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            }
            // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a body of 2000 is
            // complete at 2104 buffered bytes.
            if (c->buffer.size() < c->headEnd + 4 + c->length)
                return;
            const QByteArray body = c->buffer.mid(c->headEnd + 4, c->length);
            // Bytes after this request belong to the next one on the same connection, so only the
            // handled part is cut off.
            c->buffer.remove(0, c->headEnd + 4 + c->length);
            c->headEnd = -1;
            // Taken before the append, so it is the zero-based number of this request across all
            // connections. Requests past the end of dropInsteadOfAnswer are answered.
            const qsizetype index = connectionOfRequest.size();
            connectionOfRequest.append(c->id);
            if (index < dropInsteadOfAnswer.size() && dropInsteadOfAnswer.at(index)) {
                // The request is already in connectionOfRequest but never gets into bodies, so a
                // test can tell a dropped request from an answered one.
                c->socket->abort();
                // Deletion is deferred because this runs inside a slot called by the socket or by
                // its timer.
                c->socket->deleteLater();
                return;
            }
            bodies.append(body);
            // With no "Connection: close" in the answer, HTTP/1.1 leaves the connection open for
            // the client's next part.
            c->socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        }
    }

    QTcpServer m_server;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

// Repeatable test bytes. i * 13 alone would repeat every 256 bytes; i / 509 shifts it, so a moved
// or repeated block shows up. Byte 509 is 6617 + 1 = 6618, which gives 218 instead of 217.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 13 + i / 509) & 0xff);
    return bytes;
}

} // namespace

class TestScreenshotAssetUpload : public QObject {
    Q_OBJECT

private slots:
    void uploadsOverTls_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("certificate trusted") << true;
        QTest::newRow("certificate untrusted") << false;
    }
    void uploadsOverTls()
    {
        QFETCH(bool, trusted);
        const fakes::TestCertificate certificate = fakes::generateServerCertificate();
        fakes::FakeUploadHost host(certificate);
        QVERIFY(host.start());
        QCOMPARE(host.baseUrl().scheme(), QStringLiteral("https"));
        const QList<QSslCertificate> extra =
            trusted ? QSslCertificate::fromData(certificate.certificatePem) : QList<QSslCertificate>{};
        NetworkAssetUploadClient client(std::chrono::seconds(20), extra);

        // A part of megabytes spans many TLS records; the small one after it goes over the
        // connection the first left idle.
        QByteArray asset(5 * 1024 * 1024 + 1000, Qt::Uninitialized);
        for (qsizetype i = 0; i < asset.size(); ++i)
            asset[i] = char((i * 7 + i / 251) & 0xff);
        // Two parts: 5242880 bytes from offset 0, then the remaining 1000.
        const qint64 split = 5 * 1024 * 1024;
        QStringList failures;
        for (const auto &[offset, size] : {std::pair{qint64(0), split}, std::pair{split, asset.size() - split}}) {
            AssetUploadRequest request{"PUT",
                                       host.partUrl(QStringLiteral("asset-1"), offset),
                                       {{"Content-Type", "image/png"}},
                                       asset.mid(offset, size)};
            // A failure is collected instead of ending the loop, so the untrusted row tries both
            // parts and expects two failures.
            try {
                const AssetUploadReply reply = testing::waitFor(client.send(std::move(request)));
                QCOMPARE(reply.statusCode, 200);
            } catch (const AssetTransferError &error) {
                failures.append(QString::fromUtf8(error.what()));
            }
        }

        if (trusted) {
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            QCOMPARE(host.bytes(QStringLiteral("asset-1")), asset);
            const QList<fakes::FakeUploadHost::Part> parts = host.parts();
            QCOMPARE(parts.size(), 2);
            // The same client port on both parts shows that the second reused the first one's
            // connection.
            QCOMPARE(parts.at(1).remotePort, parts.at(0).remotePort);
        } else {
            QCOMPARE(failures.size(), 2);
            for (const QString &failure : failures)
                QVERIFY2(failure.contains(QStringLiteral("certificate"), Qt::CaseInsensitive), qPrintable(failure));
            // The refusal came before any part reached the host.
            QVERIFY(host.parts().isEmpty());
        }
    }

    void aSlowUplinkIsNoTimeout()
    {
        // The part takes seconds to go through, far longer than the allowed silence, but
        // bytes keep moving the whole time.
        ScriptedHost host;
        // 3 MiB at 32 KiB per tick takes 96 reads, about 3.8 seconds at 40 ms each, against an
        // allowed silence of 1.5 seconds.
        host.bytesPerTick = 32 * 1024;
        host.tickMs = 40;
        QVERIFY(host.start());
        NetworkAssetUploadClient client(std::chrono::milliseconds(1500));
        const QByteArray part = pattern(3 * 1024 * 1024);
        QElapsedTimer took;
        took.start();
        const AssetUploadReply reply =
            testing::waitFor(client.send(AssetUploadRequest{"PUT", host.url(QStringLiteral("/part")), {}, part}));
        QCOMPARE(reply.statusCode, 200);
        QCOMPARE(host.bodies.size(), 1);
        QVERIFY(host.bodies.first() == part);
        // A transfer quicker than the timeout would pass without proving anything about it.
        QVERIFY2(took.elapsed() > 1500, "the part went through faster than the fixture means to allow");
    }

    void aSilentHostTimesOut()
    {
        ScriptedHost host;
        host.bytesPerTick = 1; // takes in a byte now and then: never a whole request
        // The first read would come after 100 seconds, so the client's 300 ms run out long before
        // it.
        host.tickMs = 100000;
        QVERIFY(host.start());
        NetworkAssetUploadClient client(std::chrono::milliseconds(300));
        try {
            testing::waitFor(client.send(AssetUploadRequest{"PUT", host.url(QStringLiteral("/part")), {}, "abc"}));
            QFAIL("a host that never answered was waited for without end");
        } catch (const AssetTransferError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the upload host did not answer in time"));
        }
    }

    void aClosedKeptAliveConnectionIsRetriedOnce_data()
    {
        QTest::addColumn<QList<bool>>("drops");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QList<int>>("connectionOfRequest");
        // The first part leaves its connection idle; the second finds it closed.
        QTest::newRow("closed while idle") << QList<bool>{false, true} << true << QList<int>{1, 1, 2};
        // Request 0 is answered on connection 1, request 1 is dropped there, and its retry on
        // connection 2 is dropped as well. A list of three entries means no further attempt was
        // made.
        QTest::newRow("the fresh connection fails too")
            << QList<bool>{false, true, true} << false << QList<int>{1, 1, 2};
    }
    void aClosedKeptAliveConnectionIsRetriedOnce()
    {
        QFETCH(QList<bool>, drops);
        QFETCH(bool, succeeds);
        ScriptedHost host;
        host.dropInsteadOfAnswer = drops;
        QVERIFY(host.start());
        NetworkAssetUploadClient client(std::chrono::seconds(20));
        const QByteArray first = pattern(1000);
        // The tail of a longer pattern, so its bytes differ from the first part's and a mix-up of
        // the two would show.
        const QByteArray second = pattern(70000).right(2000);
        // This has to finish first: only an answered request leaves an open connection for the
        // second one to pick up.
        QCOMPARE(testing::waitFor(client.send(AssetUploadRequest{"PUT", host.url(QStringLiteral("/a")), {}, first}))
                     .statusCode,
                 200);
        try {
            const AssetUploadReply reply =
                testing::waitFor(client.send(AssetUploadRequest{"PUT", host.url(QStringLiteral("/b")), {}, second}));
            QVERIFY(succeeds);
            QCOMPARE(reply.statusCode, 200);
            // The second body appears once, because the dropped attempt was not recorded.
            QCOMPARE(host.bodies, (QList<QByteArray>{first, second}));
        } catch (const AssetTransferError &) {
            QVERIFY(!succeeds);
        }
        // Outside the try block, so the number of attempts is checked for the failing row too.
        QTEST(host.connectionOfRequest, "connectionOfRequest");
    }
};

QTEST_GUILESS_MAIN(TestScreenshotAssetUpload)
#include "tst_screenshot_asset_upload.moc"
