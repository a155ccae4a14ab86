#include "api_key_profile_repository.h"
#include "asc_key_checker.h"
#include "credential_forms.h"
#include "crypto_library.h"
#include "memory_secret_store.h"
#include "private_key_text.h"
#include "test_key_files.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_view_model.h"

#include <QTest>

using namespace tessaro;

// A machine whose signing library is missing or broken: no key is judged, no
// stored key is marked invalid, and every message names the library.
class TstKeyCheckWithoutSigning : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { crypto::setLibraryFileForTesting("libtessaro-absent-crypto.so.0"); }

    void aMissingSigningLibraryJudgesNoKey()
    {
        const QString pem = QString::fromLatin1(testing::generatePkcs8PrivateKeyPem());
        // Nothing is sent: the address is never reached.
        AscKeyChecker checker(QUrl(QStringLiteral("http://127.0.0.1:9")));

        // The welcome takes the key file; only the check can say what it is worth.
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        WelcomeViewModel welcome(settings, checker);
        QVERIFY(welcome.processKeyContent(pem, std::nullopt));
        QCOMPARE(welcome.currentStep(), WelcomeStep::configureCredentials);
        QCOMPARE(privateKeyFormProblem(pem), std::nullopt);

        try {
            testing::waitFor(checker.check({QStringLiteral("issuer-1"), QStringLiteral("ABC1234567"),
                                            normalizedPrivateKey(pem)}));
            QFAIL("the check passed without a signing library");
        } catch (const KeyCheckUnreachable &) {
            QFAIL("reported as unreachable");
        } catch (const KeyCheckUnavailable &error) {
            const QString text = describeFailedKeyCheck(error);
            QVERIFY2(text.startsWith(QStringLiteral("The key could not be checked on this computer: ")),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("libtessaro-absent-crypto.so.0")), qPrintable(text));
        }

        // A key that worked before stays as it was stored.
        APIKeyProfileRepository repository(settings, checker);
        APIKeyProfile stored = APIKeyProfile::create(QStringLiteral("Main"), QStringLiteral("ABC1234567"),
                                                     QStringLiteral("issuer-1"), pem, true);
        stored.markValidated(true);
        testing::waitFor(repository.addProfile(stored));
        const KeyCheckResult result = testing::waitFor(repository.validateProfile(stored.id));
        QVERIFY(!result.success);
        QVERIFY(result.message && result.message->contains(QStringLiteral("could not be checked")));
        QVERIFY(!result.message->contains(QStringLiteral("Invalid credentials")));
        QCOMPARE(repository.profiles().size(), 1);
        QVERIFY(repository.profiles().first().isValid);
        QCOMPARE(repository.profiles().first().lastValidated, stored.lastValidated);
    }
};

QTEST_MAIN(TstKeyCheckWithoutSigning)
#include "tst_key_check_without_signing.moc"
