#include "log_capture.h"
#include "memory_secret_store.h"
#include "scripted_key_checker.h"
#include "test_key_files.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_view_model.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using Op = SecretStoreError::Operation;

namespace {

struct Fixture {
    MemorySecretStore store;
    UserSettings settings{store};
    ScriptedKeyChecker checker;
    WelcomeViewModel model{settings, checker};
    QTemporaryDir dir;

    Fixture() { testing::waitFor(settings.load()); }

    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return QUrl::fromLocalFile(path);
    }

    // Imports a generated key and fills the form, ready for a check.
    void prepareCheckedForm(bool check = true)
    {
        QVERIFY(model.loadKeyFile(
            {writeFile(QStringLiteral("AuthKey_ABC1234567.p8"), testing::generatePkcs8PrivateKeyPem())}));
        model.setKeyIssuerID(QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        if (check) {
            testing::waitFor(model.validateCredentials());
            QVERIFY(model.credentialsValidated());
        }
    }
};

} // namespace

class TstWelcomeViewModel : public QObject {
    Q_OBJECT
private slots:
    void importsAKeyFileAndReadsTheKeyIdFromItsName()
    {
        Fixture f;
        const QByteArray pem = testing::generatePkcs8PrivateKeyPem();
        QVERIFY(f.model.loadKeyFile({f.writeFile(QStringLiteral("AuthKey_ABC1234567.p8"), pem),
                                     f.writeFile(QStringLiteral("AuthKey_XYZ9876543.p8"), pem)}));
        QCOMPARE(f.model.key(), QString::fromUtf8(pem));
        QCOMPARE(f.model.keyID(), QStringLiteral("ABC1234567"));
        QVERIFY(f.model.keyIssuerID().isEmpty());
        QCOMPARE(f.model.currentStep(), WelcomeStep::configureCredentials);
        QVERIFY(!f.model.isShowingError());
    }

    void droppedBytesSetTheKeyButNotTheKeyId()
    {
        Fixture f;
        f.model.setKeyID(QStringLiteral("TYPED00000"));
        QVERIFY(f.model.handleDroppedData({testing::generatePkcs8PrivateKeyPem()}));
        QCOMPARE(f.model.keyID(), QStringLiteral("TYPED00000"));
        QCOMPARE(f.model.currentStep(), WelcomeStep::configureCredentials);
        QVERIFY(!f.model.handleDroppedData({}));
    }

    void anUnrecognisedNameLeavesTheKeyIdAndLogs()
    {
        Fixture f;
        LogCapture log;
        QVERIFY(f.model.loadKeyFile(
            {f.writeFile(QStringLiteral("authkey_abc1234567.p8"), testing::generatePkcs8PrivateKeyPem())}));
        QVERIFY(f.model.keyID().isEmpty());
        QVERIFY(
            log.contains(QStringLiteral("Could not automatically extract Key ID from filename: authkey_abc1234567")));
    }

