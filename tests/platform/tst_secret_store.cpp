#include "memory_secret_store.h"

#include "wait_for.h"

#include <QCoroTask>
#include <QTest>

using namespace tessaro;
using Op = SecretStoreError::Operation;

class TstSecretStore : public QObject {
    Q_OBJECT
private slots:
    void writeReadOverwriteDelete()
    {
        MemorySecretStore store;
        QCOMPARE(testing::waitFor(store.read(QStringLiteral("APIKey"))), std::nullopt);
        testing::waitFor(store.write(QStringLiteral("APIKey"), "first"));
        testing::waitFor(store.write(QStringLiteral("APIKey"), "second"));
        QCOMPARE(testing::waitFor(store.read(QStringLiteral("APIKey"))), std::optional<QByteArray>("second"));
        testing::waitFor(store.remove(QStringLiteral("APIKey")));
        testing::waitFor(store.remove(QStringLiteral("APIKey")));
        QCOMPARE(testing::waitFor(store.read(QStringLiteral("APIKey"))), std::nullopt);
    }

    void injectedFailuresReachTheCallerOnceAndKeepThePreviousItem()
    {
        MemorySecretStore store;
        testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), "[]"));
        store.failNext(Op::Write, QStringLiteral("locked"));
        try {
            testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), "[{}]"));
            QFAIL("write should have failed");
        } catch (const SecretStoreError &error) {
            QCOMPARE(error.operation(), Op::Write);
            QCOMPARE(error.account(), QStringLiteral("APIKeyProfiles"));
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Keychain write of \"APIKeyProfiles\" failed: locked"));
        }
        QCOMPARE(testing::waitFor(store.read(QStringLiteral("APIKeyProfiles"))), std::optional<QByteArray>("[]"));
        testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), "[{}]"));
        QCOMPARE(store.writeCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TstSecretStore)
#include "tst_secret_store.moc"
