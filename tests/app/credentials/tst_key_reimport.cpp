#include "asc_key_checker.h"
#include "configure_credentials_view.h"
#include "fake_asc_server.h"
#include "keychain_secret_store.h"
#include "test_keys.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_button.h"
#include "welcome_setup_content_view.h"
#include "welcome_view.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

// A key stored in the real keychain of a private session (see
// scripts/with-keyring), imported again on the welcome with a corrected issuer
// ID and checked against the fake service on loopback.
class TstKeyReimport : public QObject {
    Q_OBJECT
private slots:
    void theUpdateOfferedOnTheWelcomeReachesTheKeychain()
    {
        const QString issuer = QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1");
        const QString keyID = QStringLiteral("ABC1234567");
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server(fakes::FakeAscServer::Credentials{issuer, keyID, key.publicKeyPem});
        QVERIFY(server.start());
        server.put(QStringLiteral("appCategories"), QStringLiteral("GAMES"), QJsonObject{});
        AscKeyChecker checker(server.baseUrl());

        KeychainSecretStore store(QStringLiteral("dev.tessaro.ReimportTest"));
        const APIKeyProfile stored = APIKeyProfile::create(QStringLiteral("Production"), keyID,
                                                           QStringLiteral("11111111-2222-3333-4444-555555555555"),
                                                           QString::fromUtf8(key.privateKeyPem), false);
        {
            UserSettings earlier(store);
            testing::waitFor(earlier.load());
            testing::waitFor(earlier.saveAPIKeyProfiles({stored}));
        }
        // The welcome is up while the keychain still reads the stored keys.
        WelcomeView::setAnimationsEnabled(false);
        UserSettings settings(store);
        WelcomeView view(settings, checker);
        view.resize(1000, 760);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        testing::waitFor(settings.load());
        QSignalSpy completed(&view, &WelcomeView::setupCompleted);

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("AuthKey_ABC1234567.p8")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(key.privateKeyPem) == key.privateKeyPem.size());
        file.close();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file.fileName())});
        const QPoint point(view.width() * 3 / 4, view.height() / 2);
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drop);
        ConfigureCredentialsView *step = view.setupContent()->configureCredentialsView();
        QTRY_COMPARE(view.setupContent()->currentStepView(), step);
        QTest::keyClicks(step->issuerIDField(), issuer);
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QTRY_VERIFY(step->completeButton()->isEnabled());
        QTest::mouseClick(step->completeButton(), Qt::LeftButton);

        const auto question = [&] { return view.findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog")); };
        QTRY_VERIFY(question() && question()->isVisible());
        QPushButton *update = nullptr;
        for (QAbstractButton *button : question()->buttons())
            if (button->text() == QStringLiteral("Update Stored Key"))
                update = qobject_cast<QPushButton *>(button);
        QVERIFY(update);
        QTest::mouseClick(update, Qt::LeftButton);
        QTRY_COMPARE(completed.size(), 1);

        UserSettings restarted(store);
        testing::waitFor(restarted.load());
        QCOMPARE(restarted.apiKeyProfiles().size(), 1);
        QCOMPARE(restarted.apiKeyProfiles().first().id, stored.id);
        QCOMPARE(restarted.apiKeyProfiles().first().name, QStringLiteral("Production"));
        QCOMPARE(restarted.apiKeyProfiles().first().issuerID, issuer);
        QCOMPARE(restarted.activeProfileId(), stored.id);
        QCOMPARE(restarted.apiKeyIssuer(), issuer);

        testing::waitFor(restarted.saveAPIKeyProfiles({}));
        testing::waitFor(restarted.clearLegacyCredentials());
    }
};

QTEST_MAIN(TstKeyReimport)
#include "tst_key_reimport.moc"