    void refusesFilesThatAreNotUsableKeys_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("messageStart");
        const QString notAKey =
            QStringLiteral("The file you selected does not appear to be a valid App Store Connect API key");
        const QString unreadable = QStringLiteral("There was a problem reading the key file: ");
        // The right kind of key saved in the older form: said what it is and what is needed.
        QTest::newRow("p-256 key in ec form")
            << testing::generateEcPrivateKeyPem()
            << QStringLiteral("This key is in the \"EC PRIVATE KEY\" form. App Store Connect API keys are the .p8 "
                              "files App Store Connect gives, in PKCS#8 form");
        QTest::newRow("not a key") << QByteArray("hello") << notAKey;
        // Keys of another kind carry the same labels; they are refused on load,
        // with what an App Store Connect key is.
        const QString wrongKind = QStringLiteral("This private key is not an App Store Connect API key: those are "
                                                 "P-256 elliptic-curve keys");
        QTest::newRow("rsa key") << testing::generateOtherPkcs8PrivateKeyPem("RSA")
                                 << wrongKind + QStringLiteral(", and this is an RSA key.");
        QTest::newRow("p-384 key") << testing::generateOtherPkcs8PrivateKeyPem("P-384")
                                   << wrongKind + QStringLiteral(", and this is an elliptic-curve key on the P-384 curve.");
        QTest::newRow("empty file") << QByteArray() << unreadable + QStringLiteral("The file is empty.");
        QTest::newRow("only blank lines") << QByteArray("\n\n") << unreadable + QStringLiteral("The file is empty.");
        QTest::newRow("damaged body") << QByteArray("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")
                                      << QStringLiteral("This is not a readable App Store Connect API key");
        const QByteArray whole = testing::generatePkcs8PrivateKeyPem();
        QTest::newRow("cut short") << whole.left(whole.indexOf("-----END") - 20)
                                   << QStringLiteral("This key file looks cut short");
        QTest::newRow("not utf-8") << QByteArray("-----BEGIN PRIVATE KEY-----\n\xff\xfe\n-----END PRIVATE KEY-----")
                                   << unreadable;
        QByteArray huge = testing::generatePkcs8PrivateKeyPem();
        huge.append(QByteArray(WelcomeViewModel::kMaximumKeyFileSize, '\n'));
        QTest::newRow("larger than 64 KiB") << huge << unreadable + "The file is larger than 64 KB";
    }
    void refusesFilesThatAreNotUsableKeys()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, messageStart);
        Fixture f;
        f.model.setKeyIssuerID(QStringLiteral("issuer"));
        QSignalSpy errors(&f.model, &WelcomeViewModel::errorRaised);
        QVERIFY(!f.model.loadKeyFile({f.writeFile(QStringLiteral("AuthKey_ABC1234567.p8"), bytes)}));
        QVERIFY2(f.model.errorMessage().startsWith(messageStart), qPrintable(f.model.errorMessage()));
        QVERIFY(f.model.isShowingError());
        QCOMPARE(errors.size(), 1);
        QVERIFY(f.model.key().isEmpty());
        QVERIFY(f.model.keyID().isEmpty());
        QCOMPARE(f.model.keyIssuerID(), QStringLiteral("issuer"));
        QCOMPARE(f.model.currentStep(), WelcomeStep::importKey);
    }

    void importFailuresRaiseTheAlertEveryTime()
    {
        Fixture f;
        QSignalSpy errors(&f.model, &WelcomeViewModel::errorRaised);
        f.model.handleFileImport(QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("missing.p8"))));
        QVERIFY(f.model.errorMessage().startsWith(QStringLiteral("There was a problem reading the key file: ")));
        f.model.handleFileImportError(QStringLiteral("The panel failed."));
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Failed to import file: The panel failed."));
        QVERIFY(!f.model.loadKeyFile({QUrl(QStringLiteral("https://example.com/AuthKey_ABC1234567.p8"))}));
        QVERIFY(!f.model.loadKeyFile({QUrl::fromLocalFile(f.dir.path())}));
        QVERIFY(!f.model.loadKeyFile({}));
        QCOMPARE(errors.size(), 4);
        if (QFileInfo::exists(QStringLiteral("/dev/zero"))) {
            // A device never ends; it is refused before anything is read.
            QVERIFY(!f.model.loadKeyFile({QUrl::fromLocalFile(QStringLiteral("/dev/zero"))}));
            QVERIFY(f.model.errorMessage().endsWith(QStringLiteral("not a regular file.")));
        }
    }

    void checkNeedsEveryField()
    {
        Fixture f;
        f.model.setKey(QStringLiteral("x"));
        f.model.setKeyID(QStringLiteral("ABC1234567"));
        testing::waitFor(f.model.validateCredentials());
        QCOMPARE(f.model.validationError(), QStringLiteral("Please fill in all credential fields"));
        QVERIFY(!f.model.isValidatingCredentials());
        QVERIFY(f.checker.calls.isEmpty());
    }

    void checkSendsTheCleanedKeyAndReportsTheOutcome_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("judged");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << QString() << true << QString();
        QTest::newRow("refused") << QStringLiteral("401 NOT_AUTHORIZED") << true
                                 << QStringLiteral("Invalid credentials: 401 NOT_AUTHORIZED");
        QTest::newRow("no connection") << QStringLiteral("The App Store Connect service could not be reached") << false
                                       << QStringLiteral("The key could not be checked: The App Store Connect "
                                                         "service could not be reached");
    }
    void checkSendsTheCleanedKeyAndReportsTheOutcome()
    {
        QFETCH(QString, failure);
        QFETCH(bool, judged);
        QFETCH(QString, message);
        Fixture f;
        if (!failure.isEmpty())
            f.checker.failWith = failure;
        f.checker.failUnjudged = !judged;
        f.prepareCheckedForm(false);
        LogCapture log;
        testing::waitFor(f.model.validateCredentials());
        QCOMPARE(f.checker.calls.size(), 1);
        // The log names the key by shortened IDs only, as the key page and
        // the status card show them, so a line can be matched to the key.
        QVERIFY2(log.contains(QStringLiteral("Validating credentials with Key ID: \u2022\u2022\u2022\u2022\u2022\u20224567 "
                                             "and Issuer ID: 69a6de7e\u2022\u2022\u2022\u2022a4d1")),
                 qPrintable(log.messages().join(QLatin1Char('\n'))));
        for (const QString &line : log.messages())
            QVERIFY2(!line.contains(QStringLiteral("ABC1234567")) &&
                         !line.contains(QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1")),
                     qPrintable(line));
        const KeyCredentials sent = f.checker.calls.first();
        QVERIFY(!sent.privateKeyBase64.contains(QLatin1Char('-')) &&
                !sent.privateKeyBase64.contains(QLatin1Char('\n')));
        QCOMPARE(sent.keyID, QStringLiteral("ABC1234567"));
        QCOMPARE(f.model.credentialsValidated(), failure.isEmpty());
        QCOMPARE(f.model.validationError().value_or(QString()), message);
        QVERIFY(!f.model.isValidatingCredentials());
    }

    void malformedIdsAreNeverSent_data()
    {
        QTest::addColumn<QString>("keyID");
        QTest::addColumn<QString>("issuerID");
        QTest::addColumn<QString>("problemStart");
        const QString uuid = QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1");
        const QString keyForm = QStringLiteral("A Key ID is 10 characters, upper-case letters and digits only");
        const QString issuerForm = QStringLiteral("An Issuer ID is a UUID");
        QTest::newRow("well formed") << QStringLiteral("ABC1234567") << uuid << QString();
        QTest::newRow("upper-case uuid, spaces around") << QStringLiteral(" ABC1234567 ") << uuid.toUpper()
                                                         << QString();
        QTest::newRow("short key id") << QStringLiteral("abc") << uuid << keyForm;
        QTest::newRow("lower-case key id") << QStringLiteral("abc1234567") << uuid << keyForm;
        QTest::newRow("eleven characters") << QStringLiteral("ABC12345678") << uuid << keyForm;
        QTest::newRow("issuer not a uuid") << QStringLiteral("ABC1234567") << QStringLiteral("not-an-issuer id!")
                                           << issuerForm;
        QTest::newRow("uuid missing a digit") << QStringLiteral("ABC1234567") << uuid.chopped(1) << issuerForm;
    }
    void malformedIdsAreNeverSent()
    {
        QFETCH(QString, keyID);
        QFETCH(QString, issuerID);
        QFETCH(QString, problemStart);
        Fixture f;
        QVERIFY(f.model.handleDroppedData({testing::generatePkcs8PrivateKeyPem()}));
        f.model.setKeyID(keyID);
        f.model.setKeyIssuerID(issuerID);
        const QString problem = f.model.keyIDProblem().value_or(f.model.issuerIDProblem().value_or(QString()));
        QVERIFY2(problemStart.isEmpty() ? problem.isEmpty() : problem.startsWith(problemStart), qPrintable(problem));
        testing::waitFor(f.model.validateCredentials());
        QCOMPARE(f.checker.calls.size(), problemStart.isEmpty() ? 1 : 0);
        QCOMPARE(f.model.credentialsValidated(), problemStart.isEmpty());
        if (!problemStart.isEmpty())
            QCOMPARE(f.model.validationError(), std::optional(problem));
    }

    void anEditAfterOrDuringTheCheckInvalidatesIt()
    {
        Fixture f;
        f.prepareCheckedForm();
        f.model.setKeyIssuerID(QStringLiteral("0c2f4b8e-1111-47e3-e053-5b8c7c11a4d1"));
        QVERIFY(!f.model.credentialsValidated());
        testing::waitFor(f.model.saveProfile());
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Please validate your credentials before saving"));

        f.checker.holdUntilReleased = true;
        auto check = f.model.validateCredentials();
        QVERIFY(f.model.isValidatingCredentials());
        f.model.setKeyIssuerID(QStringLiteral("1d3e5c9f-2222-47e3-e053-5b8c7c11a4d1"));
        f.checker.release();
        testing::waitFor(std::move(check));
        QVERIFY(!f.model.isValidatingCredentials());
        QVERIFY(!f.model.credentialsValidated());
        testing::waitFor(f.model.saveProfile());
        QVERIFY(f.settings.apiKeyProfiles().isEmpty());
    }

    void savingWithAnEmptyFieldDoesNothing()
    {
        Fixture f;
        QSignalSpy errors(&f.model, &WelcomeViewModel::errorRaised);
        testing::waitFor(f.model.saveProfile());
        QCOMPARE(errors.size(), 0);
        QCOMPARE(f.store.writeCount(), 0);
    }

    void savingMakesTheCheckedKeyTheOnlyActiveProfile()
    {
        Fixture f;
        APIKeyProfile other = APIKeyProfile::create(QStringLiteral("Other"), QStringLiteral("OTHER00000"),
                                                    QStringLiteral("i"), QStringLiteral("k"), true);
        testing::waitFor(f.settings.saveAPIKeyProfiles({other}));
        f.prepareCheckedForm();
        QSignalSpy completed(&f.model, &WelcomeViewModel::setupCompleted);
        LogCapture log;
        testing::waitFor(f.model.saveProfile());

        QCOMPARE(completed.size(), 1);
        const APIKeyProfileList list = f.settings.apiKeyProfiles();
        QCOMPARE(list.size(), 2);
        const APIKeyProfile saved = list.at(1);
        QCOMPARE(completed.first().first().toUuid(), saved.id);
        QCOMPARE(f.settings.activeProfileId(), saved.id);
        QVERIFY(!list.at(0).isActive);
        QCOMPARE(saved.name, QStringLiteral("Default API Key"));
        QCOMPARE(saved.privateKey, f.model.key());
        QCOMPARE(saved.issuerID, f.model.keyIssuerID());
        QVERIFY(saved.isValid && saved.lastValidated);
        QCOMPARE(f.settings.apiKey(), f.model.key());
        QCOMPARE(f.settings.apiKeyIssuer(), f.model.keyIssuerID());
        QVERIFY(log.contains(QStringLiteral("API key profile created and saved successfully")));
        for (const QString &line : log.messages())
            QVERIFY2(!line.contains(QLatin1String("PRIVATE KEY")), qPrintable(line));
    }

    void savingTheSameKeyAgainReusesItsProfile()
    {
        Fixture f;
        f.prepareCheckedForm();
        auto first = f.model.saveProfile();
        auto second = f.model.saveProfile();
        testing::waitFor(std::move(first));
        testing::waitFor(std::move(second));
        const QUuid id = f.settings.activeProfileId();

        // A later run of the flow with the same key file and a corrected issuer.
        WelcomeViewModel again(f.settings, f.checker);
        again.setKey(f.model.key());
        again.setKeyID(f.model.keyID());
        again.setKeyIssuerID(QStringLiteral("0c2f4b8e-1111-47e3-e053-5b8c7c11a4d1"));
        testing::waitFor(again.validateCredentials());
        QSignalSpy offered(&again, &WelcomeViewModel::storedKeyUpdateOffered);
        QSignalSpy completed(&again, &WelcomeViewModel::setupCompleted);
        testing::waitFor(again.saveProfile());
        // The stored values stand until the user says which to keep.
        QCOMPARE(offered.size(), 1);
        QCOMPARE(completed.size(), 0);
        QCOMPARE(f.settings.apiKeyProfiles().first().issuerID, f.model.keyIssuerID());
        testing::waitFor(again.answerStoredKeyUpdate(true));
        QCOMPARE(completed.size(), 1);
        QCOMPARE(f.settings.apiKeyProfiles().size(), 1);
        QCOMPARE(f.settings.activeProfileId(), id);
        QCOMPARE(f.settings.apiKeyProfiles().first().issuerID, QStringLiteral("0c2f4b8e-1111-47e3-e053-5b8c7c11a4d1"));
    }

    void aFailedKeychainWriteIsShownAndNothingIsActivated()
    {
        Fixture f;
        f.prepareCheckedForm();
        QSignalSpy completed(&f.model, &WelcomeViewModel::setupCompleted);
        f.store.failNext(Op::Write, QStringLiteral("keyring locked"));
        testing::waitFor(f.model.saveProfile());
        QCOMPARE(completed.size(), 0);
        QVERIFY(f.model.isShowingError());
        QVERIFY2(f.model.errorMessage().contains(QLatin1String("keyring locked")), qPrintable(f.model.errorMessage()));
        QCOMPARE(f.model.errorTitle(), QStringLiteral("API Key Not Saved"));
        QVERIFY(f.settings.apiKeyProfiles().isEmpty());
        QVERIFY(!f.model.isSaving());

        // The form is intact, so trying again succeeds.
        testing::waitFor(f.model.saveProfile());
        QCOMPARE(completed.size(), 1);
        QCOMPARE(f.settings.apiKeyProfiles().size(), 1);
    }

    void goingBackClearsTheKeyButKeepsTheIssuer()
    {
        Fixture f;
        f.checker.failWith = QStringLiteral("refused");
        f.prepareCheckedForm(false);
        testing::waitFor(f.model.validateCredentials());
        f.model.returnToImportStep();
        QCOMPARE(f.model.currentStep(), WelcomeStep::importKey);
        QVERIFY(f.model.key().isEmpty() && f.model.keyID().isEmpty());
        QVERIFY(!f.model.validationError());
        QVERIFY(!f.model.keyIssuerID().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstWelcomeViewModel)
#include "tst_welcome_view_model.moc"
