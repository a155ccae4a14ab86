#include "api_configuration.h"
#include "asc_error.h"
#include "asc_token_issuer.h"
#include "test_keys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace tessaro;

// Independent check of a token with PyJWT: verifies the ES256 signature against the public
// key, the audience and the issuer, and prints the header and the claims it read.
static QJsonObject verifyWithPyJwt(const QByteArray &token, const QByteArray &publicKeyPem, const QString &issuer)
{
    static const char *script = R"(
import json, sys, jwt
token, key, issuer = sys.argv[1], sys.argv[2], sys.argv[3]
claims = jwt.decode(token, key, algorithms=["ES256"], audience="appstoreconnect-v1", issuer=issuer)
print(json.dumps({"header": jwt.get_unverified_header(token), "claims": claims}))
)";
    QProcess python;
    // Debian's interpreter, where python3-jwt and python3-cryptography are installed.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral("-c"), QString::fromLatin1(script), QString::fromLatin1(token),
                               QString::fromLatin1(publicKeyPem), issuer});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class TestAscToken : public QObject {
    Q_OBJECT

private:
    fakes::TestKeyPair m_key;

    ApiConfiguration configuration(int lifetime = 1200) const
    {
        return {QStringLiteral("69a6de70-03db-47e3-e053-5b8c7c11a4d1"), QStringLiteral("ABC1234567"),
                m_key.privateKeyBase64(), lifetime};
    }

private slots:
    void initTestCase() { m_key = fakes::generateEcKey(); }

    void tokenPassesAnIndependentVerifier_data()
    {
        QTest::addColumn<int>("lifetime");
        QTest::newRow("longest lifetime") << 1200;
        QTest::newRow("short lifetime") << 300;
    }

    void tokenPassesAnIndependentVerifier()
    {
        QFETCH(int, lifetime);
        AscTokenIssuer issuer(configuration(lifetime));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QByteArray token = issuer.token();

        const QJsonObject verified = verifyWithPyJwt(token, m_key.publicKeyPem, configuration().issuerId);
        QVERIFY2(!verified.isEmpty(), "PyJWT refused the token");
        const QJsonObject header = verified.value("header").toObject();
        QCOMPARE(header.value("alg").toString(), "ES256");
        QCOMPARE(header.value("kid").toString(), "ABC1234567");
        QCOMPARE(header.value("typ").toString(), "JWT");
        const QJsonObject claims = verified.value("claims").toObject();
        const qint64 iat = claims.value("iat").toInteger();
        QVERIFY(iat >= before && iat <= before + 5);
        QCOMPARE(claims.value("exp").toInteger() - iat, lifetime);
        QCOMPARE(claims.value("aud").toString(), "appstoreconnect-v1");

        // JOSE form: the signature is the raw 64-byte r||s, not DER.
        const auto signature = QByteArray::fromBase64Encoding(token.split('.').at(2), QByteArray::Base64UrlEncoding);
        QVERIFY(signature);
        QCOMPARE(signature.decoded.size(), 64);
    }

    void keyTextMayKeepItsPemBoundaries()
    {
        ApiConfiguration pem = configuration();
        pem.privateKey = QString::fromLatin1(m_key.privateKeyPem);
        AscTokenIssuer issuer(pem);
        QVERIFY(!verifyWithPyJwt(issuer.token(), m_key.publicKeyPem, pem.issuerId).isEmpty());
    }

    void tokenIsReusedUntilShortlyBeforeExpiry()
    {
        AscTokenIssuer issuer(configuration(1200));
        const qint64 start = 1'800'000'000;
        const QByteArray first = issuer.tokenAt(start);
        QCOMPARE(issuer.tokenAt(start + 1), first);
        QCOMPARE(issuer.tokenAt(start + 1100), first);
        const QByteArray renewed = issuer.tokenAt(start + 1150);
        QVERIFY(renewed != first);
        QCOMPARE(issuer.tokenAt(start + 1151), renewed);
        // A clock set back must not keep a token issued "in the future".
        QVERIFY(issuer.tokenAt(start - 500) != renewed);
    }

    void unusableConfigurationIsRefused_data()
    {
        QTest::addColumn<QString>("issuerId");
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<QString>("privateKey");
        QTest::addColumn<int>("lifetime");
        QTest::addColumn<int>("reason");
        using R = ApiConfigurationError::Reason;
        const QString good = fakes::generateEcKey().privateKeyBase64();
        QTest::newRow("not base64") << "issuer"
                                    << "KEY"
                                    << "not*base64!" << 1200 << int(R::KeyNotBase64);
        QTest::newRow("empty key") << "issuer"
                                   << "KEY"
                                   << "" << 1200 << int(R::KeyNotBase64);
        QTest::newRow("base64 but not a key") << "issuer"
                                              << "KEY"
                                              << "aGVsbG8gd29ybGQ=" << 1200 << int(R::KeyNotPkcs8);
        QTest::newRow("truncated key") << "issuer"
                                       << "KEY" << good.left(60) << 1200 << int(R::KeyNotPkcs8);
        const QString pem = QString::fromLatin1(fakes::generateEcKey().privateKeyPem);
        QTest::newRow("EC PRIVATE KEY label")
            << "issuer"
            << "KEY" << QString(pem).replace("PRIVATE KEY", "EC PRIVATE KEY") << 1200 << int(R::KeyNotPkcs8);
        QTest::newRow("encrypted key label")
            << "issuer"
            << "KEY" << QString(pem).replace("PRIVATE KEY", "ENCRYPTED PRIVATE KEY") << 1200 << int(R::KeyNotPkcs8);
        QTest::newRow("RSA key") << "issuer"
                                 << "KEY" << fakes::generateRsaKey().privateKeyBase64() << 1200 << int(R::KeyNotP256);
        QTest::newRow("P-384 key") << "issuer"
                                   << "KEY" << fakes::generateEcKey("P-384").privateKeyBase64() << 1200
                                   << int(R::KeyNotP256);
        QTest::newRow("negative lifetime") << "issuer"
                                           << "KEY" << good << -1 << int(R::LifetimeOutOfRange);
        QTest::newRow("lifetime above 1200 s") << "issuer"
                                               << "KEY" << good << 1201 << int(R::LifetimeOutOfRange);
        QTest::newRow("no issuer") << " "
                                   << "KEY" << good << 1200 << int(R::MissingIssuerId);
        QTest::newRow("no key id") << "issuer"
                                   << "" << good << 1200 << int(R::MissingKeyId);
    }

    void unusableConfigurationIsRefused()
    {
        QFETCH(QString, issuerId);
        QFETCH(QString, keyId);
        QFETCH(QString, privateKey);
        QFETCH(int, lifetime);
        QFETCH(int, reason);
        try {
            AscTokenIssuer issuer({issuerId, keyId, privateKey, lifetime});
            QFAIL("the configuration was accepted");
        } catch (const ApiConfigurationError &error) {
            QCOMPARE(int(error.reason()), reason);
            QVERIFY(!QString::fromUtf8(error.what()).contains(privateKey.left(20)) || privateKey.isEmpty());
        }
    }

    void lifetimeBoundsAreAccepted()
    {
        AscTokenIssuer zero(configuration(0));
        AscTokenIssuer longest(configuration(1200));
        QVERIFY(!zero.token().isEmpty());
        QVERIFY(!longest.token().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAscToken)
#include "tst_asc_token.moc"
