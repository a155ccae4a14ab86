#include "keychain_secret_store.h"
#include "test_key_files.h"
#include "user_settings.h"
#include "wait_for.h"

#include <QTest>

using namespace tessaro;

// The profile list and the single-key items through the real Secret Service of
// a private session (see scripts/with-keyring).
class TstProfileKeyring : public QObject {
    Q_OBJECT
private slots:
    void profilesSurviveARestart()
    {
        KeychainSecretStore store(QStringLiteral("dev.tessaro.CredentialsTest"));
        const QString pem = QString::fromUtf8(testing::generatePkcs8PrivateKeyPem());
        APIKeyProfile profile =
            APIKeyProfile::create(QStringLiteral("Team / key"), QStringLiteral("ABC1234567"),
                                  QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"), pem, false);
        profile.markValidated(true);
        {
            UserSettings settings(store);
            testing::waitFor(settings.load());
            testing::waitFor(settings.saveAPIKeyProfiles({profile}));
            testing::waitFor(settings.setActiveAPIKeyProfile(profile.id));
        }
        UserSettings restarted(store);
        testing::waitFor(restarted.load());
        profile.isActive = true;
        QCOMPARE(restarted.apiKeyProfiles(), APIKeyProfileList{profile});
        QCOMPARE(restarted.apiKey(), pem);
        QCOMPARE(restarted.apiKeyIssuer(), profile.issuerID);

        testing::waitFor(restarted.saveAPIKeyProfiles({}));
        testing::waitFor(restarted.clearLegacyCredentials());
        UserSettings cleared(store);
        testing::waitFor(cleared.load());
        QVERIFY(cleared.apiKeyProfiles().isEmpty());
        QVERIFY(!cleared.apiKey());
    }

    void anUndecodableListIsKeptInTheKeychain()
    {
        KeychainSecretStore store(QStringLiteral("dev.tessaro.CredentialsTest"));
        // Written by some other version: a profile without its private key.
        const QByteArray stored(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Team","keyID":"ABC1234567",)"
                                R"("issuerID":"69a6de7e-0000-47e3-e053-5b8c7c11a4d1","isActive":true,)"
                                R"("createdAt":700000000,"isValid":true}])");
        testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), stored));

        UserSettings settings(store);
        testing::waitFor(settings.load());
        QVERIFY(settings.apiKeyProfiles().isEmpty());
        const std::optional<QString> backup = settings.profilesBackupAccount();
        QVERIFY(backup);
        QCOMPARE(testing::waitFor(store.read(*backup)), stored);

        const QString pem = QString::fromUtf8(testing::generatePkcs8PrivateKeyPem());
        testing::waitFor(settings.saveAPIKeyProfiles({APIKeyProfile::create(
            QStringLiteral("New"), QStringLiteral("XYZ9876543"), QStringLiteral("issuer"), pem, true)}));
        UserSettings restarted(store);
        testing::waitFor(restarted.load());
        QCOMPARE(restarted.apiKeyProfiles().size(), 1);
        QCOMPARE(testing::waitFor(store.read(*backup)), stored);

        testing::waitFor(store.remove(*backup));
        testing::waitFor(store.remove(QStringLiteral("APIKeyProfiles")));
    }
};

QTEST_GUILESS_MAIN(TstProfileKeyring)
#include "tst_profile_keyring.moc"
