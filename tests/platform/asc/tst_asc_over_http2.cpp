// The live service speaks HTTP/2 over TLS. Here the fake stands behind a TLS
// front with a throw-away certificate, and the application's own executor
// reaches it as it reaches the live service: certificate checked, h2 by ALPN.
#include "asc_error.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "fake_asc_server.h"
#include "network_request_executor.h"
#include "test_keys.h"
#include "tls_front.h"
#include "wait_for.h"

#include <QSslCertificate>
#include <QtTest>

using namespace tessaro;
using fakes::FakeAscServer;

class TestAscOverHttp2 : public QObject {
    Q_OBJECT

private:
    fakes::TestKeyPair m_key;
    std::unique_ptr<FakeAscServer> m_server;
    std::unique_ptr<fakes::TlsFront> m_front;

    std::unique_ptr<AscRequestProvider> providerOver(std::shared_ptr<RequestExecutor> executor) const
    {
        return std::make_unique<AscRequestProvider>(
            ApiConfiguration{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), m_key.privateKeyBase64(), 1200},
            std::move(executor), m_front->baseUrl());
    }

private slots:
    void initTestCase() { m_key = fakes::generateEcKey(); }

    void init()
    {
        m_server =
            std::make_unique<FakeAscServer>(FakeAscServer::Credentials{"issuer-1", "KEY1234567", m_key.publicKeyPem});
        QVERIFY(m_server->start());
        for (int i = 0; i < 3; ++i)
            m_server->put("apps", QStringLiteral("app-%1").arg(i),
                          QJsonObject{{"name", QStringLiteral("App %1").arg(i)},
                                      {"bundleId", QStringLiteral("com.example.app%1").arg(i)}});
        m_front = std::make_unique<fakes::TlsFront>(quint16(m_server->baseUrl().port()));
        QVERIFY2(m_front->start(), qPrintable(m_front->errorString()));
    }

    void cleanup()
    {
        m_front.reset();
        m_server.reset();
    }

    void requestsInFlightTogetherShareOneHttp2Connection()
    {
        const auto provider = providerOver(
            std::make_shared<NetworkRequestExecutor>(QSslCertificate(m_front->certificatePem(), QSsl::Pem)));

        // Several at once, as a catalogue load sends them; each reply decoded.
        std::vector<QCoro::Task<asc::ListApps::Response>> inFlight;
        for (int i = 0; i < 4; ++i)
            inFlight.push_back(provider->send(asc::ListApps{}));
        for (auto &request : inFlight) {
            const asc::ListApps::Response apps = testing::waitFor(std::move(request));
            QCOMPARE(apps.data.size(), 3);
            QCOMPARE(apps.data.first().attributes->bundleId, std::optional(u"com.example.app0"_qs));
        }

        QCOMPARE(m_server->requests().size(), 4);
        QTRY_COMPARE(m_front->arrivals().size(), 4);
        const QList<fakes::TlsFront::Arrival> arrivals = m_front->arrivals();
        for (const fakes::TlsFront::Arrival &arrival : arrivals) {
            QCOMPARE(arrival.protocol, u"h2"_qs);
            QCOMPARE(arrival.clientPort, arrivals.first().clientPort);
        }
    }

    void certificatesNotTrustedAreRefused_data()
    {
        QTest::addColumn<bool>("trustAnotherCertificate");
        QTest::newRow("only the system's roots") << false;
        QTest::newRow("another throw-away certificate") << true;
    }

    void certificatesNotTrustedAreRefused()
    {
        QFETCH(bool, trustAnotherCertificate);
        const auto executor = trustAnotherCertificate ? std::make_shared<NetworkRequestExecutor>(QSslCertificate(
                                                            fakes::makeLoopbackCertificate().certificatePem, QSsl::Pem))
                                                      : std::make_shared<NetworkRequestExecutor>();
        const auto provider = providerOver(executor);

        try {
            testing::waitFor(provider->send(asc::ListApps{}));
            QFAIL("a server with an untrusted certificate was answered");
        } catch (const AscError &error) {
            QCOMPARE(error.kind(), AscError::Kind::Transport);
        }
        QVERIFY(m_server->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAscOverHttp2)
#include "tst_asc_over_http2.moc"
