#include "api_key_profile_form_entity.h"
#include "app_store_connect_settings_entity.h"
#include "keyed_key_checker.h"
#include "memory_secret_store.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "user_settings.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "test_key_files.h"

using namespace tessaro;

namespace {

// A key of the kind App Store Connect issues: the forms refuse anything else.
const QString kKey = QString::fromUtf8(testing::generatePkcs8PrivateKeyPem());

APIKeyProfile stored(const QString &name, const QString &keyID, bool active = false)
{
    APIKeyProfile p =
        APIKeyProfile::create(name, keyID, QUuid::createUuid().toString(QUuid::WithoutBraces), kKey, active);
    return p;
}

struct Fixture {
    MemorySecretStore store;
    UserSettings settings{store};
    KeyedKeyChecker checker;

    explicit Fixture(const APIKeyProfileList &profiles = {})
    {
        testing::waitFor(settings.load());
        if (!profiles.isEmpty())
            testing::waitFor(settings.saveAPIKeyProfiles(profiles));
        if (const auto active = profiles::activeProfile(profiles))
            testing::waitFor(settings.setActiveAPIKeyProfile(active->id));
    }

    std::optional<APIKeyProfile> storedProfile(const QUuid &id) const
    {
        for (const APIKeyProfile &p : settings.apiKeyProfiles())
            if (p.id == id)
                return p;
        return std::nullopt;
    }
};

void fill(APIKeyProfileFormEntity &form, const QString &name, const QString &keyID, const QString &issuer,
          const QString &key)
{
    form.name.setWrappedValue(name);
    form.keyID.setWrappedValue(keyID);
    form.issuerID.setWrappedValue(issuer);
    form.privateKey.setWrappedValue(key);
}

} // namespace

// The multi-key entity and the key form over an in-memory keychain.
class TstKeySettingsEntities : public QObject {
    Q_OBJECT
private slots:
    // The stored check, a failed check here and the service's answer to a
    // load speak for the same key; the newest of them is what is shown.
    void theNewestWordDecidesAKeysStanding()
    {
        APIKeyProfile active = stored(QStringLiteral("Production"), QStringLiteral("GOOD123456"), true);
        active.isValid = true;
        active.lastValidated = QDateTime::currentDateTimeUtc().addSecs(-3600);
        Fixture f({active});
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        const auto current = [&] { return entity.standing(*f.storedProfile(active.id)); };
        QVERIFY(current().key.isValid);
        QVERIFY(!current().failure);

        QSignalSpy changed(&entity, &MultiKeyAppStoreConnectSettingsEntity::validationStateChanged);
        f.settings.noteRefusedKey(*f.storedProfile(active.id), QStringLiteral("HTTP 401: NOT_AUTHORIZED"));
        QVERIFY(!changed.isEmpty());
        QVERIFY(!current().key.isValid);
        QVERIFY(current().key.lastValidated > active.lastValidated);
        QCOMPARE(current().failure, std::optional<QString>(QStringLiteral("HTTP 401: NOT_AUTHORIZED")));

        // A check here that could not reach the service judged nothing: its
        // message is the newest word, the refusal still stands.
        f.checker.unreachable.insert(QStringLiteral("GOOD123456"));
        testing::waitFor(entity.validateProfileValue(*f.storedProfile(active.id)));
        const QDateTime checkedBy = QDateTime::currentDateTimeUtc();
        QVERIFY(!current().key.isValid);
        QVERIFY(current().failure && current().failure->contains(QStringLiteral("could not be reached")));

        // A later load that worked outdates both.
        QTRY_VERIFY(QDateTime::currentDateTimeUtc() > checkedBy);
        f.settings.noteWorkingKey(*f.storedProfile(active.id));
        QVERIFY(current().key.isValid);
        QVERIFY(!current().failure);
        // An answer for other key material says nothing about this key.
        APIKeyProfile edited = *f.storedProfile(active.id);
        edited.keyID = QStringLiteral("OTHR123456");
        f.settings.noteRefusedKey(edited, QStringLiteral("HTTP 401"));
        QVERIFY(current().key.isValid);
    }

