#include "log_capture.h"
#include "memory_secret_store.h"
#include "user_settings.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;
using Op = SecretStoreError::Operation;

namespace {

const QString kSecretBody = QStringLiteral("MIGTAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBHkwdwIBAQQg");

APIKeyProfile profile(const QString &name, bool active = false)
{
    return APIKeyProfile::create(name, QStringLiteral("KEY") + name.left(1).toUpper() + QStringLiteral("123456"),
                                 QStringLiteral("issuer-") + name,
                                 QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + kSecretBody +
                                     QStringLiteral("\n-----END PRIVATE KEY-----"),
                                 active);
}

// Fails the reads of chosen accounts, as a keyring that cannot be unlocked does.
class UnreadableStore final : public SecretStore {
public:
    explicit UnreadableStore(MemorySecretStore &inner)
        : m_inner(inner)
    {
    }
    QSet<QString> failingReads;

    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        if (failingReads.contains(account))
            throw SecretStoreError(Op::Read, account, QStringLiteral("keyring locked"));
        co_return co_await m_inner.read(account);
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override { return m_inner.write(account, secret); }
    QCoro::Task<void> remove(QString account) override { return m_inner.remove(account); }

private:
    MemorySecretStore &m_inner;
};

} // namespace

class TstUserSettings : public QObject {
    Q_OBJECT
private slots:
    void firstLaunchStartsEmptyAndQuiet()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        LogCapture log;
        testing::waitFor(settings.load());
        QVERIFY(settings.isLoaded());
        QVERIFY(!settings.apiKey() && !settings.apiKeyID() && !settings.apiKeyIssuer());
        QVERIFY(settings.apiKeyProfiles().isEmpty());
        QVERIFY(log.messages().isEmpty());
    }

    void loadsWhatWasStoredAndMirrorsTheSingleKeyItems()
    {
        MemorySecretStore store;
        const APIKeyProfile a = profile(QStringLiteral("a")), b = profile(QStringLiteral("b"));
        {
            UserSettings writer(store);
            testing::waitFor(writer.load());
            testing::waitFor(writer.saveAPIKeyProfiles({a, b}));
            testing::waitFor(writer.setActiveAPIKeyProfile(b.id));
        }
        UserSettings reader(store);
        testing::waitFor(reader.load());
        QCOMPARE(reader.apiKeyProfiles().size(), 2);
        QCOMPARE(reader.activeProfileId(), b.id);
        QCOMPARE(reader.apiKey(), b.privateKey);
        QCOMPARE(reader.apiKeyID(), b.keyID);
        QCOMPARE(reader.apiKeyIssuer(), b.issuerID);
        QCOMPARE(store.items().value(QStringLiteral("APIKeyID")), b.keyID.toUtf8());
    }

    void undecodableListReadsEmptyAndIsLoggedOnce()
    {
        MemorySecretStore store;
        QJsonObject incomplete = profile(QStringLiteral("a")).toJson();
        incomplete.remove(QStringLiteral("isValid"));
        const QByteArray stored = QJsonDocument(QJsonArray{incomplete}).toJson();
        testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), stored));

        LogCapture log;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        QVERIFY(settings.apiKeyProfiles().isEmpty());
        QCOMPARE(log.messages().filter(QStringLiteral("Failed to decode API key profiles")).size(), 1);
        QCOMPARE(store.items().value(QStringLiteral("APIKeyProfiles")), stored);
    }

    void undecodableListIsKeptInABackupNoSaveWritesOver_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QJsonObject incomplete = profile(QStringLiteral("a"), true).toJson();
        incomplete.remove(QStringLiteral("privateKey"));
        QJsonObject otherType = profile(QStringLiteral("b")).toJson();
        otherType.insert(QStringLiteral("isValid"), QStringLiteral("yes"));
        QTest::newRow("a profile missing its key")
            << QJsonDocument(QJsonArray{profile(QStringLiteral("kept")).toJson(), incomplete}).toJson();
        QTest::newRow("a type the decoder does not expect") << QJsonDocument(QJsonArray{otherType}).toJson();
        QTest::newRow("not JSON") << QByteArray("\xff\xfe{[not a list");
    }
    void undecodableListIsKeptInABackupNoSaveWritesOver()
    {
        QFETCH(QByteArray, stored);
        MemorySecretStore store;
        testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), stored));
        const auto backups = [&store] {
            QStringList names = store.items().keys();
            names.removeAll(QStringLiteral("APIKeyProfiles"));
            return names;
        };

        std::optional<QString> backup;
        {
            UserSettings settings(store);
            testing::waitFor(settings.load());
            QVERIFY(settings.apiKeyProfiles().isEmpty());
            QVERIFY(settings.profilesDecodeFailure());
            backup = settings.profilesBackupAccount();
            QVERIFY(backup);
            QVERIFY(backup->startsWith(QStringLiteral("APIKeyProfiles.")));
            QCOMPARE(backups(), QStringList{*backup});
            QCOMPARE(store.items().value(*backup), stored);
            const QString notice = undecodedProfilesNotice(settings).value_or(QString());
            QVERIFY2(notice.contains(u'"' + *backup + u'"'), qPrintable(notice));
        }
        // A start before any save finds the copy it made and makes no second one.
        UserSettings settings(store);
        testing::waitFor(settings.load());
        QCOMPARE(settings.profilesBackupAccount(), backup);
        QCOMPARE(backups(), QStringList{*backup});

        // Every kind of save replaces the list and never the copy.
        const APIKeyProfile a = profile(QStringLiteral("a")), b = profile(QStringLiteral("b"));
        testing::waitFor(settings.saveAPIKeyProfiles({a, b}));
        testing::waitFor(settings.setActiveAPIKeyProfile(b.id));
        testing::waitFor(settings.removeAPIKeyProfile(a.id));
        QCOMPARE(store.items().value(*backup), stored);
        QCOMPARE(backups().filter(QStringLiteral("APIKeyProfiles.")), QStringList{*backup});

        UserSettings restarted(store);
        testing::waitFor(restarted.load());
        QCOMPARE(restarted.apiKeyProfiles().size(), 1);
        QVERIFY(!restarted.profilesDecodeFailure());
        QVERIFY(!undecodedProfilesNotice(restarted));
        QCOMPARE(store.items().value(*backup), stored);
    }

    void noWriteReplacesAnUndecodableListBeforeItsCopyIsMade()
    {
        MemorySecretStore store;
        const QByteArray stored("[{\"id\": 7}]");
        testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), stored));
        store.failNext(Op::Write, QStringLiteral("keychain is read-only"));
        UserSettings settings(store);
        testing::waitFor(settings.load());
        QVERIFY(!settings.profilesBackupAccount());
        QVERIFY(undecodedProfilesNotice(settings)->contains(QStringLiteral("no copy of them could be made")));

        store.failNext(Op::Write, QStringLiteral("keychain is read-only"));
        QVERIFY_THROWS_EXCEPTION(SecretStoreError,
                                 testing::waitFor(settings.saveAPIKeyProfiles({profile(QStringLiteral("a"))})));
        QCOMPARE(store.items().value(QStringLiteral("APIKeyProfiles")), stored);
        QCOMPARE(store.items().size(), 1);

        // Once the copy can be made, the save goes through after it.
        QSignalSpy kept(&settings, &UserSettings::profilesBackupChanged);
        testing::waitFor(settings.saveAPIKeyProfiles({profile(QStringLiteral("a"))}));
        QCOMPARE(kept.size(), 1);
        QVERIFY(settings.profilesBackupAccount());
        QCOMPARE(store.items().value(*settings.profilesBackupAccount()), stored);
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
    }

    void activatingAnUnknownIdDeactivatesAllAndKeepsSingleKeyItems_data()
    {
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("unknown id") << false;
        QTest::newRow("empty list") << true;
    }
    void activatingAnUnknownIdDeactivatesAllAndKeepsSingleKeyItems()
    {
        QFETCH(bool, emptyList);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile a = profile(QStringLiteral("a"), true);
        testing::waitFor(settings.saveAPIKeyProfiles(emptyList ? APIKeyProfileList{} : APIKeyProfileList{a}));
        testing::waitFor(store.write(QStringLiteral("APIKeyID"), "OLD"));
        QSignalSpy activeChanged(&settings, &UserSettings::activeProfileIdChanged);

        testing::waitFor(settings.setActiveAPIKeyProfile(QUuid::createUuid()));
        QVERIFY(settings.activeProfileId().isNull());
        QCOMPARE(activeChanged.size(), emptyList ? 0 : 1);
        QCOMPARE(store.items().value(QStringLiteral("APIKeyProfiles")).startsWith('['), true);
        QCOMPARE(store.items().value(QStringLiteral("APIKeyID")), QByteArray("OLD"));
        if (emptyList)
            QCOMPARE(store.items().value(QStringLiteral("APIKeyProfiles")), QByteArray("[]"));
    }

    void removingTheActiveProfileLeavesNoneActive()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile a = profile(QStringLiteral("a"), true), b = profile(QStringLiteral("b"));
        testing::waitFor(settings.saveAPIKeyProfiles({a, b}));
        const int writes = store.writeCount();
        testing::waitFor(settings.removeAPIKeyProfile(QUuid::createUuid()));
        QCOMPARE(store.writeCount(), writes + 1);
        testing::waitFor(settings.removeAPIKeyProfile(a.id));
        QCOMPARE(settings.apiKeyProfiles(), APIKeyProfileList{b});
        QVERIFY(settings.activeProfileId().isNull());
    }

    void failedWriteKeepsMemoryAndTheStoredItem()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile a = profile(QStringLiteral("a"), true);
        testing::waitFor(settings.saveAPIKeyProfiles({a}));
        const QByteArray before = store.items().value(QStringLiteral("APIKeyProfiles"));
        QSignalSpy changed(&settings, &UserSettings::apiKeyProfilesChanged);

        LogCapture log;
        store.failNext(Op::Write, QStringLiteral("keyring locked"));
        QVERIFY_THROWS_EXCEPTION(SecretStoreError,
                                 testing::waitFor(settings.saveAPIKeyProfiles({a, profile(QStringLiteral("b"))})));
        QCOMPARE(settings.apiKeyProfiles(), APIKeyProfileList{a});
        QCOMPARE(store.items().value(QStringLiteral("APIKeyProfiles")), before);
        QCOMPARE(changed.size(), 0);
        QVERIFY(log.contains(QStringLiteral("Keychain error for key 'APIKeyProfiles': keyring locked")));

        // The next operation still runs: a failure does not wedge the queue.
        testing::waitFor(settings.removeAPIKeyProfile(a.id));
        QVERIFY(settings.apiKeyProfiles().isEmpty());
    }

    void unreadableListIsNeverOverwritten()
    {
        MemorySecretStore store;
        const APIKeyProfile a = profile(QStringLiteral("a"), true);
        {
            UserSettings writer(store);
            testing::waitFor(writer.load());
            testing::waitFor(writer.saveAPIKeyProfiles({a}));
        }
        const QByteArray before = store.items().value(QStringLiteral("APIKeyProfiles"));

        UnreadableStore unreadable(store);
        unreadable.failingReads.insert(QStringLiteral("APIKeyProfiles"));
        UserSettings settings(unreadable);
        testing::waitFor(settings.load());
        QVERIFY(settings.profilesReadFailure());
        QVERIFY(settings.apiKeyProfiles().isEmpty());

        QVERIFY_THROWS_EXCEPTION(SecretStoreError,
                                 testing::waitFor(settings.saveAPIKeyProfiles({profile(QStringLiteral("new"))})));
        QCOMPARE(store.items().value(QStringLiteral("APIKeyProfiles")), before);

        // Once the list can be read, a change applies to what is really stored.
        unreadable.failingReads.clear();
        const APIKeyProfile added = profile(QStringLiteral("new"));
        testing::waitFor(settings.changeAPIKeyProfiles([&](APIKeyProfileList list) {
            list.append(added);
            return std::optional(list);
        }));
        QCOMPARE(settings.apiKeyProfiles(), (APIKeyProfileList{a, added}));
    }

    void operationsRunInCallOrder()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        const APIKeyProfile a = profile(QStringLiteral("a")), b = profile(QStringLiteral("b"));
        // Started before the load finishes and without awaiting each other.
        auto load = settings.load();
        auto first = settings.changeAPIKeyProfiles([&](APIKeyProfileList list) {
            list.append(a);
            return std::optional(list);
        });
        auto second = settings.changeAPIKeyProfiles([&](APIKeyProfileList list) {
            list.append(b);
            return std::optional(list);
        });
        testing::waitFor(std::move(second));
        QCOMPARE(settings.apiKeyProfiles(), (APIKeyProfileList{a, b}));
    }

    void logsNeverCarryThePrivateKey()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        LogCapture log;
        const APIKeyProfile a = profile(QStringLiteral("a"));
        testing::waitFor(settings.saveAPIKeyProfiles({a}));
        testing::waitFor(settings.setActiveAPIKeyProfile(a.id));
        testing::waitFor(settings.removeAPIKeyProfile(a.id));
        QVERIFY(log.messages().size() >= 5);
        QVERIFY(log.contains(QStringLiteral("Saving API key profiles: [%1]").arg(a.describe())));
        QVERIFY(log.contains(QStringLiteral("Keychain item added successfully for key: APIKey")));
        for (const QString &line : log.messages())
            QVERIFY2(!line.contains(kSecretBody.left(12)), qPrintable(line));
    }

    void clearingLegacyItemsLeavesProfiles()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile a = profile(QStringLiteral("a"));
        testing::waitFor(settings.saveAPIKeyProfiles({a}));
        testing::waitFor(settings.setActiveAPIKeyProfile(a.id));
        testing::waitFor(settings.clearLegacyCredentials());
        testing::waitFor(settings.clearLegacyCredentials());
        QVERIFY(!settings.apiKey() && !settings.apiKeyID() && !settings.apiKeyIssuer());
        QCOMPARE(store.items().keys(), QStringList{QStringLiteral("APIKeyProfiles")});
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstUserSettings)
#include "tst_user_settings.moc"
