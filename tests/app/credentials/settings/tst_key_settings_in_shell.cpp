#include "app_info_header.h"
#include "app_list_status.h"
#include "app_store_connect_settings_view.h"
#include "app_store_connect_settings_view_multi_key.h"
#include "application_state.h"
#include "asc_key_checker.h"
#include "connection_status_section.h"
#include "detail_content_view.h"
#include "event_turns.h"
#include "fake_asc_server.h"
#include "focus_ring.h"
#include "focus_walk.h"
#include "idle_work.h"
#include "key_details_section.h"
#include "key_display_rows.h"
#include "late_secret_store.h"
#include "memory_secret_store.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "pill_button.h"
#include "pointer_events.h"
#include "root_window.h"
#include "screen_factory.h"
#include "sidebar_view.h"
#include "scripted_key_checker.h"
#include "stored_keys_panel.h"
#include "tessaro_app.h"
#include "tessaro_view.h"
#include "test_keys.h"
#include "user_settings.h"
#include "wait_for.h"
#include "your_api_keys_section.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tessaro;
using testing::LateSecretStore;

namespace {

const QString kIssuer = QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1");
const QString kKeyID = QStringLiteral("KEY1234567");

AppStoreConnectSettingsView_MultiKey_Redesigned *shownScreen(RootWindow &window)
{
    for (auto *screen : window.findChildren<AppStoreConnectSettingsView_MultiKey_Redesigned *>()) {
        if (screen->isVisible())
            return screen;
    }
    return nullptr;
}

void put(fakes::FakeAscServer &server)
{
    server.put(QStringLiteral("appCategories"), QStringLiteral("GAMES"), QJsonObject{});
    server.put(QStringLiteral("apps"), QStringLiteral("a1"),
               QJsonObject{{QStringLiteral("name"), QStringLiteral("Alpine Weather")},
                           {QStringLiteral("bundleId"), QStringLiteral("com.example.alpine")},
                           {QStringLiteral("sku"), QStringLiteral("SKU-a1")},
                           {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}});
}

// Deletes the shown key through its details and the removal question, as a user would.
void removeSelectedKey(RootWindow &window, AppStoreConnectSettingsView_MultiKey_Redesigned &screen, const QUuid &id)
{
    screen.select(id);
    QTRY_VERIFY(screen.detailsSection());
    QWidget *remove = screen.detailsSection()->deleteButton();
    for (QWidget *w = remove->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(remove);
            break;
        }
    }
    QVERIFY(testing::clickWhenReachable(remove));
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = window.findChild<QMessageBox *>(QStringLiteral("removeKeyDialog"))) && box->isVisible());
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::DestructiveRole)
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Tells once `watched` has been painted since it was installed.
class PaintSeen final : public QObject {
public:
    explicit PaintSeen(QWidget *watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
        watched->update();
    }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The key settings inside the application window: the sidebar's "App Store
// Connect" item shows them, and activating a key reconnects the application.
class TstKeySettingsInShell : public QObject {
    Q_OBJECT
private slots:
    void activatingAKeyReconnectsTheApplication()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        server.put(QStringLiteral("appCategories"), QStringLiteral("GAMES"), QJsonObject{});
        server.put(QStringLiteral("apps"), QStringLiteral("a1"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("Alpine Weather")},
                               {QStringLiteral("bundleId"), QStringLiteral("com.example.alpine")},
                               {QStringLiteral("sku"), QStringLiteral("SKU-a1")},
                               {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}});

        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        // Checked before: the screen shows a connection only for a key a request has accepted.
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        main.markValidated(true);
        const APIKeyProfile backup = APIKeyProfile::create(QStringLiteral("Backup"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, backup}));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));

        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QVERIFY(screen);
        QCOMPARE(screen->entity().activeProfile()->id, main.id);
        QVERIFY(screen->connectionStatus()->isConnected());

        screen->select(backup.id);
        QVERIFY(screen->detailsSection());
        QSignalSpy connectionChanged(&app, &TessaroApp::connectionChanged);
        // Counted, not waited for: the load may end while the click is still
        // being waited on, and a wait would then miss it.
        const qsizetype loadsBefore = loaded.size();
        // Below the window's end now: the user scrolls down to it.
        QTRY_VERIFY([&screen] {
            testing::scrollIntoView(screen->detailsSection()->activateButton());
            return testing::reachable(screen->detailsSection()->activateButton());
        }());
        QVERIFY(testing::clickWhenReachable(screen->detailsSection()->activateButton()));
        QTRY_COMPARE(settings.activeProfileId(), backup.id);
        QTRY_VERIFY(connectionChanged.size() >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() > loadsBefore, 10000);
        // The main view was built anew for the new connection, with the key
        // settings still on display and the new key in use.
        QTRY_VERIFY(!screen);
        QTRY_VERIFY(shownScreen(window));
        QCOMPARE(shownScreen(window)->entity().activeProfile()->id, backup.id);
        QCOMPARE(settings.apiKeyID(), std::optional(kKeyID));

        const QString dir = qEnvironmentVariable("KEY_SETTINGS_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            const auto settled = testing::waitUntilIdle(&window);
            QVERIFY2(settled.idle, qPrintable(settled.report));
            window.grab().save(QDir(dir).filePath(QStringLiteral("key-settings-in-window.png")));
        }
    }

    // While the newly activated key's apps are on their way the window's
    // title says nothing untrue: no "Select an App" while an app is to come,
    // and that only once the key's list has answered with none.
    void theTitleWaitsForTheActivatedKeysApps_data()
    {
        QTest::addColumn<bool>("withApps");
        QTest::newRow("the key has an app") << true;
        QTest::newRow("the key has none") << false;
    }
    void theTitleWaitsForTheActivatedKeysApps()
    {
        QFETCH(bool, withApps);
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        if (withApps)
            put(server);
        else
            server.put(QStringLiteral("appCategories"), QStringLiteral("GAMES"), QJsonObject{});
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        main.markValidated(true);
        const APIKeyProfile backup = APIKeyProfile::create(QStringLiteral("Backup"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, backup}));
        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        const QString selectAnApp = QStringLiteral("Select an App");
        const QString appTitle = QStringLiteral("Alpine Weather");
        QTRY_COMPARE(window.windowTitle(), withApps ? appTitle : selectAnApp);

        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QVERIFY(screen);
        screen->select(backup.id);
        QVERIFY(screen->detailsSection());
        QStringList titles;
        connect(&window, &QWidget::windowTitleChanged, &window, [&titles](const QString &title) { titles << title; });
        const qsizetype loadsBefore = loaded.size();
        server.setLatency(std::chrono::milliseconds(800), QStringLiteral("/v1/apps"));
        QTRY_VERIFY([&screen] {
            testing::scrollIntoView(screen->detailsSection()->activateButton());
            return testing::reachable(screen->detailsSection()->activateButton());
        }());
        QVERIFY(testing::clickWhenReachable(screen->detailsSection()->activateButton()));
        QTRY_COMPARE(settings.activeProfileId(), backup.id);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() > loadsBefore, 10000);
        QTRY_COMPARE(window.windowTitle(), withApps ? appTitle : selectAnApp);
        QVERIFY2(!titles.isEmpty(), "the activation reconnects");
        // Nothing but the application's own name comes between the key's
        // old title and the one its apps give.
        for (qsizetype i = 0; i + 1 < titles.size(); ++i)
            QVERIFY2(titles.at(i) != selectAnApp, qPrintable(titles.join(u'|')));
    }

    // A key that worked yesterday and is refused today: the card follows the
    // service's last answer, as the sidebar does, not yesterday's check.
    void aKeyRefusedByTheServiceIsNotShownAsConnected()
    {
        const fakes::TestKeyPair accountKey = fakes::generateEcKey();
        const fakes::TestKeyPair revokedKey = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, accountKey.publicKeyPem});
        QVERIFY(server.start());
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer,
                                                   QString::fromUtf8(revokedKey.privateKeyPem), true);
        main.isValid = true;
        main.lastValidated = QDateTime::currentDateTimeUtc().addDays(-1);
        testing::waitFor(settings.saveAPIKeyProfiles({main}));
        const std::optional<QDateTime> storedCheck = settings.apiKeyProfiles().first().lastValidated;

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));

        AppStoreConnectSettingsView_MultiKey_Redesigned *screen = shownScreen(window);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->connectionStatus()->isConnected());
        ConnectionStatusSection *status = screen->connectionStatus();
        QVERIFY2(status->reasonText().startsWith(QStringLiteral("App Store Connect refused the active key \"Main\"")),
                 qPrintable(status->reasonText()));
        QVERIFY2(status->reasonText().contains(QStringLiteral(" just now.")) ||
                     status->reasonText().contains(QStringLiteral("sec. ago")),
                 qPrintable(status->reasonText()));
        QVERIFY(!status->checkFailureText().isEmpty());
        // Nothing is written to the keychain for it.
        QCOMPARE(settings.apiKeyProfiles().first().lastValidated, storedCheck);
    }

    // The service refused the list of apps; a check of the same key that
    // passes afterwards loads the list again, so the sidebar stops telling of
    // the refusal once the service agrees.
    void aPassingCheckAfterARefusedLoadLoadsTheAppsAgain()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        server.put(QStringLiteral("appCategories"), QStringLiteral("GAMES"), QJsonObject{});
        server.put(QStringLiteral("apps"), QStringLiteral("a1"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("Alpine Weather")},
                               {QStringLiteral("bundleId"), QStringLiteral("com.example.alpine")},
                               {QStringLiteral("sku"), QStringLiteral("SKU-a1")},
                               {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}});
        server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/apps"), 401);

        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        APIKeyProfile main =
            APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, QString::fromUtf8(key.privateKeyPem), true);
        main.isValid = true;
        main.lastValidated = QDateTime::currentDateTimeUtc().addDays(-1);
        testing::waitFor(settings.saveAPIKeyProfiles({main}));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(app.appListStatus()->phase(), AppListStatus::Phase::failed);

        AppStoreConnectSettingsView_MultiKey_Redesigned *screen = shownScreen(window);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->connectionStatus()->isConnected());
        PillButton *verify = screen->connectionStatus()->verifyButton();
        QVERIFY(verify);
        QTRY_VERIFY(verify->isVisible() && verify->isEnabled());
        QTest::mouseClick(verify, Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(app.appListStatus()->phase(), AppListStatus::Phase::loaded, 10000);
        QTRY_VERIFY(app.appState()->selectedApp());
        QTRY_VERIFY(shownScreen(window) && shownScreen(window)->connectionStatus()->isConnected());
    }

    // Removing the active key while the service cannot judge the others (an
    // outage, a busy service) passes none over for it: the next key takes
    // over, the application stays connected, and the rebuilt key settings
    // say which key is active and that it could not be checked. A keychain
    // that refuses to make the next key active keeps the removed key, still
    // active, and the notice tells the keychain's reason, not the service's.
    void anOutageDuringARemovalStrandsNoKey_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("keychainRefuses");
        // The keychain also refuses to put the removed key back after the
        // activation got halfway (the list moved, the key item did not).
        QTest::addColumn<bool>("restoreFails");
        QTest::newRow("service unavailable") << 503 << false << false;
        QTest::newRow("too many requests") << 429 << false << false;
        QTest::newRow("keychain refuses the activation") << 503 << true << false;
        QTest::newRow("keychain refuses the activation and the way back") << 503 << true << true;
    }
    void anOutageDuringARemovalStrandsNoKey()
    {
        QFETCH(int, status);
        QFETCH(bool, keychainRefuses);
        QFETCH(bool, restoreFails);
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        LateSecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        const APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        const APIKeyProfile backup = APIKeyProfile::create(QStringLiteral("Backup"), kKeyID, kIssuer, pem, false);
        const APIKeyProfile spare = APIKeyProfile::create(QStringLiteral("Spare"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, backup, spare}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QVERIFY(screen);

        server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/appCategories"), status, 2);
        if (keychainRefuses) {
            if (restoreFails) {
                // The list of keys is written, then the key item and the way back fail.
                secrets.items().failWrite(2, QStringLiteral("the keychain is locked"));
                secrets.items().failWrite(3, QStringLiteral("the keychain is locked"));
            } else {
                secrets.items().failNext(SecretStoreError::Operation::Write, QStringLiteral("the keychain is locked"));
            }
            QSignalSpy finished(screen.data(), &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
            removeSelectedKey(window, *screen, main.id);
            if (restoreFails) {
                // Whatever the keychain was left with, the notice names it, on
                // the screen rebuilt for the key that became active.
                QTRY_VERIFY_WITH_TIMEOUT(shownScreen(window) && shownScreen(window)->noticeText().contains(
                                                                    QStringLiteral("the keychain is locked")),
                                         10000);
                QCOMPARE(settings.apiKeyProfiles().size(), 3);
                const QString notice = shownScreen(window)->noticeText();
                const std::optional<APIKeyProfile> active = profiles::activeProfile(settings.apiKeyProfiles());
                QVERIFY2(active && active->id != main.id, "the way back was expected to fail");
                QCOMPARE(settings.activeProfileId(), active->id);
                QVERIFY2(notice.contains(QStringLiteral("\"%1\" is now the active key").arg(active->name)),
                         qPrintable(notice));
                QVERIFY2(!notice.contains(QStringLiteral("still the active key")), qPrintable(notice));
                QVERIFY2(notice.contains(QStringLiteral("the keychain is locked")), qPrintable(notice));
                return;
            }
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
            QCOMPARE(settings.apiKeyProfiles().size(), 3);
            QVERIFY(screen);
            QCOMPARE(settings.activeProfileId(), main.id);
            QCOMPARE(settings.apiKey(), std::optional(pem));
            QCOMPARE(app.appStatus().kind(), AppConnectionStatus::Kind::authenticated);
            QVERIFY(screen);
            const QString notice = screen->noticeText();
            QVERIFY2(notice.contains(QStringLiteral("the keychain is locked")), qPrintable(notice));
            QVERIFY2(!notice.contains(QStringLiteral("App Store Connect")), qPrintable(notice));
            return;
        }
        removeSelectedKey(window, *screen, main.id);
        QTRY_COMPARE_WITH_TIMEOUT(settings.apiKeyProfiles().size(), 2, 10000);
        QCOMPARE(settings.activeProfileId(), backup.id);
        QCOMPARE(app.appStatus().kind(), AppConnectionStatus::Kind::authenticated);
        QTRY_COMPARE_WITH_TIMEOUT(app.appListStatus()->phase(), AppListStatus::Phase::loaded, 10000);
        // The screen that removed the key was rebuilt with the connection; the
        // one the user looks at now tells what happened.
        QTRY_VERIFY(shownScreen(window) && shownScreen(window) != screen);
        QTRY_VERIFY2(shownScreen(window)->noticeText().startsWith(QStringLiteral("\"Backup\" is now the active key.")),
                     qPrintable(shownScreen(window)->noticeText()));
        // Said once: the check's own line would say again that it was not checked.
        const QString notice = shownScreen(window)->noticeText();
        QVERIFY2(notice.contains(QStringLiteral("It is not verified: ")), qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral("The key could not be checked")), qPrintable(notice));
    }

    // The active key removed while App Store Connect refuses the one key
    // left: that key is the one in use afterwards, as the status card and
    // the list show, and the notice says the same of it, not that no key is
    // active.
    void aRefusedLastKeyIsToldAsTheKeyInUse()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        const fakes::TestKeyPair unknown = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer,
                                                         QString::fromUtf8(key.privateKeyPem), true);
        // Signed with a key the service does not know: refused.
        const APIKeyProfile second = APIKeyProfile::create(QStringLiteral("Second"), QStringLiteral("SECOND1234"),
                                                           kIssuer, QString::fromUtf8(unknown.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, second}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QVERIFY(screen);

        removeSelectedKey(window, *screen, main.id);
        QTRY_COMPARE_WITH_TIMEOUT(settings.apiKeyProfiles().size(), 1, 10000);
        const std::optional<APIKeyProfile> inUse = profiles::profileInUse(settings.apiKeyProfiles());
        QVERIFY(inUse && inUse->id == second.id);
        QTRY_VERIFY_WITH_TIMEOUT(shownScreen(window) && !shownScreen(window)->noticeText().isEmpty(), 10000);
        AppStoreConnectSettingsView_MultiKey_Redesigned *shown = shownScreen(window);
        QTRY_VERIFY(shown->entity().activeProfile() && shown->entity().activeProfile()->id == second.id);
        const QString notice = shown->noticeText();
        QVERIFY2(notice.contains(QStringLiteral("\"Second\"")) && notice.contains(QStringLiteral("active key")),
                 qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral("no key is active")), qPrintable(notice));
        // The service did refuse it, and the notice says so.
        QVERIFY2(notice.contains(QStringLiteral("refused")), qPrintable(notice));
    }

    // The active key removed with the page scrolled down to its details: the
    // application reconnects with the next key and builds its screens anew,
    // and the key page it shows again stands where the user left it, the
    // keys' list where it was, also with a notice above it on the new page
    // (the next key could not be checked).
    void removingTheActiveKeyKeepsThePageWhereItWas_data()
    {
        QTest::addColumn<int>("checkAnswer");
        QTest::addColumn<QSize>("windowSize");
        // Removed by the trash on its row in the list, two keys stored, the
        // pointer resting where it clicked: nothing moves under it.
        QTest::addColumn<bool>("fromRow");
        QTest::newRow("the next key passes its check") << 200 << QSize(1100, 700) << false;
        QTest::newRow("the next key could not be checked") << 503 << QSize(1100, 700) << false;
        // What a magnified 1800×1200 screen gives a window.
        QTest::newRow("passes, in the smallest window") << 200 << QSize(900, 600) << false;
        QTest::newRow("could not be checked, in the smallest window") << 503 << QSize(900, 600) << false;
        QTest::newRow("passes, from the row, in the smallest window") << 200 << QSize(900, 600) << true;
        QTest::newRow("could not be checked, from the row, in the smallest window") << 503 << QSize(900, 600) << true;
    }
    void removingTheActiveKeyKeepsThePageWhereItWas()
    {
        QFETCH(int, checkAnswer);
        QFETCH(QSize, windowSize);
        QFETCH(bool, fromRow);
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        // From the row: a key whose apps loaded, never checked itself.
        if (!fromRow)
            main.markValidated(true);
        const APIKeyProfile backup = APIKeyProfile::create(QStringLiteral("Backup"), kKeyID, kIssuer, pem, false);
        const APIKeyProfile spare = APIKeyProfile::create(QStringLiteral("Spare"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles(fromRow ? APIKeyProfileList{main, backup}
                                                             : APIKeyProfileList{main, backup, spare}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        // Sized once shown: a window first shown is brought inside the screen.
        window.resize(windowSize);
        QTRY_COMPARE(window.size(), windowSize);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QVERIFY(screen);
        const auto barOf = [](QWidget *shown) {
            auto *page = shown->findChild<QScrollArea *>();
            return page ? page->verticalScrollBar() : nullptr;
        };

        QPointer<QWidget> trash;
        if (fromRow) {
            // The user's window: the focus in it is the application's.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTRY_VERIFY(screen->keysSection()->rows().size() == 2);
            trash = screen->keysSection()->rows().first()->deleteButton();
            QTRY_VERIFY([&] {
                testing::scrollIntoView(screen->keysSection());
                return testing::reachable(trash);
            }());
        } else {
            screen->select(main.id);
            QTRY_VERIFY(screen->detailsSection());
            QTRY_VERIFY([&screen] {
                testing::scrollIntoView(screen->detailsSection()->deleteButton());
                return testing::reachable(screen->detailsSection()->deleteButton());
            }());
        }
        const int scrolled = barOf(screen)->value();
        QVERIFY(scrolled > 0);
        // The keys' list where the user sees it; a notice may come above it.
        const auto listAt = [](AppStoreConnectSettingsView_MultiKey_Redesigned *shown) {
            auto *page = shown->findChild<QScrollArea *>();
            return shown->keysSection()->mapTo(page->viewport(), QPoint(0, 0)).y();
        };
        const int listBefore = listAt(screen);
        if (checkAnswer != 200)
            server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/appCategories"), checkAnswer, 1);
        if (fromRow) {
            // The pointer clicks the trash and rests there.
            const QPoint at = trash->rect().center();
            QCursor::setPos(trash->mapToGlobal(at));
            QTest::mouseMove(trash, at);
            QTest::mouseClick(trash, Qt::LeftButton, {}, at);
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = window.findChild<QMessageBox *>(QStringLiteral("removeKeyDialog"))) && box->isVisible());
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                    QTest::keyClick(button, Qt::Key_Space);
            }
            // The question gone, its window is the active one again.
            QTRY_VERIFY(!window.findChild<QMessageBox *>(QStringLiteral("removeKeyDialog")));
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        } else {
            removeSelectedKey(window, *screen, main.id);
        }
        // The list stays where it was while the page built anew settles,
        // also when the window lays it out anew at another width meanwhile
        // (as a magnified screen's window does, the page first laid out in a
        // size of its own): the focus on the next key's row holds nothing.
        QList<int> listSeen;
        bool resized = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &window, [&] {
            AppStoreConnectSettingsView_MultiKey_Redesigned *shown = shownScreen(window);
            if (!shown || shown == screen || !shown->isVisible())
                return;
            if (fromRow && !resized && shown->isAncestorOf(QApplication::focusWidget())) {
                resized = true;
                window.resize(windowSize + QSize(60, 0));
            }
            if (resized && (listSeen.isEmpty() || listSeen.last() != listAt(shown)))
                listSeen.append(listAt(shown));
        });
        watch.start(1);
        QTRY_COMPARE_WITH_TIMEOUT(settings.activeProfileId(), backup.id, 10000);
        QTRY_VERIFY(shownScreen(window) && shownScreen(window) != screen);
        // The page it lands on tells which key took over, in sight.
        QTRY_VERIFY2(shownScreen(window)->noticeText().startsWith(QStringLiteral("\"Backup\" is now the active key.")),
                     qPrintable(shownScreen(window)->noticeText()));
        QTRY_COMPARE_WITH_TIMEOUT(app.appListStatus()->phase(), AppListStatus::Phase::loaded, 10000);
        QScrollBar *bar = barOf(shownScreen(window));
        QVERIFY(bar);
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(listAt(shownScreen(window)), listBefore);
        QVERIFY(bar->value() > 0);
        if (fromRow) {
            QVERIFY(resized);
            // Once the page has settled at its new width, the list is still there.
            const testing::IdleOutcome settled = testing::waitUntilIdle(shownScreen(window));
            QVERIFY2(settled.idle, qPrintable(settled.report));
            QCOMPARE(listAt(shownScreen(window)), listBefore);
            QVERIFY2(std::all_of(listSeen.cbegin(), listSeen.cend(), [&](int y) { return y == listBefore; }),
                     qPrintable(QStringLiteral("the list at %1, was at %2")
                                    .arg([&] {
                                        QStringList seen;
                                        for (int y : listSeen)
                                            seen << QString::number(y);
                                        return seen.join(QStringLiteral(", "));
                                    }())
                                    .arg(listBefore)));
        }
        QWidget *notice = shownScreen(window)->findChild<QWidget *>(QStringLiteral("noticeBanner"));
        QVERIFY(notice);
        QWidget *viewport = shownScreen(window)->findChild<QScrollArea *>()->viewport();
        QTRY_VERIFY2(viewport->rect().contains(QRect(notice->mapTo(viewport, QPoint(0, 0)), notice->size())),
                     qPrintable(QStringLiteral("the notice at %1..%2 of %3")
                                    .arg(notice->mapTo(viewport, QPoint(0, 0)).y())
                                    .arg(notice->mapTo(viewport, QPoint(0, notice->height())).y())
                                    .arg(viewport->height())));
    }

    // The key settings chosen in the sidebar, with the sidebar scrolled down
    // to their row in a short window: a change of the active key rebuilds the
    // main view for the new connection, and the sidebar comes back with the
    // same row chosen, scrolled where it was, the key page beside it.
    void aChangeOfTheActiveKeyKeepsTheSidebarRow_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("the active key removed") << true;
        QTest::newRow("another key activated") << false;
    }
    void aChangeOfTheActiveKeyKeepsTheSidebarRow()
    {
        QFETCH(bool, remove);
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        main.markValidated(true);
        const APIKeyProfile backup = APIKeyProfile::create(QStringLiteral("Backup"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, backup}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        // Short enough that the sidebar scrolls.
        window.setMinimumSize(0, 0);
        window.resize(800, 480);
        QTRY_COMPARE(window.height(), 480);
        QVERIFY(loaded.wait(10000));
        QTRY_VERIFY(window.mainView());
        const auto sidebarBar = [&window] {
            auto *scroll = window.mainView() ? window.mainView()->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"))
                                             : nullptr;
            return scroll ? scroll->verticalScrollBar() : nullptr;
        };
        const auto keysRow = [&window] {
            auto *sidebar = window.mainView() ? window.mainView()->findChild<SidebarView *>() : nullptr;
            return sidebar ? sidebar->row(SidebarItem::appStoreConnect) : nullptr;
        };
        QTRY_VERIFY(sidebarBar() && sidebarBar()->maximum() > 0);
        QTRY_VERIFY([&] {
            testing::scrollIntoView(keysRow());
            return testing::reachable(keysRow());
        }());
        const int scrolled = sidebarBar()->value();
        QVERIFY(scrolled > 0);
        QVERIFY(testing::clickWhenReachable(keysRow()));
        QTRY_VERIFY(shownScreen(window));
        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QPointer<TessaroView> before = window.mainView();

        const qsizetype loadsBefore = loaded.size();
        if (remove) {
            screen->select(main.id);
            QTRY_VERIFY(screen->detailsSection());
            QTRY_VERIFY([&screen] {
                testing::scrollIntoView(screen->detailsSection()->deleteButton());
                return testing::reachable(screen->detailsSection()->deleteButton());
            }());
            removeSelectedKey(window, *screen, main.id);
        } else {
            screen->select(backup.id);
            QTRY_VERIFY(screen->detailsSection());
            QTRY_VERIFY([&screen] {
                testing::scrollIntoView(screen->detailsSection()->activateButton());
                return testing::reachable(screen->detailsSection()->activateButton());
            }());
            QVERIFY(testing::clickWhenReachable(screen->detailsSection()->activateButton()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(settings.activeProfileId(), backup.id, 10000);
        QTRY_VERIFY(!before);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() > loadsBefore, 10000);
        QTRY_VERIFY(shownScreen(window) && shownScreen(window) != screen);
        QTRY_VERIFY(keysRow() && keysRow()->isSelected());
        QCOMPARE(app.appState()->selectedSidebarItem(), std::optional(SidebarItem::appStoreConnect));
        for (SidebarRow *row : window.mainView()->findChild<SidebarView *>()->rows())
            QCOMPARE(row->isSelected(), row == keysRow());
        // Scrolled down as far as it was, or further where the rows above
        // take more room now, so that the chosen row is wholly in sight.
        const auto rowInSight = [&] {
            QWidget *viewport = window.mainView()->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"))->viewport();
            const QRect at(keysRow()->mapTo(viewport, QPoint(0, 0)), keysRow()->size());
            return viewport->rect().contains(at) && testing::reachable(keysRow());
        };
        const auto where = [&] {
            return QStringLiteral("scrolled %1 of %2 (%3 before); the row at %4, %5 high")
                .arg(sidebarBar()->value())
                .arg(sidebarBar()->maximum())
                .arg(scrolled)
                .arg(keysRow()->y())
                .arg(keysRow()->height());
        };
        QTRY_VERIFY2(sidebarBar()->value() >= std::min(scrolled, sidebarBar()->maximum()) && rowInSight(),
                     qPrintable(where()));

        // Once there, the sidebar is the user's again. In a window so short
        // that a row lies out of sight, Tab (here back) to it scrolls to it,
        // and a relayout after that leaves the sidebar where Tab took it.
        const QSize shortWindow(800, 320);
        window.resize(shortWindow);
        QTRY_COMPARE(window.size(), shortWindow);
        QVERIFY(testing::runQueuedWork());
        const auto inSight = [&](const QWidget *row) {
            QWidget *viewport = window.mainView()->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"))->viewport();
            return viewport->rect().contains(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()));
        };
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A window whose focus went with the page it showed takes the first
        // Tab itself, as the keyboard user's first press reaches it.
        if (!QApplication::focusWidget())
            QTest::keyClick(&window, Qt::Key_Tab);
        // A row out of sight that the keys must still go to: the window gives
        // its focus back to the row it had, where the sidebar left it, and
        // Tab to a row already focused moves nothing.
        SidebarRow *unseen = nullptr;
        for (SidebarRow *row : window.mainView()->sidebar()->rows())
            if (!unseen && !inSight(row) && row != QApplication::focusWidget())
                unseen = row;
        QVERIFY2(unseen, qPrintable(where()));
        QVERIFY(testing::tabTo(unseen, Qt::Key_Backtab));
        QTRY_VERIFY(inSight(unseen));
        // From there on the sidebar moves only as far as its new range makes it.
        int byFocus = sidebarBar()->value();
        for (const QSize size : {QSize(820, 340), shortWindow}) {
            window.resize(size);
            QTRY_COMPARE(window.size(), size);
            QVERIFY(testing::runQueuedWork());
            byFocus = std::min(byFocus, sidebarBar()->maximum());
            QVERIFY2(sidebarBar()->value() == byFocus,
                     qPrintable(QStringLiteral("at %1x%2, %3 wanted: ").arg(size.width()).arg(size.height()).arg(byFocus) +
                                where()));
        }
    }

    // A key the service refuses, activated with the page scrolled down: it
    // does not become active, the page says why where it was pressed, and a
    // later change of the active key made elsewhere shows the page rebuilt
    // for it from its top, not where the refused activation was pressed.
    void aRefusedActivationLeavesNoPlaceForALaterChange()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        const fakes::TestKeyPair revoked = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        main.markValidated(true);
        const APIKeyProfile old = APIKeyProfile::create(QStringLiteral("Old"), kKeyID, kIssuer,
                                                        QString::fromUtf8(revoked.privateKeyPem), false);
        const APIKeyProfile spare = APIKeyProfile::create(QStringLiteral("Spare"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, old, spare}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1100, 700);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QVERIFY(screen);
        const auto barOf = [](QWidget *shown) {
            auto *page = shown->findChild<QScrollArea *>();
            return page ? page->verticalScrollBar() : nullptr;
        };

        screen->select(old.id);
        QTRY_VERIFY(screen->detailsSection());
        QTRY_VERIFY([&screen] {
            testing::scrollIntoView(screen->detailsSection()->activateButton());
            return testing::reachable(screen->detailsSection()->activateButton());
        }());
        QVERIFY(barOf(screen)->value() > 0);
        QVERIFY(testing::clickWhenReachable(screen->detailsSection()->activateButton()));
        QTRY_COMPARE_WITH_TIMEOUT(screen->detailsSection()->infoRows().first()->shownText(),
                                  QStringLiteral("Not active, refused by App Store Connect"), 10000);
        QVERIFY(screen);
        QCOMPARE(settings.activeProfileId(), main.id);
        QVERIFY2(!screen->detailsSection()->checkErrorText().isEmpty(), "the refusal was not told on the page");

        // Made active from elsewhere (the welcome, another window).
        const qsizetype loadsBefore = loaded.size();
        testing::waitFor(settings.setActiveAPIKeyProfile(spare.id));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() > loadsBefore, 10000);
        QTRY_VERIFY(shownScreen(window) && shownScreen(window) != screen);
        QScrollBar *bar = barOf(shownScreen(window));
        QVERIFY(bar);
        QTRY_VERIFY(bar->maximum() > 0);
        auto *painted = new PaintSeen(shownScreen(window)->findChild<QScrollArea *>()->widget());
        QTRY_VERIFY(painted->seen);
        QCOMPARE(bar->value(), 0);
    }

    // Every other key refused: none is active, and the welcome lists the
    // stored keys with what happened, so one can be made active again.
    void keysLeftWithNoneActiveCanBeActivatedFromTheWelcome()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        const fakes::TestKeyPair revoked = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        LateSecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        const QString revokedPem = QString::fromUtf8(revoked.privateKeyPem);
        const APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        const APIKeyProfile old = APIKeyProfile::create(QStringLiteral("Old"), kKeyID, kIssuer, revokedPem, false);
        const APIKeyProfile older =
            APIKeyProfile::create(QStringLiteral("Older"), kKeyID, kIssuer, revokedPem + u'\n', false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, old, older}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        AppStoreConnectSettingsView_MultiKey_Redesigned *screen = shownScreen(window);
        QVERIFY(screen);

        removeSelectedKey(window, *screen, main.id);
        QTRY_COMPARE_WITH_TIMEOUT(settings.apiKeyProfiles().size(), 2, 10000);
        QCOMPARE(app.appStatus().kind(), AppConnectionStatus::Kind::unauthenticated);
        StoredKeysPanel *panel = window.findChild<StoredKeysPanel *>();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QTRY_VERIFY2(panel->noticeText().contains(QStringLiteral("no key is active")), qPrintable(panel->noticeText()));
        QPushButton *use = panel->useButton(old.id);
        QVERIFY(use);
        QSignalSpy mirrored(&settings, &UserSettings::legacyCredentialsChanged);
        QVERIFY(testing::clickWhenReachable(use));
        QTRY_COMPARE(settings.activeProfileId(), old.id);
        QTRY_COMPARE(app.appStatus().kind(), AppConnectionStatus::Kind::authenticated);
        QTRY_VERIFY(shownScreen(window));
        // The activation ends with the single-key copy of the chosen key.
        QTRY_VERIFY(!mirrored.isEmpty());
        QCOMPARE(settings.apiKey(), std::optional(revokedPem));
    }

    // What a failing reply says about the key is the same whichever request
    // got it: the card after the app list failed and after Verify agree.
    void theCardSaysTheSameAfterALoadAndAfterVerify_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("headline");
        const QString refused = QStringLiteral("App Store Connect Refused the Active Key");
        const QString unjudged = QStringLiteral("App Store Connect Could Not Check the Active Key");
        QTest::newRow("401") << 401 << refused;
        QTest::newRow("403") << 403 << refused;
        // The apps loaded, but no check of the key has passed yet.
        QTest::newRow("400") << 400 << QStringLiteral("Connected, Not Verified Yet");
        QTest::newRow("429") << 429 << unjudged;
        QTest::newRow("500") << 500 << unjudged;
        QTest::newRow("503") << 503 << unjudged;
    }
    void theCardSaysTheSameAfterALoadAndAfterVerify()
    {
        QFETCH(int, status);
        QFETCH(QString, headline);
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/apps"), status);
        LateSecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const APIKeyProfile main =
            APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, QString::fromUtf8(key.privateKeyPem), true);
        testing::waitFor(settings.saveAPIKeyProfiles({main}));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        QTRY_VERIFY(shownScreen(window));
        QTRY_COMPARE(shownScreen(window)->connectionStatus()->headline(), headline);

        // The same key checked again by hand, getting the same reply; a card
        // that says Connected offers no check.
        if (shownScreen(window)->connectionStatus()->isConnected())
            return;
        const qsizetype before = server.requests().size();
        server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/appCategories"), status);
        PillButton *verify = shownScreen(window)->connectionStatus()->verifyButton();
        QVERIFY(verify);
        QVERIFY(testing::clickWhenReachable(verify));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > before, 10000);
        // The card is rebuilt once the check ends.
        QTRY_VERIFY_WITH_TIMEOUT(shownScreen(window)->connectionStatus()->verifyButton() &&
                                     !shownScreen(window)->connectionStatus()->verifyButton()->isBusy(),
                                 10000);
        QTRY_COMPARE(shownScreen(window)->connectionStatus()->headline(), headline);
        QVERIFY(!shownScreen(window)->connectionStatus()->isConnected());
    }

    // Verify on the card of a refused key: the press is seen (the button is
    // busy a while, however fast the check), and when the check passes but
    // the apps are refused again with the same key, the card says both, with
    // the new times, rather than what it said before the press.
    void aCheckThatPassesBeforeARefusedLoadIsToldWithIt()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        // The first load and the one after the check.
        server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/apps"), 401, 2);
        LateSecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const APIKeyProfile main =
            APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, QString::fromUtf8(key.privateKeyPem), true);
        testing::waitFor(settings.saveAPIKeyProfiles({main}));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        // Passes at once: nothing but the screen makes the press visible.
        ScriptedKeyChecker checker;
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        app.handleAppear();
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(app.appListStatus()->phase(), AppListStatus::Phase::failed, 10000);
        QTRY_VERIFY(shownScreen(window));
        QTRY_COMPARE(shownScreen(window)->connectionStatus()->headline(),
                     QStringLiteral("App Store Connect Refused the Active Key"));
        const QString before = shownScreen(window)->connectionStatus()->reasonText();

        const qsizetype loads = server.requests().size();
        QVERIFY(testing::clickWhenReachable(shownScreen(window)->connectionStatus()->verifyButton()));
        QTRY_VERIFY(shownScreen(window)->connectionStatus()->verifyButton() &&
                    shownScreen(window)->connectionStatus()->verifyButton()->isBusy());
        QCOMPARE(checker.calls.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > loads, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownScreen(window)->connectionStatus()->headline(),
                                  QStringLiteral("App Store Connect Refused Loading the Apps"), 10000);
        ConnectionStatusSection *status = shownScreen(window)->connectionStatus();
        QVERIFY2(status->reasonText().contains(QStringLiteral("\"Main\" passed its check")),
                 qPrintable(status->reasonText()));
        QVERIFY(status->reasonText() != before);
        QVERIFY2(!status->checkFailureText().isEmpty() || status->verifyButton()->isBusy(),
                 "the refusal's reason is told once the check is over");
        QTRY_VERIFY(!shownScreen(window)->connectionStatus()->verifyButton()->isBusy());
        QVERIFY(!shownScreen(window)->connectionStatus()->checkFailureText().isEmpty());
    }

    // A key that passed its check yesterday, while the service is out today:
    // the card does not say Connected, and a check that passes later does.
    void anOutageIsNotShownAsConnected()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/apps"), 503, 10);
        LateSecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        APIKeyProfile main =
            APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, QString::fromUtf8(key.privateKeyPem), true);
        main.isValid = true;
        main.lastValidated = QDateTime::currentDateTimeUtc().addDays(-1);
        testing::waitFor(settings.saveAPIKeyProfiles({main}));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        app.handleAppear();
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(app.appListStatus()->phase(), AppListStatus::Phase::failed, 10000);
        AppStoreConnectSettingsView_MultiKey_Redesigned *screen = nullptr;
        QTRY_VERIFY((screen = shownScreen(window)));
        QTRY_VERIFY(!screen->connectionStatus()->isConnected());
        ConnectionStatusSection *status = screen->connectionStatus();
        QCOMPARE(status->headline(), QStringLiteral("App Store Connect Could Not Check the Active Key"));
        QVERIFY2(status->reasonText().contains(QStringLiteral("unavailable")), qPrintable(status->reasonText()));

        PillButton *verify = status->verifyButton();
        QVERIFY(verify);
        QVERIFY(testing::clickWhenReachable(verify));
        QTRY_VERIFY_WITH_TIMEOUT(shownScreen(window)->connectionStatus()->isConnected(), 10000);
        QTRY_VERIFY(settings.apiKeyProfiles().first().lastValidated > main.lastValidated);
    }

    // A key removed from its row, by keys or by clicks, over a keychain that
    // answers late: the focus stays in the list, on the row of the key that
    // came below it (the row, never its remove button, however the removed
    // one's was pressed), also on the page built anew when the active key was
    // removed;
    // with the ring only when the keyboard brought it there.
    void removingAKeyLeavesTheFocusOnTheNextKeysRow_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<bool>("active");
        for (const bool byKeys : {true, false})
            for (const bool active : {true, false})
                QTest::addRow("%s, %s", byKeys ? "by keys" : "by clicks", active ? "the active key" : "another key")
                    << byKeys << active;
    }
    void removingAKeyLeavesTheFocusOnTheNextKeysRow()
    {
        QFETCH(bool, byKeys);
        QFETCH(bool, active);
        FocusRings::install();
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        LateSecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        main.markValidated(true);
        const APIKeyProfile backup = APIKeyProfile::create(QStringLiteral("Backup"), kKeyID, kIssuer, pem, false);
        const APIKeyProfile spare = APIKeyProfile::create(QStringLiteral("Spare"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, backup, spare}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        TessaroApp app(settings, factories);
        AscKeyChecker checker(server.baseUrl());
        app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
        RootWindow window(
            app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({&settings, &checker, &secrets}));
        window.resize(1300, 900);
        QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
        app.handleAppear();
        window.show();
        QVERIFY(loaded.wait(10000));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
        QVERIFY(screen);
        const QUuid removed = active ? main.id : backup.id;
        QList<QUuid> listed;
        for (const APIKeyRow *row : screen->keysSection()->rows())
            listed.append(row->key().id);
        QCOMPARE(listed.size(), 3);
        const QUuid next = listed.value(listed.indexOf(removed) + 1, listed.value(listed.indexOf(removed) - 1));
        APIKeyRow *row = nullptr;
        for (APIKeyRow *each : screen->keysSection()->rows())
            if (each->key().id == removed)
                row = each;
        QVERIFY(row);

        if (byKeys) {
            QVERIFY(testing::clickWhenReachable(window.mainView()->sidebar()->row(SidebarItem::appStoreConnect)));
            QVERIFY(testing::tabTo(row->deleteButton()));
            QTest::keyClick(row->deleteButton(), Qt::Key_Space);
        } else {
            testing::scrollIntoView(row->deleteButton());
            QVERIFY(testing::clickWhenReachable(row->deleteButton()));
        }
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = window.findChild<QMessageBox *>(QStringLiteral("removeKeyDialog"))) && box->isVisible());
        QAbstractButton *remove = nullptr;
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                remove = button;
        QVERIFY(remove);
        if (byKeys) {
            QTRY_VERIFY(box->isActiveWindow());
            QVERIFY(testing::tabTo(remove));
            QTest::keyClick(remove, Qt::Key_Space);
        } else {
            QVERIFY(testing::clickWhenReachable(remove));
        }
        const QPointer<QMessageBox> question(box);
        QTRY_VERIFY(!question || !question->isVisible());
        // The window the question closed over is active again, as a window
        // manager makes it.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE_WITH_TIMEOUT(settings.apiKeyProfiles().size(), 2, 10000);
        if (active)
            QTRY_VERIFY_WITH_TIMEOUT(shownScreen(window) && shownScreen(window) != screen, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(app.appListStatus()->phase(), AppListStatus::Phase::loaded, 10000);
        const auto nextRowControl = [&]() -> QWidget * {
            AppStoreConnectSettingsView_MultiKey_Redesigned *shown = shownScreen(window);
            if (!shown)
                return nullptr;
            for (APIKeyRow *each : shown->keysSection()->rows())
                if (each->key().id == next)
                    return each;
            return nullptr;
        };
        const auto describe = [](const QWidget *widget) {
            return widget ? QStringLiteral("%1 \"%2\" in %3")
                                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName(),
                                     widget->parentWidget() ? widget->parentWidget()->accessibleName() : QString())
                          : QStringLiteral("nothing");
        };
        QTRY_VERIFY2(nextRowControl() && QApplication::focusWidget() == nextRowControl(),
                     qPrintable(describe(QApplication::focusWidget()) + QStringLiteral("; window's: ") +
                                describe(window.focusWidget()) + QStringLiteral("; active: ") +
                                describe(QApplication::activeWindow())));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QApplication::focusWidget(), nextRowControl());
        QCOMPARE(FocusRings::ringedWidget(), byKeys ? nextRowControl() : nullptr);
    }

    // The active key removed over a keychain that answers late, and the user
    // clicks the sidebar's row before it has: the page built anew for the
    // next key does not take the focus from where the user put it.
    void aFocusMovedDuringARemovalStaysWhereTheUserPutIt()
    {
        const fakes::TestKeyPair key = fakes::generateEcKey();
        fakes::FakeAscServer server({kIssuer, kKeyID, key.publicKeyPem});
        QVERIFY(server.start());
        put(server);
        LateSecretStore secrets(std::chrono::milliseconds(400));
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pem = QString::fromUtf8(key.privateKeyPem);
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), kKeyID, kIssuer, pem, true);
        main.markValidated(true);
        const APIKeyProfile backup = APIKeyProfile::create(QStringLiteral("Backup"), kKeyID, kIssuer, pem, false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, backup}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));

        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server.baseUrl();
        {
            TessaroApp app(settings, factories);
            AscKeyChecker checker(server.baseUrl());
            app.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
            RootWindow window(
                app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
                ScreenFactory({&settings, &checker, &secrets}));
            window.resize(1300, 900);
            QSignalSpy loaded(&app, &TessaroApp::appsLoadFinished);
            app.handleAppear();
            window.show();
            QVERIFY(loaded.wait(10000));
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> screen = shownScreen(window);
            QVERIFY(screen);
            APIKeyRow *row = nullptr;
            for (APIKeyRow *each : screen->keysSection()->rows())
                if (each->key().id == main.id)
                    row = each;
            QVERIFY(row);
            testing::scrollIntoView(row->deleteButton());
            QVERIFY(testing::clickWhenReachable(row->deleteButton()));
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = window.findChild<QMessageBox *>(QStringLiteral("removeKeyDialog"))) && box->isVisible());
            // The keychain answers the removal only once the user has moved on.
            secrets.hold();
            for (QAbstractButton *button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                    QVERIFY(testing::clickWhenReachable(button));
            const QPointer<QMessageBox> question(box);
            QTRY_VERIFY(!question || !question->isVisible());
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Before the keychain has answered.
            QTRY_VERIFY(secrets.heldAnswers() >= 1);
            QCOMPARE(settings.activeProfileId(), main.id);
            const auto keysRow = [&window] {
                return window.mainView() ? window.mainView()->sidebar()->row(SidebarItem::appStoreConnect) : nullptr;
            };
            QVERIFY(testing::clickWhenReachable(keysRow()));
            QTRY_VERIFY(QApplication::focusWidget() == keysRow());
            QCOMPARE(settings.activeProfileId(), main.id);
            secrets.release();
            QTRY_COMPARE_WITH_TIMEOUT(settings.activeProfileId(), backup.id, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(shownScreen(window) && shownScreen(window) != screen, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(app.appListStatus()->phase(), AppListStatus::Phase::loaded, 10000);
            QVERIFY(testing::runQueuedWork());
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(!focused || !shownScreen(window)->isAncestorOf(focused),
                     qPrintable(
                         QStringLiteral("focus on %1 \"%2\"")
                             .arg(QString::fromLatin1(focused->metaObject()->className()), focused->accessibleName())));
        }
        // What the window and the application write as they go is answered
        // late too, and has to find the keychain still there.
        QVERIFY(testing::runQueuedWork());
        QTRY_COMPARE_WITH_TIMEOUT(secrets.unanswered(), 0, 10000);
    }
};

QTEST_MAIN(TstKeySettingsInShell)
#include "tst_key_settings_in_shell.moc"