    void theRemovalTriesTheKeyTheEntityNames()
    {
        const APIKeyProfile first = stored(QStringLiteral("First"), QStringLiteral("FRST123456"));
        const APIKeyProfile active = stored(QStringLiteral("Active"), QStringLiteral("ACTV123456"), true);
        const APIKeyProfile last = stored(QStringLiteral("Last"), QStringLiteral("LAST123456"));
        Fixture f({first, active, last});
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        QCOMPARE(entity.successorOf(active.id)->id, first.id);
        QVERIFY(!entity.successorOf(first.id)); // not the active key: nothing takes over
        const auto outcome = testing::waitFor(entity.removeProfile(*f.storedProfile(active.id)));
        QCOMPARE(outcome.activatedId, std::optional(first.id));
    }

    void checkingAnEditFormLeavesTheStoredKeyAlone()
    {
        const APIKeyProfile working = stored(QStringLiteral("Production"), QStringLiteral("GOOD123456"), true);
        Fixture f({working});
        f.checker.refused.insert(QStringLiteral("TYPO123456"));
        APIKeyProfileFormEntity form(f.settings, f.checker, *f.storedProfile(working.id));
        form.keyID.setWrappedValue(QStringLiteral("TYPO123456"));

        testing::waitFor(form.validateCredentials());
        QVERIFY(!form.credentialsValidated());
        QVERIFY(form.validationError()->startsWith(QStringLiteral("Invalid credentials: ")));
        const auto after = f.storedProfile(working.id);
        QCOMPARE(after->keyID, QStringLiteral("GOOD123456"));
        QVERIFY(after->isActive);
        QCOMPARE(f.settings.apiKeyID(), std::optional<QString>(QStringLiteral("GOOD123456")));

        // Nor does a successful check: only Save hands the values over.
        f.checker.refused.clear();
        testing::waitFor(form.validateCredentials());
        QVERIFY(form.credentialsValidated());
        QCOMPARE(f.storedProfile(working.id)->keyID, QStringLiteral("GOOD123456"));
    }

