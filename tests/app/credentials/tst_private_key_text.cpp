#include "private_key_text.h"

#include <QTest>

using namespace tessaro;

class TstPrivateKeyText : public QObject {
    Q_OBJECT
private slots:
    void findsTheKeyIdInTheFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("keyID");
        QTest::newRow("downloaded name") << "/tmp/AuthKey_ABC1234567.p8"
                                         << "ABC1234567";
        QTest::newRow("prefix in lower case") << "authkey_ABC1234567.p8"
                                              << "ABC1234567";
        QTest::newRow("bare id") << "ABC1234567.p8"
                                 << "ABC1234567";
        QTest::newRow("id inside other text") << "MyKey-XYZ9876543-prod.p8"
                                              << "XYZ9876543";
        QTest::newRow("three pieces") << "AuthKey_ABC1234567_old.p8"
                                      << "ABC1234567";
        QTest::newRow("doubled underscore") << "AuthKey__ABC1234567.p8"
                                            << "ABC1234567";
        QTest::newRow("dots in the name") << "team.AuthKey_ABC1234567.p8"
                                          << "ABC1234567";
        QTest::newRow("lower-case id") << "authkey_abc1234567.p8"
                                       << "";
        QTest::newRow("nine characters") << "AuthKey_ABC123456.p8"
                                         << "";
        QTest::newRow("no name") << ".p8"
                                 << "";
        // A line break is no part of an id; the ten characters before it are.
        QTest::newRow("prefixed id, final line break") << "/d/AuthKey_ABC1234567\n.p8"
                                                       << "ABC1234567";
        QTest::newRow("bare id, final line break") << "/d/ABC1234567\n.p8"
                                                   << "ABC1234567";
    }
    void findsTheKeyIdInTheFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, keyID);
        QCOMPARE(keyIDFromFilePath(path).value_or(QString()), keyID);
    }

    void prefixRuleNeedsExactlyTwoPieces()
    {
        QCOMPARE(extractKeyID(QStringLiteral("AuthKey_ABC1234567")), QStringLiteral("ABC1234567"));
        QVERIFY(!extractKeyID(QStringLiteral("AuthKey_ABC1234567_old")));
        QVERIFY(!extractKeyID(QStringLiteral("Key_ABC1234567")));
        QVERIFY(!extractKeyID(QStringLiteral("ABC1234567")));
        QVERIFY(!extractKeyID(QStringLiteral("AuthKey_ABC1234567\n")));
    }

    void acceptsOnlyUnencryptedPkcs8Labels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("pkcs8") << "-----BEGIN PRIVATE KEY-----\nMIGT\n-----END PRIVATE KEY-----\n" << true;
        QTest::newRow("labels without hyphens") << "BEGIN PRIVATE KEY MIGT END PRIVATE KEY" << true;
        QTest::newRow("ec specific") << "-----BEGIN EC PRIVATE KEY-----\nMHc\n-----END EC PRIVATE KEY-----" << false;
        QTest::newRow("encrypted") << "-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIH\n-----END ENCRYPTED PRIVATE KEY-----"
                                   << false;
        QTest::newRow("lower case") << "-----begin private key-----\nMIGT\n-----end private key-----" << false;
        QTest::newRow("begin only") << "-----BEGIN PRIVATE KEY-----\nMIGT" << false;
        QTest::newRow("certificate") << "-----BEGIN CERTIFICATE-----\nMII\n-----END CERTIFICATE-----" << false;
    }
    void acceptsOnlyUnencryptedPkcs8Labels()
    {
        QFETCH(QString, text);
        QTEST(isValidPrivateKey(text), "accepted");
    }

    void cleansToTheBareBody_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("pem") << "-----BEGIN PRIVATE KEY-----\nMIGT/x+y\nAgEA\n-----END PRIVATE KEY-----\n"
                             << "MIGT/x+yAgEA";
        QTest::newRow("crlf and indents")
            << "  -----BEGIN PRIVATE KEY-----\r\n  MIGT/x+y\r\n\tAgEA\r\n-----END PRIVATE KEY-----\r\n"
            << "MIGT/x+yAgEA";
        QTest::newRow("bare body") << "MIGT/x+yAgEA"
                                   << "MIGT/x+yAgEA";
        QTest::newRow("unicode space") << QString::fromUtf8("MIGT\u00a0AgEA\u2028") << "MIGTAgEA";
        QTest::newRow("other markers kept") << "-----BEGIN EC PRIVATE KEY-----\nMHc\n-----END EC PRIVATE KEY-----"
                                            << "-----BEGINECPRIVATEKEY-----MHc-----ENDECPRIVATEKEY-----";
    }
    void cleansToTheBareBody()
    {
        QFETCH(QString, text);
        QTEST(normalizedPrivateKey(text), "body");
    }
};

QTEST_GUILESS_MAIN(TstPrivateKeyText)
#include "tst_private_key_text.moc"
