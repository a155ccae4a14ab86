#include "api_key_profile_repository.h"
#include "log_capture.h"
#include "memory_secret_store.h"
#include "scripted_key_checker.h"
#include "user_settings.h"
#include "wait_for.h"

#include <QTest>

using namespace tessaro;

namespace {

const QString kPem =
    QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIGTAgEAMBMG\nByqGSM49AgEG\n-----END PRIVATE KEY-----\n");

APIKeyProfile profile(const QString &name, const QString &keyID = QStringLiteral("ABC1234567"))
{
    return APIKeyProfile::create(name, keyID, QStringLiteral("issuer-1"), kPem, false);
}

struct Fixture {
    MemorySecretStore store;
    UserSettings settings{store};
    ScriptedKeyChecker checker;
    APIKeyProfileRepository repository{settings, checker};

    Fixture() { testing::waitFor(settings.load()); }
};

} // namespace

class TstAPIKeyProfileRepository : public QObject {
    Q_OBJECT
private slots:
    void theSameKeyIsNotStoredTwice_data()
    {
        QTest::addColumn<QString>("secondKeyText");
        QTest::addColumn<QString>("secondKeyID");
        QTest::addColumn<bool>("added");
        QTest::newRow("same text") << kPem << "ABC1234567" << false;
        QTest::newRow("same key, other line ends")
            << QString(kPem).replace(QLatin1String("\n"), QLatin1String("\r\n")) << "ABC1234567" << false;
        QTest::newRow("other key id") << kPem << "XYZ9876543" << true;
        QTest::newRow("other key") << QString(kPem).replace(QLatin1String("MIGT"), QLatin1String("MIGU"))
                                   << "ABC1234567" << true;
    }
    void theSameKeyIsNotStoredTwice()
    {
        QFETCH(QString, secondKeyText);
        QFETCH(QString, secondKeyID);
        QFETCH(bool, added);
        Fixture f;
        const APIKeyProfile first = profile(QStringLiteral("first"));
        QCOMPARE(testing::waitFor(f.repository.addProfile(first)), first.id);
        APIKeyProfile second = profile(QStringLiteral("second"), secondKeyID);
        second.privateKey = secondKeyText;
        const QUuid stored = testing::waitFor(f.repository.addProfile(second));
        QCOMPARE(stored, added ? second.id : first.id);
        QCOMPARE(f.repository.profiles().size(), added ? 2 : 1);
        // Adding the very same profile again never duplicates its id.
        testing::waitFor(f.repository.addProfile(first));
        QCOMPARE(f.repository.profiles().size(), added ? 2 : 1);
    }

    void updateReplacesOnlyStoredProfiles()
    {
        Fixture f;
        APIKeyProfile a = profile(QStringLiteral("a"));
        testing::waitFor(f.repository.addProfile(a));
        a.name = QStringLiteral("renamed");
        testing::waitFor(f.repository.updateProfile(a));
        testing::waitFor(f.repository.updateProfile(profile(QStringLiteral("stranger"), QStringLiteral("ZZZ9999999"))));
        QCOMPARE(f.repository.profiles(), APIKeyProfileList{a});
    }

