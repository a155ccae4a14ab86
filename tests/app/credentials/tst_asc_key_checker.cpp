#include "asc_key_checker.h"
#include "fake_asc_server.h"
#include "memory_secret_store.h"
#include "test_keys.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_view_model.h"

#include <QTcpServer>
#include <QTest>

using namespace tessaro;

namespace {

const QString kIssuer = QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1");
const QString kKeyID = QStringLiteral("ABC1234567");

} // namespace

// The key check against a loopback App Store Connect that verifies the token.
class TstAscKeyChecker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_key = fakes::generateEcKey();
        m_server = std::make_unique<fakes::FakeAscServer>(
            fakes::FakeAscServer::Credentials{kIssuer, kKeyID, m_key.publicKeyPem});
        QVERIFY(m_server->start());
        m_server->put(QStringLiteral("appCategories"), QStringLiteral("GAMES"), QJsonObject{});
    }
    void init() { m_server->clearRequests(); }

    void checksWithOneRealRequest_data()
    {
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<int>("serverStatus");
        QTest::addColumn<QString>("failureContains");
        // Whether a failure is the service's verdict on the key.
        QTest::addColumn<bool>("judged");
        QTest::newRow("accepted") << kIssuer << 0 << QString() << true;
        QTest::newRow("token refused") << QStringLiteral("00000000-1111-2222-3333-444444444444") << 0
                                       << QStringLiteral("HTTP 401") << true;
        QTest::newRow("key without access") << kIssuer << 403 << QStringLiteral("HTTP 403") << true;
        QTest::newRow("service error") << kIssuer << 500 << QStringLiteral("HTTP 500") << false;
        QTest::newRow("rate limited") << kIssuer << 429 << QStringLiteral("HTTP 429") << false;
        QTest::newRow("service down") << kIssuer << 503 << QStringLiteral("HTTP 503") << false;
        // Past the key check: the service objected to the request, not the key.
        QTest::newRow("bad request") << kIssuer << 400 << QString() << true;
    }
    void checksWithOneRealRequest()
    {
        QFETCH(QString, issuer);
        QFETCH(int, serverStatus);
        QFETCH(QString, failureContains);
        QFETCH(bool, judged);
        if (serverStatus)
            m_server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/appCategories"), serverStatus);
        AscKeyChecker checker(m_server->baseUrl());
        QString failure;
        bool unjudged = false;
        try {
            testing::waitFor(checker.check({issuer, kKeyID, m_key.privateKeyBase64()}));
        } catch (const KeyCheckUnavailable &error) {
            failure = QString::fromUtf8(error.what());
            unjudged = true;
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        QVERIFY2(failureContains.isEmpty() ? failure.isEmpty() : failure.contains(failureContains),
                 qPrintable(failure));
        QCOMPARE(unjudged, !judged);
        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QStringLiteral("GET"));
        QCOMPARE(requests.first().path, QStringLiteral("/v1/appCategories"));
        QVERIFY(requests.first().authorization.startsWith("Bearer "));
    }

    void anUnusableKeySendsNothing_data()
    {
        QTest::addColumn<QString>("privateKey");
        QTest::newRow("not base64") << QStringLiteral("not*base64!");
        QTest::newRow("rsa key") << fakes::generateRsaKey().privateKeyBase64();
        QTest::newRow("other curve") << fakes::generateEcKey("P-384").privateKeyBase64();
        QTest::newRow("empty") << QString();
    }
    void anUnusableKeySendsNothing()
    {
        QFETCH(QString, privateKey);
        AscKeyChecker checker(m_server->baseUrl());
        bool failed = false;
        try {
            testing::waitFor(checker.check({kIssuer, kKeyID, privateKey}));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(m_server->requests().isEmpty());
    }

    void theWelcomeFlowStoresAKeyTheServiceAccepted()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AscKeyChecker checker(m_server->baseUrl());
        WelcomeViewModel model(settings, checker);

        QVERIFY(model.handleDroppedData({m_key.privateKeyPem}));
        model.setKeyID(kKeyID);
        model.setKeyIssuerID(QStringLiteral("00000000-1111-2222-3333-444444444444"));
        testing::waitFor(model.validateCredentials());
        QVERIFY(model.validationError()->startsWith(QStringLiteral("Invalid credentials: ")));
        testing::waitFor(model.saveProfile());
        QVERIFY(settings.apiKeyProfiles().isEmpty());

        model.setKeyIssuerID(kIssuer);
        testing::waitFor(model.validateCredentials());
        QVERIFY2(model.credentialsValidated(), qPrintable(model.validationError().value_or(QString())));
        testing::waitFor(model.saveProfile());
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        QCOMPARE(settings.activeProfileId(), settings.apiKeyProfiles().first().id);
    }

    // Tried as a new user would on a machine without a connection: the key was
    // never looked at, so it must not read as wrong, and the user learns what to do.
    void noConnectionSaysTheKeyWasNotChecked()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();

        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AscKeyChecker checker(nowhere);
        WelcomeViewModel model(settings, checker);
        QVERIFY(model.handleDroppedData({m_key.privateKeyPem}));
        model.setKeyID(kKeyID);
        model.setKeyIssuerID(kIssuer);
        testing::waitFor(model.validateCredentials());
        QVERIFY(!model.credentialsValidated());
        const QString error = model.validationError().value_or(QString());
        QVERIFY2(error.startsWith(QStringLiteral("App Store Connect could not be reached. Check your internet "
                                                 "connection, then try again.")),
                 qPrintable(error));
    }

    void cleanupTestCase() { m_server.reset(); }

private:
    fakes::TestKeyPair m_key;
    std::unique_ptr<fakes::FakeAscServer> m_server;
};

QTEST_GUILESS_MAIN(TstAscKeyChecker)
#include "tst_asc_key_checker.moc"
