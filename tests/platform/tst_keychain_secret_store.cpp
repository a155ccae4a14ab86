#include "keychain_secret_store.h"

#include "wait_for.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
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

    // Start-up asks for the stored keys and then builds its window without
    // returning to the event loop: the exchange with the service must go on
    // meanwhile, leaving only the delivery of its answer to the caller's thread.
    void answersWhileTheCallerIsBusy()
    {
        KeychainSecretStore store;
        const QString account = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        testing::waitFor(store.write(account, "stored"));

        QCoro::Task<std::optional<QByteArray>> read = store.read(account);
        const QDeadlineTimer deadline(10000);
        while (!read.isReady() && !deadline.hasExpired()) {
            QThread::msleep(5);
            // Posted events only: nothing that would let a read started on
            // this thread take its next step.
            QCoreApplication::sendPostedEvents();
        }
        QVERIFY(read.isReady());
        QCOMPARE(testing::waitFor(std::move(read)), std::optional<QByteArray>("stored"));
        testing::waitFor(store.remove(account));
    }
};

QTEST_GUILESS_MAIN(TstKeychainSecretStore)
#include "tst_keychain_secret_store.moc"