    void checkRecordsTheOutcome_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("judged");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << QString() << true << QString();
        QTest::newRow("refused") << QStringLiteral("The request was not authorized (401).") << true
                                 << QStringLiteral("Invalid credentials: The request was not authorized (401).");
        QTest::newRow("service unreachable")
            << QStringLiteral("The App Store Connect service could not be reached") << false
            << QStringLiteral("The key could not be checked: The App Store Connect service could not be reached");
    }
    void checkRecordsTheOutcome()
    {
        QFETCH(QString, failure);
        QFETCH(bool, judged);
        QFETCH(QString, message);
        Fixture f;
        APIKeyProfile a = profile(QStringLiteral("a"));
        a.markValidated(true);
        testing::waitFor(f.repository.addProfile(a));
        const APIKeyProfile before = f.repository.profiles().first();
        if (!failure.isEmpty())
            f.checker.failWith = failure;
        f.checker.failUnjudged = !judged;

        const KeyCheckResult result = testing::waitFor(f.repository.validateProfile(a));
        QCOMPARE(result.success, failure.isEmpty());
        QCOMPARE(result.message.value_or(QString()), message);
        QCOMPARE(f.checker.calls.size(), 1);
        QCOMPARE(f.checker.calls.first().privateKeyBase64, QStringLiteral("MIGTAgEAMBMGByqGSM49AgEG"));
        QCOMPARE(f.checker.calls.first().keyID, a.keyID);
        const APIKeyProfile stored = f.repository.profiles().first();
        if (judged) {
            QCOMPARE(stored.isValid, failure.isEmpty());
            QVERIFY(stored.lastValidated);
        } else {
            // A check that never reached the service says nothing about the key.
            QCOMPARE(stored, before);
        }
    }

    void incompleteProfileIsRefusedWithoutARequest()
    {
        Fixture f;
        APIKeyProfile a = profile(QStringLiteral("  "));
        testing::waitFor(f.repository.addProfile(a));
        const int writes = f.store.writeCount();
        const KeyCheckResult result = testing::waitFor(f.repository.validateProfile(a));
        QVERIFY(!result.success);
        QCOMPARE(*result.message, QStringLiteral("Please fill in all credential fields"));
        QVERIFY(f.checker.calls.isEmpty());
        QCOMPARE(f.store.writeCount(), writes);
    }

    void onlyAPassingCheckByIdActivates()
    {
        Fixture f;
        const APIKeyProfile a = profile(QStringLiteral("a")),
                            b = profile(QStringLiteral("b"), QStringLiteral("XYZ9876543"));
        testing::waitFor(f.repository.addProfile(a));
        testing::waitFor(f.repository.addProfile(b));
        testing::waitFor(f.repository.setActiveProfile(a.id));

        f.checker.failWith = QStringLiteral("refused");
        QVERIFY(!testing::waitFor(f.repository.validateProfile(b.id)).success);
        QCOMPARE(f.repository.activeProfile()->id, a.id);

        f.checker.failWith.reset();
        QVERIFY(testing::waitFor(f.repository.validateProfile(b.id)).success);
        QCOMPARE(f.repository.activeProfile()->id, b.id);
        QCOMPARE(f.settings.apiKeyID(), b.keyID);

        const KeyCheckResult missing = testing::waitFor(f.repository.validateProfile(QUuid::createUuid()));
        QCOMPARE(*missing.message, QStringLiteral("Profile not found"));
    }

    void anEditDuringTheCheckWinsOverItsResult()
    {
        Fixture f;
        const APIKeyProfile a = profile(QStringLiteral("a"));
        testing::waitFor(f.repository.addProfile(a));
        f.checker.holdUntilReleased = true;
        auto check = f.repository.validateProfile(a.id);

        APIKeyProfile edited = a;
        edited.update(std::nullopt, std::nullopt, QStringLiteral("issuer-2"));
        testing::waitFor(f.repository.updateProfile(edited));
        f.checker.release();

        const KeyCheckResult result = testing::waitFor(std::move(check));
        QVERIFY(!result.success);
        const APIKeyProfile stored = f.repository.profiles().first();
        QCOMPARE(stored.issuerID, QStringLiteral("issuer-2"));
        QVERIFY(!stored.isValid);
        QVERIFY(!stored.isActive);
    }

    void aRenameDuringTheCheckKeepsTheNewName_data()
    {
        QTest::addColumn<bool>("byId");
        QTest::newRow("stored profile by id") << true;
        QTest::newRow("profile value") << false;
    }
    void aRenameDuringTheCheckKeepsTheNewName()
    {
        QFETCH(bool, byId);
        Fixture f;
        const APIKeyProfile a = profile(QStringLiteral("old name"));
        testing::waitFor(f.repository.addProfile(a));
        f.checker.holdUntilReleased = true;
        auto check = byId ? f.repository.validateProfile(a.id) : f.repository.validateProfile(a);

        APIKeyProfile renamed = f.repository.profiles().first();
        renamed.name = QStringLiteral("new name");
        testing::waitFor(f.repository.updateProfile(renamed));
        f.checker.release();

        QVERIFY(testing::waitFor(std::move(check)).success);
        const APIKeyProfile stored = f.repository.profiles().first();
        QCOMPARE(stored.name, QStringLiteral("new name"));
        QVERIFY(stored.isValid);
        QVERIFY(stored.lastValidated);
    }

    // A form opened before the key's last check hands over the older result;
    // the same key keeps the newer one, a changed key takes what it is given.
    void anUpdateKeepsANewerCheckOfTheSameKey()
    {
        Fixture f;
        APIKeyProfile a = profile(QStringLiteral("a"));
        a.isValid = true;
        a.lastValidated = QDateTime::currentDateTimeUtc().addDays(-3);
        testing::waitFor(f.repository.addProfile(a));
        const APIKeyProfile openedWith = f.repository.profiles().first();

        f.checker.failWith = QStringLiteral("The request was not authorized (401).");
        QVERIFY(!testing::waitFor(f.repository.validateProfile(a.id)).success);
        const APIKeyProfile checked = f.repository.profiles().first();
        QVERIFY(!checked.isValid);

        APIKeyProfile renamed = openedWith;
        renamed.name = QStringLiteral("renamed");
        testing::waitFor(f.repository.updateProfile(renamed));
        APIKeyProfile stored = f.repository.profiles().first();
        QCOMPARE(stored.name, QStringLiteral("renamed"));
        QVERIFY(!stored.isValid);
        QCOMPARE(stored.lastValidated, checked.lastValidated);

        APIKeyProfile rekeyed = openedWith;
        rekeyed.issuerID = QStringLiteral("issuer-2");
        testing::waitFor(f.repository.updateProfile(rekeyed));
        stored = f.repository.profiles().first();
        QCOMPARE(stored.issuerID, QStringLiteral("issuer-2"));
        QVERIFY(stored.isValid);
        QCOMPARE(stored.lastValidated, openedWith.lastValidated);
    }

    void aCheckNeverLeavesTwoProfilesActive()
    {
        Fixture f;
        const APIKeyProfile a = profile(QStringLiteral("a")),
                            b = profile(QStringLiteral("b"), QStringLiteral("XYZ9876543"));
        testing::waitFor(f.repository.addProfile(a));
        testing::waitFor(f.repository.addProfile(b));
        testing::waitFor(f.repository.setActiveProfile(a.id));
        const APIKeyProfile activeWhenChecked = f.repository.activeProfile().value();

        f.checker.holdUntilReleased = true;
        auto check = f.repository.validateProfile(activeWhenChecked);
        testing::waitFor(f.repository.setActiveProfile(b.id));
        f.checker.release();
        QVERIFY(testing::waitFor(std::move(check)).success);

        QCOMPARE(f.repository.activeProfile()->id, b.id);
        QVERIFY(!f.repository.profiles().first().isActive);
        QVERIFY(f.repository.profiles().first().isValid);
    }

    void migratesTheSingleKeyOnce()
    {
        Fixture f;
        const APIKeyProfile legacy = profile(QStringLiteral("legacy"));
        testing::waitFor(f.settings.saveAPIKeyProfiles({legacy}));
        testing::waitFor(f.settings.setActiveAPIKeyProfile(legacy.id));
        testing::waitFor(f.settings.saveAPIKeyProfiles({}));

        LogCapture log;
        testing::waitFor(f.repository.migrateLegacyCredentials());
        testing::waitFor(f.repository.migrateLegacyCredentials());
        QCOMPARE(f.repository.profiles().size(), 1);
        const APIKeyProfile migrated = f.repository.profiles().first();
        QCOMPARE(migrated.name, QStringLiteral("Migrated API Key"));
        QVERIFY(migrated.isActive && !migrated.isValid && !migrated.lastValidated);
        QCOMPARE(migrated.privateKey, legacy.privateKey);
        QCOMPARE(log.messages().filter(QStringLiteral("Migrated legacy API credentials")).size(), 1);

        testing::waitFor(f.repository.clearAllProfiles());
        QVERIFY(f.repository.profiles().isEmpty());
        QVERIFY(!f.settings.apiKey());
        // No single-key items: nothing to migrate.
        testing::waitFor(f.repository.migrateLegacyCredentials());
        QVERIFY(!f.repository.hasProfiles());
    }

    void deactivateAllKeepsTheSingleKeyItems()
    {
        Fixture f;
        const APIKeyProfile a = profile(QStringLiteral("a"));
        testing::waitFor(f.repository.addProfile(a));
        testing::waitFor(f.repository.setActiveProfile(a.id));
        testing::waitFor(f.repository.deactivateAllProfiles());
        QVERIFY(!f.repository.hasActiveProfile());
        QCOMPARE(f.settings.apiKeyID(), a.keyID);
    }
};

QTEST_GUILESS_MAIN(TstAPIKeyProfileRepository)
#include "tst_api_key_profile_repository.moc"