    void savingACheckedKeyHandsItOverAsValid_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new key") << false;
        QTest::newRow("edited key") << true;
    }
    void savingACheckedKeyHandsItOverAsValid()
    {
        QFETCH(bool, editing);
        const APIKeyProfile existing = stored(QStringLiteral("Old"), QStringLiteral("OLD1234567"));
        Fixture f({existing});
        APIKeyProfileFormEntity form(f.settings, f.checker, editing ? std::optional(existing) : std::nullopt);
        fill(form, QStringLiteral("Staging"), QStringLiteral("NEW1234567"),
             QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"), kKey);
        QList<APIKeyProfile> handed;
        form.onSaveCompleted = [&handed](APIKeyProfile p) -> QCoro::Task<void> {
            handed.append(p);
            co_return;
        };
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        testing::waitFor(form.saveChanges()); // checks first, since no check ran yet
        QCOMPARE(handed.size(), 1);
        QVERIFY(handed[0].isValid);
        QVERIFY(handed[0].lastValidated && *handed[0].lastValidated >= before);
        QCOMPARE(handed[0].keyID, QStringLiteral("NEW1234567"));
        QVERIFY(!handed[0].isActive);
        QCOMPARE(handed[0].id == existing.id, editing);
        QVERIFY(!form.hasUnsavedChanges());

        // Values changed after the check are not handed over as checked.
        form.keyID.setWrappedValue(QStringLiteral("NEW7654321"));
        form.resetValidationState();
        f.checker.refused.insert(QStringLiteral("NEW7654321"));
        QVERIFY_THROWS_EXCEPTION(ValidationError, testing::waitFor(form.saveChanges()));
        QCOMPARE(handed.size(), 1);
        QVERIFY(form.hasUnsavedChanges());
    }

    // The key shown as verified before it was created reads as a clock fault.
    void aNewKeyIsNotCreatedAfterItsCheck()
    {
        Fixture f;
        APIKeyProfileFormEntity form(f.settings, f.checker);
        fill(form, QStringLiteral("Staging"), QStringLiteral("NEW1234567"),
             QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"), kKey);
        testing::waitFor(form.validateCredentials());
        const QDateTime checkedBy = QDateTime::currentDateTimeUtc();
        QVERIFY(form.credentialsValidated());
        // The user reads the result before saving.
        QTRY_VERIFY(QDateTime::currentDateTimeUtc() > checkedBy);
        const APIKeyProfile made = form.makeProfile();
        QVERIFY(made.lastValidated);
        QVERIFY2(made.createdAt <= *made.lastValidated,
                 qPrintable(made.createdAt.toString(Qt::ISODateWithMs) + QStringLiteral(" > ") +
                            made.lastValidated->toString(Qt::ISODateWithMs)));
    }

    // A rename saved from a form opened before the key's last check must not
    // bring back the check result the form opened with.
    void aRenameKeepsTheLatestCheckResult()
    {
        APIKeyProfile existing = stored(QStringLiteral("Old"), QStringLiteral("OLD1234567"));
        existing.markValidated(true);
        Fixture f({existing});
        MultiKeyAppStoreConnectSettingsEntity keys(f.settings, f.checker);
        APIKeyProfileFormEntity form(f.settings, f.checker, *f.storedProfile(existing.id));
        form.onSaveCompleted = [&keys](APIKeyProfile p) -> QCoro::Task<void> {
            co_await keys.updateProfile(std::move(p));
        };

        // The later check must carry a later time.
        QTRY_VERIFY(QDateTime::currentDateTimeUtc() > *f.storedProfile(existing.id)->lastValidated);
        f.checker.refused.insert(existing.keyID);
        testing::waitFor(keys.validateProfile(existing.id));
        const APIKeyProfile refused = *f.storedProfile(existing.id);
        QVERIFY(!refused.isValid);

        form.name.setWrappedValue(QStringLiteral("Renamed"));
        QVERIFY(form.canSave());
        testing::waitFor(form.saveChanges());
        const APIKeyProfile after = *f.storedProfile(existing.id);
        QCOMPARE(after.name, QStringLiteral("Renamed"));
        QVERIFY(!after.isValid);
        QCOMPARE(after.lastValidated, refused.lastValidated);
    }

    void formReportsItsChanges()
    {
        const APIKeyProfile existing = stored(QStringLiteral("Old"), QStringLiteral("OLD1234567"));
        Fixture f({existing});
        APIKeyProfileFormEntity form(f.settings, f.checker, existing);
        // Named as the user knows it where leaving asks about unsaved changes.
        QCOMPARE(form.entityName(), QStringLiteral("the API key \"Old\""));
        QCOMPARE(APIKeyProfileFormEntity(f.settings, f.checker).entityName(), QStringLiteral("the new API key"));
        QVERIFY(!form.hasUnsavedChanges());
        QCOMPARE(form.changeDescription(), QStringLiteral("no changes"));
        QVERIFY(form.isComplete());
        QVERIFY(!form.canSave());
        form.privateKey.setWrappedValue(QStringLiteral("other"));
        form.name.setWrappedValue(QStringLiteral("New name"));
        QCOMPARE(form.changeDescription(), QStringLiteral("Profile Name, Private Key"));
        bool discarded = false;
        form.onDiscardCompleted = [&] { discarded = true; };
        form.discardChanges();
        QVERIFY(discarded);
        QCOMPARE(form.name.wrappedValue(), QStringLiteral("Old"));
        QVERIFY(!form.hasUnsavedChanges());

        form.issuerID.setWrappedValue(QStringLiteral("  \n"));
        testing::waitFor(form.validateCredentials());
        QCOMPARE(form.validationError(),
                 std::optional<QString>(QStringLiteral("Please fill in all credential fields")));
        QVERIFY(f.checker.checkedKeyIDs.isEmpty());
    }

    void deletingTheActiveKeyRemovesItsSingleKeyCopy_data()
    {
        QTest::addColumn<bool>("deleteActive");
        QTest::newRow("active key") << true;
        QTest::newRow("inactive key") << false;
    }
    void deletingTheActiveKeyRemovesItsSingleKeyCopy()
    {
        QFETCH(bool, deleteActive);
        const APIKeyProfile active = stored(QStringLiteral("A"), QStringLiteral("AAA1234567"), true);
        const APIKeyProfile other = stored(QStringLiteral("B"), QStringLiteral("BBB1234567"));
        Fixture f({active, other});
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        QVERIFY(f.store.items().contains(QStringLiteral("APIKey")));
        QVERIFY(testing::waitFor(entity.deleteProfile(deleteActive ? active.id : other.id)));
        QCOMPARE(entity.profiles().size(), 1);
        QCOMPARE(f.store.items().contains(QStringLiteral("APIKeyID")), !deleteActive);
        QCOMPARE(f.settings.apiKeyID().has_value(), !deleteActive);

        // With the list emptied, nothing is left to migrate back.
        testing::waitFor(entity.deleteProfile(deleteActive ? other.id : active.id));
        testing::waitFor(entity.repository().migrateLegacyCredentials());
        QVERIFY(entity.profiles().isEmpty());
    }

    void migratedKeyIsNotValidUntilChecked()
    {
        Fixture f;
        testing::waitFor(f.store.write(QStringLiteral("APIKey"), kKey.toUtf8()));
        testing::waitFor(f.store.write(QStringLiteral("APIKeyID"), "MIG1234567"));
        testing::waitFor(f.store.write(QStringLiteral("APIKeyIssuer"), "issuer"));
        testing::waitFor(f.settings.load());
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        testing::waitFor(entity.repository().migrateLegacyCredentials());
        QCOMPARE(entity.profiles().size(), 1);
        QVERIFY(entity.profiles()[0].isActive);
        QVERIFY(!entity.profiles()[0].isValid);
        QVERIFY(!entity.profiles()[0].lastValidated);
    }

    void removingTheActiveKeyPassesOverOnlyARefusedKey_data()
    {
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("unreachable");
        QTest::addColumn<QString>("expectedActiveKeyID");
        QTest::newRow("first remaining key answers") << QStringList() << QStringList() << QStringLiteral("BBB1234567");
        QTest::newRow("first refused, second answers")
            << QStringList{QStringLiteral("BBB1234567")} << QStringList() << QStringLiteral("CCC1234567");
        QTest::newRow("every other key refused")
            << QStringList{QStringLiteral("BBB1234567"), QStringLiteral("CCC1234567")} << QStringList() << QString();
        // Offline: nothing was judged, so nothing is passed over.
        QTest::newRow("service out of reach") << QStringList()
                                              << QStringList{QStringLiteral("BBB1234567"), QStringLiteral("CCC1234567")}
                                              << QStringLiteral("BBB1234567");
        QTest::newRow("first refused, second out of reach") << QStringList{QStringLiteral("BBB1234567")}
                                                            << QStringList{QStringLiteral("CCC1234567")}
                                                            << QStringLiteral("CCC1234567");
    }
    void removingTheActiveKeyPassesOverOnlyARefusedKey()
    {
        QFETCH(QStringList, refused);
        QFETCH(QStringList, unreachable);
        QFETCH(QString, expectedActiveKeyID);
        const APIKeyProfile a = stored(QStringLiteral("A"), QStringLiteral("AAA1234567"), true);
        const APIKeyProfile b = stored(QStringLiteral("B"), QStringLiteral("BBB1234567"));
        const APIKeyProfile c = stored(QStringLiteral("C"), QStringLiteral("CCC1234567"));
        Fixture f({a, b, c});
        f.checker.refused = QSet<QString>(refused.cbegin(), refused.cend());
        f.checker.unreachable = QSet<QString>(unreachable.cbegin(), unreachable.cend());
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        QSignalSpy activeChanged(&f.settings, &UserSettings::activeProfileIdChanged);

        const auto outcome = testing::waitFor(entity.removeProfile(*entity.profile(a.id)));
        QVERIFY(outcome.removed);
        const auto active = entity.activeProfile();
        if (expectedActiveKeyID.isEmpty()) {
            QVERIFY(!active);
            QVERIFY(!outcome.activatedId);
            QVERIFY(outcome.notice && outcome.notice->contains(QStringLiteral("no key is active")));
            QVERIFY(!f.settings.apiKeyID());
        } else {
            QCOMPARE(active->keyID, expectedActiveKeyID);
            // An unchecked key is not called valid, and the notice says it was not checked.
            const bool checked = !unreachable.contains(expectedActiveKeyID);
            QCOMPARE(active->isValid, checked);
            QCOMPARE(outcome.notice && outcome.notice->contains(QStringLiteral("is not verified")), !checked);
            QCOMPARE(outcome.activatedId, std::optional(active->id));
            QCOMPARE(f.settings.apiKeyID(), std::optional(expectedActiveKeyID));
            QCOMPARE(activeChanged.last().first().toUuid(), active->id);
            // The connection moved straight to the successor, never through "none".
            for (const QList<QVariant> &emitted : std::as_const(activeChanged))
                QVERIFY(!emitted.first().toUuid().isNull());
        }
    }

    // The key that takes over unchecked is told once, in the words the key
    // settings use for that check elsewhere, not in the stored line's own
    // "The key could not be checked: …" after "It could not be checked".
    void aSuccessorTakingOverUncheckedIsToldOnce_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("notice");
        QTest::newRow("service busy") << true
                                      << QStringLiteral("\"B\" is now the active key. It is not verified: App Store "
                                                        "Connect could not check the key just now. Try again later.");
        QTest::newRow("service out of reach")
            << false
            << QStringLiteral("\"B\" is now the active key. It is not verified: App Store Connect could not be "
                              "reached. Check your internet connection, then try again.");
    }
    void aSuccessorTakingOverUncheckedIsToldOnce()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, notice);
        const APIKeyProfile a = stored(QStringLiteral("A"), QStringLiteral("AAA1234567"), true);
        const APIKeyProfile b = stored(QStringLiteral("B"), QStringLiteral("BBB1234567"));
        Fixture f({a, b});
        (reachable ? f.checker.unavailable : f.checker.unreachable).insert(b.keyID);
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);

        const auto outcome = testing::waitFor(entity.removeProfile(*entity.profile(a.id)));
        QVERIFY(outcome.removed);
        QCOMPARE(outcome.activatedId, std::optional(b.id));
        QCOMPARE(outcome.notice, std::optional(notice));
        QCOMPARE(f.settings.keyNotice(), notice);
    }

    void checksKeepTheirStatePerKey()
    {
        const APIKeyProfile a = stored(QStringLiteral("A"), QStringLiteral("AAA1234567"), true);
        const APIKeyProfile b = stored(QStringLiteral("B"), QStringLiteral("BBB1234567"));
        Fixture f({a, b});
        f.checker.refused.insert(QStringLiteral("BBB1234567"));
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(entity.changeDescription(), QStringLiteral("no changes"));

        testing::waitFor(entity.validateProfile(b.id));
        QVERIFY(!entity.isValidating(b.id));
        QVERIFY(entity.validationError(b.id)->startsWith(QStringLiteral("Invalid credentials: ")));
        QCOMPARE(entity.activeProfile()->id, a.id);
        QVERIFY(entity.profile(b.id)->lastValidated);

        testing::waitFor(entity.validateProfile(QUuid::createUuid()));
        QCOMPARE(entity.profiles().size(), 2);

        f.checker.refused.clear();
        testing::waitFor(entity.validateProfile(b.id));
        QVERIFY(!entity.validationError(b.id));
        QCOMPARE(entity.activeProfile()->id, b.id);
        QVERIFY(!entity.profile(a.id)->isActive);

        testing::waitFor(entity.deleteProfile(b.id));
        QVERIFY(!entity.hasValidationEntry(b.id));
    }

    void singleKeySavesOnlyCheckedValues()
    {
        Fixture f;
        testing::waitFor(
            f.settings.saveLegacyCredentials(QStringLiteral("OLD1234567"), QStringLiteral("issuer"), kKey));
        AppStoreConnectSettingsEntity entity(f.settings, f.checker);
        QCOMPARE(entity.keyID.wrappedValue(), QStringLiteral("OLD1234567"));
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(entity.changeDescription(), QStringLiteral("no changes"));

        entity.keyID.setWrappedValue(QStringLiteral("   "));
        testing::waitFor(entity.validateCredentials());
        QCOMPARE(entity.validationError(),
                 std::optional<QString>(QStringLiteral("Please fill in all credential fields")));
        QVERIFY(f.checker.checkedKeyIDs.isEmpty());

        entity.keyID.setWrappedValue(QStringLiteral("NEW1234567"));
        entity.privateKey.setWrappedValue(kKey + QStringLiteral("\n"));
        QCOMPARE(entity.changeDescription(), QStringLiteral("Key ID, Private Key"));
        entity.resetValidationState();
        QVERIFY_THROWS_EXCEPTION(ValidationError, testing::waitFor(entity.saveChanges()));
        QCOMPARE(f.settings.apiKeyID(), std::optional<QString>(QStringLiteral("OLD1234567")));

        testing::waitFor(entity.validateCredentials());
        QVERIFY(entity.credentialsValidated());
        testing::waitFor(entity.saveChanges());
        QCOMPARE(f.settings.apiKeyID(), std::optional<QString>(QStringLiteral("NEW1234567")));
        QCOMPARE(f.store.items().value(QStringLiteral("APIKey")), (kKey + QStringLiteral("\n")).toUtf8());
        QVERIFY(!entity.hasUnsavedChanges());
        QVERIFY(entity.credentialsValidated());

        // A refused check after a passed one blocks the next save.
        f.checker.refused.insert(QStringLiteral("NEW1234567"));
        testing::waitFor(entity.validateCredentials());
        QVERIFY(entity.validationError()->startsWith(QStringLiteral("Invalid credentials: ")));
        QVERIFY_THROWS_EXCEPTION(ValidationError, testing::waitFor(entity.saveChanges()));

        // A refused keychain write reaches the caller and keeps the edits.
        f.checker.refused.clear();
        entity.issuerID.setWrappedValue(QStringLiteral("issuer-2"));
        testing::waitFor(entity.validateCredentials());
        f.store.failNext(SecretStoreError::Operation::Write, QStringLiteral("locked"));
        QVERIFY_THROWS_EXCEPTION(SecretStoreError, testing::waitFor(entity.saveChanges()));
        QVERIFY(entity.hasUnsavedChanges());
    }

    void editingTheActiveKeyRefreshesItsSingleKeyCopy()
    {
        const APIKeyProfile active = stored(QStringLiteral("A"), QStringLiteral("AAA1234567"), true);
        Fixture f({active});
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        APIKeyProfile edited = *entity.profile(active.id);
        edited.keyID = QStringLiteral("AAA7654321");
        QVERIFY(testing::waitFor(entity.updateProfile(edited)));
        QCOMPARE(f.settings.apiKeyID(), std::optional<QString>(QStringLiteral("AAA7654321")));
        QCOMPARE(f.store.items().value(QStringLiteral("APIKeyID")), QByteArray("AAA7654321"));
        QVERIFY(entity.profile(active.id)->isActive);

        // An edit made from an older copy keeps the active flag as stored.
        APIKeyProfile stale = edited;
        stale.isActive = false;
        stale.name = QStringLiteral("Renamed");
        QVERIFY(testing::waitFor(entity.updateProfile(stale)));
        QVERIFY(entity.profile(active.id)->isActive);
        QCOMPARE(entity.profile(active.id)->name, QStringLiteral("Renamed"));

        // A profile that is not stored is not added.
        QVERIFY(testing::waitFor(entity.updateProfile(stored(QStringLiteral("X"), QStringLiteral("X")))));
        QCOMPARE(entity.profiles().size(), 1);
    }

    void keychainFailuresAreReported_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("add") << 0 << QStringLiteral("The API key could not be saved");
        QTest::newRow("update") << 1 << QStringLiteral("The API key could not be saved");
        QTest::newRow("delete") << 2 << QStringLiteral("The API key could not be removed");
        QTest::newRow("clear") << 3 << QStringLiteral("The API keys could not be removed");
    }
    void keychainFailuresAreReported()
    {
        QFETCH(int, operation);
        QFETCH(QString, messageStart);
        const APIKeyProfile a = stored(QStringLiteral("A"), QStringLiteral("AAA1234567"), true);
        Fixture f({a});
        MultiKeyAppStoreConnectSettingsEntity entity(f.settings, f.checker);
        QSignalSpy errors(&entity, &MultiKeyAppStoreConnectSettingsEntity::errorOccurred);
        f.store.failNext(SecretStoreError::Operation::Write, QStringLiteral("keychain locked"));
        bool ok = true;
        switch (operation) {
        case 0:
            ok = testing::waitFor(entity.addProfile(stored(QStringLiteral("B"), QStringLiteral("B")))).has_value();
            break;
        case 1: {
            APIKeyProfile renamed = a;
            renamed.name = QStringLiteral("Renamed");
            ok = testing::waitFor(entity.updateProfile(renamed));
            break;
        }
        case 2: ok = testing::waitFor(entity.deleteProfile(a.id)); break;
        case 3: ok = testing::waitFor(entity.clearAllProfiles()); break;
        }
        QVERIFY(!ok);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(entity.lastError()->startsWith(messageStart), qPrintable(*entity.lastError()));
        QVERIFY(entity.lastError()->contains(QStringLiteral("keychain locked")));
        // Nothing changed in memory either.
        QCOMPARE(entity.profiles().size(), 1);
        QCOMPARE(entity.profiles()[0].name, QStringLiteral("A"));
    }
};

QTEST_GUILESS_MAIN(TstKeySettingsEntities)
#include "tst_key_settings_entities.moc"
