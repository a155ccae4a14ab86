#include "keychain_secret_store.h"

#include "wait_for.h"

#include <QCoroTask>
#include <QTest>
#include <QUuid>

using namespace tessaro;

// Runs against the real Secret Service of a private session (see scripts/with-keyring).
class TstKeychainSecretStore : public QObject {
    Q_OBJECT
private slots:
    void roundTripAgainstTheRealKeychain()
    {
        KeychainSecretStore store;
        QCOMPARE(store.service(), QStringLiteral("dev.tessaro.Tessaro"));
        const QString account = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QByteArray first = "-----BEGIN PRIVATE KEY-----\nabc\n-----END PRIVATE KEY-----\n";
        const QByteArray second = QByteArray("binary\0bytes\xff", 13);

        QCOMPARE(testing::waitFor(store.read(account)), std::nullopt);
        testing::waitFor(store.write(account, first));
        QCOMPARE(testing::waitFor(store.read(account)), std::optional<QByteArray>(first));
        testing::waitFor(store.write(account, second));
        QCOMPARE(testing::waitFor(store.read(account)), std::optional<QByteArray>(second));
        testing::waitFor(store.remove(account));
        QCOMPARE(testing::waitFor(store.read(account)), std::nullopt);
        // Deleting what is not there is not an error.
        testing::waitFor(store.remove(account));
    }

    void servicesDoNotSeeEachOthersItems()
    {
        KeychainSecretStore mine;
        KeychainSecretStore other(QStringLiteral("dev.tessaro.Other"));
        testing::waitFor(mine.write(QStringLiteral("APIKey"), "mine"));
        QCOMPARE(testing::waitFor(other.read(QStringLiteral("APIKey"))), std::nullopt);
        testing::waitFor(mine.remove(QStringLiteral("APIKey")));
    }
};

QTEST_GUILESS_MAIN(TstKeychainSecretStore)
#include "tst_keychain_secret_store.moc"
