#include "api_key_checker.h"
#include "app_connection_status.h"
#include "app_info_header.h"
#include "app_list_status.h"
#include "app_selection_card.h"
#include "app_selector_card.h"
#include "app_selector_sheet.h"
#include "application_service.h"
#include "application_state.h"
#include "asc_request_provider.h"
#include "console.h"
#include "default_app_release_service.h"
#include "default_application_service.h"
#include "event_turns.h"
#include "detail_content_view.h"
#include "fake_asc_server.h"
#include "feature_placeholder_page.h"
#include "first_window.h"
#include "log_capture.h"
#include "memory_secret_store.h"
#include "network_request_executor.h"
#include "root_window.h"
#include "shell_status_badge.h"
#include "sidebar_view.h"
#include "tessaro_app.h"
#include "tessaro_view.h"
#include "test_keys.h"
#include "user_settings.h"
#include "version_selector.h"
#include "wait_for.h"
#include "welcome_view.h"
#include "welcome_view_model.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QHelpEvent>
#include <QToolTip>
#include <QToolButton>
#include <QWidgetAction>

#include <QCoroTimer>

using namespace tessaro;

namespace {

const QString kIssuer = QStringLiteral("57246542-96fe-1a63-e053-0824d011072a");
const QString kKeyId = QStringLiteral("KEY1234567");

// Holds every request back for a while before the live executor sends it,
// so one connection's load can be made to finish after a later one's.
class DelayingExecutor final : public RequestExecutor {
public:
    explicit DelayingExecutor(std::chrono::milliseconds delay)
        : m_delay(delay)
    {
    }
    QCoro::Task<HttpResponse> perform(HttpRequest request) override
    {
        if (m_delay.count() > 0)
            co_await QCoro::sleepFor(m_delay);
        co_return co_await m_inner->perform(std::move(request));
    }

private:
    std::chrono::milliseconds m_delay;
    std::shared_ptr<NetworkRequestExecutor> m_inner = std::make_shared<NetworkRequestExecutor>();
};

// A keychain that answers each read only after a while, as the live one does
// over D-Bus.
class SlowSecretStore final : public SecretStore {
public:
    MemorySecretStore inner;
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_return co_await inner.read(std::move(account));
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        return inner.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override { return inner.remove(std::move(account)); }
};

// A keychain that answers late and refuses to hand out the key list, as a
// locked one does.
class LockedProfilesStore final : public SecretStore {
public:
    MemorySecretStore inner;
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        if (account == QLatin1String("APIKeyProfiles"))
            throw SecretStoreError(SecretStoreError::Operation::Read, account, QStringLiteral("the keychain is locked"));
        co_return co_await inner.read(std::move(account));
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        return inner.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override { return inner.remove(std::move(account)); }
};

// What a window shows when it is first shown.
class FirstShowWatcher final : public QObject {
public:
    FirstShowWatcher(RootWindow &window, const UserSettings &settings)
        : m_window(window)
        , m_settings(settings)
    {
        window.installEventFilter(this);
    }
    std::optional<RootWindow::Page> page;
    bool profilesWereRead = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !page) {
            page = m_window.page();
            profilesWereRead = m_settings.hasLoadedProfiles();
        }
        return false;
    }

private:
    RootWindow &m_window;
    const UserSettings &m_settings;
};

class AcceptingChecker final : public APIKeyChecker {
public:
    QCoro::Task<void> check(KeyCredentials) override { co_return; }
};

APIKeyProfile profile(const QString &name, const QString &key, bool active, const QString &keyId = kKeyId)
{
    return APIKeyProfile::create(name, keyId, kIssuer, key, active);
}

QString pem(const QString &body)
{
    return QStringLiteral("-----BEGIN PRIVATE KEY-----\r\n    ") + body.left(40) + QStringLiteral("\r\n  \t") +
           body.mid(40) + QStringLiteral("\r\n-----END PRIVATE KEY-----\r\n");
}

// The fake service with one account of three apps, and the factories that
// point the shell at it.
struct Account {
    fakes::TestKeyPair key = fakes::generateEcKey();
    std::unique_ptr<fakes::FakeAscServer> server;
    QList<std::chrono::milliseconds> executorDelays; // one per connection, in order; then none

    bool start()
    {
        server = std::make_unique<fakes::FakeAscServer>(
            fakes::FakeAscServer::Credentials{kIssuer, kKeyId, key.publicKeyPem});
        return server->start();
    }

    void putApp(const QString &id, const QString &name, const QString &bundleId, const QStringList &versions)
    {
        server->put(QStringLiteral("apps"), id,
                    QJsonObject{{QStringLiteral("name"), name},
                                {QStringLiteral("bundleId"), bundleId},
                                {QStringLiteral("sku"), QStringLiteral("SKU-") + id},
                                {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}});
        int n = 0;
        for (const QString &version : versions) {
            ++n;
            server->put(
                QStringLiteral("appStoreVersions"), QStringLiteral("%1-v%2").arg(id).arg(n),
                QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                            {QStringLiteral("versionString"), version},
                            {QStringLiteral("appVersionState"),
                             n == 1 ? QStringLiteral("PREPARE_FOR_SUBMISSION") : QStringLiteral("READY_FOR_SALE")}},
                QJsonObject{{QStringLiteral("app"), fakes::FakeAscServer::toOne(QStringLiteral("apps"), id)}});
        }
    }

    void seedThreeApps()
    {
        putApp(QStringLiteral("a1"), QStringLiteral("Alpine Weather"), QStringLiteral("com.example.alpine"),
               {QStringLiteral("2.0"), QStringLiteral("1.9")});
        putApp(QStringLiteral("a2"), QStringLiteral("Brook Notes"), QStringLiteral("com.example.brook"),
               {QStringLiteral("3.1")});
        putApp(QStringLiteral("a3"), QStringLiteral("Cedar Budget"), QStringLiteral("com.example.cedar"),
               {QStringLiteral("1.0")});
    }

    ConnectionFactories factories()
    {
        ConnectionFactories f;
        f.baseUrl = server->baseUrl();
        f.makeExecutor = [this]() -> std::shared_ptr<RequestExecutor> {
            const auto delay = executorDelays.isEmpty() ? std::chrono::milliseconds(0) : executorDelays.takeFirst();
            return std::make_shared<DelayingExecutor>(delay);
        };
        f.makeApplicationService = [](std::shared_ptr<AscRequestProvider> provider) {
            return std::make_shared<DefaultApplicationService>(std::move(provider));
        };
        f.makeReleaseService = [](std::shared_ptr<AscRequestProvider> provider) {
            return std::make_shared<DefaultAppReleaseService>(std::move(provider));
        };
        return f;
    }
};

bool waitForLoad(TessaroApp &app)
{
    QSignalSpy finished(&app, &TessaroApp::appsLoadFinished);
    return finished.wait(10000);
}

} // namespace

class TstConnectionBootstrap : public QObject {
    Q_OBJECT

    Account m_account;

private slots:
    void initTestCase() { QVERIFY(m_account.start()); }

    void init()
    {
        m_account.server->clearStore();
        m_account.server->clearRequests();
        m_account.executorDelays.clear();
    }

    void connectionStatus_data()
    {
        QTest::addColumn<QList<APIKeyProfile>>("profiles");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("logLines");
        const QString key = m_account.key.privateKeyBase64();
        const int authenticated = int(AppConnectionStatus::Kind::authenticated);
        const int unauthenticated = int(AppConnectionStatus::Kind::unauthenticated);

        QTest::newRow("no profiles") << QList<APIKeyProfile>{} << unauthenticated
                                     << QStringList{"No profile available, profiles count: 0",
                                                    "Profile not configured or missing, returning unauthenticated"};
        QTest::newRow("one complete, not active: used")
            << QList<APIKeyProfile>{profile("Solo", key, false)} << authenticated
            << QStringList{"No active profile, using single profile: Solo",
                           "Successfully created API provider for profile: Solo"};
        QTest::newRow("two, none active") << QList<APIKeyProfile>{profile("A", key, false), profile("B", key, false)}
                                          << unauthenticated << QStringList{"No profile available, profiles count: 2"};
        QTest::newRow("active one wins over the first")
            << QList<APIKeyProfile>{profile("A", key, false), profile("B", key, true)} << authenticated
            << QStringList{"Using active profile: B"};
        QTest::newRow("key ID of blanks")
            << QList<APIKeyProfile>{profile("Blank", key, true, "   ")} << unauthenticated
            << QStringList{"Profile not configured or missing, returning unauthenticated"};
        QTest::newRow("PEM with markers, CRLF and indentation")
            << QList<APIKeyProfile>{profile("Pem", pem(key), true)} << authenticated
            << QStringList{"Successfully created API provider for profile: Pem"};
        QTest::newRow("never validated is still used")
            << QList<APIKeyProfile>{profile("Fresh", key, true)} << authenticated
            << QStringList{"Profile 'Fresh' validation status: isValid=false, lastValidated=never"};
        QTest::newRow("key that does not decode")
            << QList<APIKeyProfile>{profile("Broken", "not*base64", true)} << int(AppConnectionStatus::Kind::invalid)
            << QStringList{"Creating API configuration for profile: Broken"};
    }
    void connectionStatus()
    {
        QFETCH(QList<APIKeyProfile>, profiles);
        QFETCH(int, kind);
        QFETCH(QStringList, logLines);
        LogCapture log;
        const AppConnectionStatus status = TessaroApp::evaluateConnectionStatus(profiles, m_account.factories());
        QCOMPARE(int(status.kind()), kind);
        QCOMPARE(bool(status.provider()), kind == int(AppConnectionStatus::Kind::authenticated));
        for (const QString &line : logLines)
            QVERIFY2(log.contains(line), qPrintable(line + "\n  in: " + log.messages().join("\n  ")));
        if (status.kind() == AppConnectionStatus::Kind::invalid) {
            QVERIFY(!status.errorDescription().isEmpty());
            QVERIFY(std::any_of(log.messages().cbegin(), log.messages().cend(), [](const QString &m) {
                return m.startsWith(QStringLiteral("Failed to create API provider for profile Broken: "));
            }));
        }
    }

    void statusEquality()
    {
        QVERIFY(AppConnectionStatus::unauthenticated() == AppConnectionStatus::unauthenticated());
        QVERIFY(AppConnectionStatus::invalid("x") == AppConnectionStatus::invalid("x"));
        QVERIFY(!(AppConnectionStatus::invalid("x") == AppConnectionStatus::invalid("y")));
        const auto authenticated = AppConnectionStatus::authenticated(nullptr);
        QVERIFY(!(authenticated == authenticated));
        QVERIFY(!(AppConnectionStatus::unauthenticated() == AppConnectionStatus::invalid("")));
    }

    // The application builds its window while the keychain read is in flight;
    // the first thing shown must still follow from the stored keys.
    void firstWindowFollowsTheKeysReadWhileItWasBuilt_data()
    {
        QTest::addColumn<bool>("keyStored");
        QTest::addColumn<RootWindow::Page>("expected");
        QTest::newRow("new user") << false << RootWindow::Page::welcome;
        QTest::newRow("returning user") << true << RootWindow::Page::main;
    }

    void firstWindowFollowsTheKeysReadWhileItWasBuilt()
    {
        QFETCH(bool, keyStored);
        QFETCH(RootWindow::Page, expected);
        m_account.seedThreeApps();
        SlowSecretStore secrets;
        if (keyStored) {
            UserSettings earlier(secrets.inner);
            testing::waitFor(earlier.load());
            testing::waitFor(earlier.saveAPIKeyProfiles({profile("Main", m_account.key.privateKeyBase64(), true)}));
        }

        UserSettings settings(secrets);
        QCoro::Task<void> reading = settings.load();
        QVERIFY(!settings.hasLoadedProfiles());
        TessaroApp app(settings, m_account.factories());
        int welcomes = 0;
        RootWindow window(app, [&](QWidget *parent, std::function<void()>) {
            ++welcomes;
            return new QWidget(parent);
        });
        FirstShowWatcher watcher(window, settings);
        QSignalSpy connections(&app, &TessaroApp::connectionChanged);
        showFirstWindowWhenProfilesAreRead(settings, app, window);

        QVERIFY(watcher.page);
        QVERIFY(watcher.profilesWereRead);
        QCOMPARE(*watcher.page, expected);
        QCOMPARE(welcomes, keyStored ? 0 : 1);
        // One evaluation, once all keys were there: no connection (and no app
        // list load) for a half-read keychain.
        QCOMPARE(connections.size(), 1);
        testing::waitFor(std::move(reading));
        QTRY_VERIFY_WITH_TIMEOUT(!app.isLoadingApps(), 10000);
    }

    // Keys that cannot be read are no first start: the welcome says what
    // happened, why, and that the keys are untouched.
    void unreadableKeysAreExplainedOnTheWelcome()
    {
        LockedProfilesStore secrets;
        {
            UserSettings earlier(secrets.inner);
            testing::waitFor(earlier.load());
            testing::waitFor(earlier.saveAPIKeyProfiles({profile("Main", m_account.key.privateKeyBase64(), true)}));
        }
        const QByteArray storedBefore = secrets.inner.items().value(QStringLiteral("APIKeyProfiles"));
        UserSettings settings(secrets);
        QCoro::Task<void> reading = settings.load();
        TessaroApp app(settings, m_account.factories());
        RootWindow window(app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); });
        showFirstWindowWhenProfilesAreRead(settings, app, window);
        testing::waitFor(std::move(reading));
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.page(), RootWindow::Page::welcome);
        QVERIFY(window.welcomeNoticeLabel()->isVisible());
        const QString notice = window.welcomeNoticeLabel()->text();
        QVERIFY2(notice.startsWith(QStringLiteral("Your stored API keys could not be read from the keychain")),
                 qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("the keychain is locked")), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("Nothing was changed")), qPrintable(notice));
        QCOMPARE(secrets.inner.items().value(QStringLiteral("APIKeyProfiles")), storedBefore);
    }

    void appearLoadsTheAppsAndSelectsTheFirst()
    {
        m_account.seedThreeApps();
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        testing::waitFor(settings.saveAPIKeyProfiles({profile("Main", m_account.key.privateKeyBase64(), true)}));
        TessaroApp app(settings, m_account.factories());
        int welcomes = 0;
        RootWindow window(app, [&](QWidget *parent, std::function<void()>) {
            ++welcomes;
            return new QWidget(parent);
        });
        QCOMPARE(window.page(), RootWindow::Page::none);
        LogCapture log;
        app.handleAppear();
        // Decided before the window is first shown: no welcome flow to flash by.
        QCOMPARE(window.page(), RootWindow::Page::main);
        QCOMPARE(welcomes, 0);
        QCOMPARE(app.appStatus().kind(), AppConnectionStatus::Kind::authenticated);
        QVERIFY(app.applicationService() && app.appReleaseService());
        QCOMPARE(app.appListStatus()->phase(), AppListStatus::Phase::loading);
        QVERIFY(waitForLoad(app));
        QCOMPARE(app.applicationService()->apps().size(), 3);
        QVERIFY(app.appState()->selectedApp());
        QCOMPARE(app.appState()->selectedApp(), app.applicationService()->apps().first());
        QCOMPARE(app.appListStatus()->phase(), AppListStatus::Phase::loaded);
        QVERIFY(log.contains(QStringLiteral("Successfully loaded 3 apps")));
        // The apps came with the key: the key settings call it verified, not "never succeeded".
        QVERIFY(settings.keyHasWorked(settings.apiKeyProfiles().first()));
        QCOMPARE(app.appListStatus()->phase(), AppListStatus::Phase::loaded);
    }

    void aLoadForAnEarlierProfileNeverOverwritesTheLaterOne()
    {
        m_account.seedThreeApps();
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const APIKeyProfile first = profile("First", m_account.key.privateKeyBase64(), true);
        const APIKeyProfile second = profile("Second", m_account.key.privateKeyBase64(), false);
        testing::waitFor(settings.saveAPIKeyProfiles({first, second}));
        // The first connection's requests are held back well past the second's.
        m_account.executorDelays = {std::chrono::milliseconds(1500)};
        TessaroApp app(settings, m_account.factories());
        app.handleAppear();
        const auto firstService = app.applicationService();

        QSignalSpy finished(&app, &TessaroApp::appsLoadFinished);
        testing::waitFor(settings.setActiveAPIKeyProfile(second.id)); // re-evaluates through the signal
        QVERIFY(app.applicationService() != firstService);
        QCOMPARE(app.appState()->selectedApp(), nullptr);

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        QCOMPARE(firstService->apps().size(), 3); // the early load did finish...
        const auto selected = app.appState()->selectedApp();
        QVERIFY(selected);
        // ...but the selection is the later connection's app object.
        QVERIFY(app.applicationService()->apps().contains(selected));
        QVERIFY(!firstService->apps().contains(selected));
    }

    // Editing the connected key keeps its id, so only the profile list changes;
    // the app must still stop signing with the credentials the user replaced.
    void editingTheConnectedKeyReconnectsAndOtherEditsDoNot()
    {
        m_account.seedThreeApps();
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        APIKeyProfile active = profile("Main", m_account.key.privateKeyBase64(), true);
        APIKeyProfile other = profile("Other", m_account.key.privateKeyBase64(), false);
        testing::waitFor(settings.saveAPIKeyProfiles({active, other}));
        TessaroApp app(settings, m_account.factories());
        app.handleAppear();
        QVERIFY(waitForLoad(app));
        const auto firstService = app.applicationService();

        other.name = QStringLiteral("Renamed");
        testing::waitFor(settings.saveAPIKeyProfiles({active, other}));
        QCOMPARE(app.applicationService(), firstService);
        active.name = QStringLiteral("Main, renamed");
        testing::waitFor(settings.saveAPIKeyProfiles({active, other}));
        QCOMPARE(app.applicationService(), firstService);

        active.issuerID = QStringLiteral("another-issuer");
        LogCapture log;
        testing::waitFor(settings.saveAPIKeyProfiles({active, other}));
        QVERIFY(app.applicationService() != firstService);
        QVERIFY(log.contains(QStringLiteral("Credentials of the connected API key profile changed, reconnecting")));
        // The fake account only knows the original issuer: the new connection really uses the edit.
        QVERIFY(waitForLoad(app));
        QCOMPARE(app.appListStatus()->phase(), AppListStatus::Phase::failed);
    }

    void failedLoadShowsTheErrorWithRetryAndEmptyAccountSaysSo()
    {
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        testing::waitFor(settings.saveAPIKeyProfiles({profile("Main", m_account.key.privateKeyBase64(), true)}));
        m_account.server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/apps"), 500);
        m_account.executorDelays = {std::chrono::milliseconds(400)};
        TessaroApp app(settings, m_account.factories());
        app.handleAppear();
        AppInfoHeader header(app.applicationService(), *app.appState(), app.appListStatus(), nullptr);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QCOMPARE(header.listRowText()->text(), QStringLiteral("Loading apps..."));
        QVERIFY(!header.retryButton()->isVisible());

        QVERIFY(waitForLoad(app));
        QCOMPARE(app.appListStatus()->phase(), AppListStatus::Phase::failed);
        QVERIFY(header.listRowText()->text().startsWith(QStringLiteral("Couldn't load apps: ")));
        QVERIFY(header.retryButton()->isVisible());
        QCOMPARE(app.appState()->selectedApp(), nullptr);
        QVERIFY(!settings.apiKeyProfiles().first().isValid);

        // The account has no apps at all: said so, not "loading" forever.
        QTest::mouseClick(header.retryButton(), Qt::LeftButton);
        QVERIFY(waitForLoad(app));
        QCOMPARE(header.listRowText()->text(), QStringLiteral("This account has no apps."));
        QVERIFY(!header.retryButton()->isVisible());

        m_account.seedThreeApps();
        emit app.appListStatus()->retryRequested();
        QVERIFY(waitForLoad(app));
        QVERIFY(header.listRow()->isHidden());
        QVERIFY(app.appState()->selectedApp());
        QVERIFY(header.appCard()->isEnabled());
    }

    void welcomeNotice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("profiles");
        QTest::addColumn<QString>("start");
        const int invalid = int(AppConnectionStatus::Kind::invalid);
        const int unauthenticated = int(AppConnectionStatus::Kind::unauthenticated);
        QTest::newRow("first start") << unauthenticated << 0 << QString();
        QTest::newRow("refused key") << invalid << 1 << "The stored API key could not be used (bad key)";
        QTest::newRow("incomplete profile") << unauthenticated << 1 << "The stored API key is incomplete";
        QTest::newRow("none active") << unauthenticated << 2 << "Several API keys are stored";
        // Without the signing library the key was never looked at: no call to import it again.
        QTest::newRow("key not checked") << -1 << 1 << "The stored API key could not be checked (bad key). The key "
                                                       "is kept as it is; no need to import it again.";
    }
    void welcomeNotice()
    {
        QFETCH(int, kind);
        QFETCH(int, profiles);
        QFETCH(QString, start);
        const auto status = kind == int(AppConnectionStatus::Kind::invalid)
                                ? AppConnectionStatus::invalid(QStringLiteral("bad key"))
                            : kind < 0 ? AppConnectionStatus::invalid(QStringLiteral("bad key"), false)
                                       : AppConnectionStatus::unauthenticated();
        const auto notice = tessaro::welcomeNotice(status, profiles);
        QCOMPARE(notice.has_value(), !start.isNull());
        if (notice)
            QVERIFY2(notice->startsWith(start), qPrintable(*notice));
    }

    void rerunningTheWelcomeFlowForAnIncompleteKeyMovesOnWithoutADuplicate()
    {
        m_account.seedThreeApps();
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        const QString pemKey = QString::fromLatin1(m_account.key.privateKeyPem);
        APIKeyProfile incomplete = profile("Default API Key", pemKey, true);
        incomplete.issuerID.clear();
        testing::waitFor(settings.saveAPIKeyProfiles({incomplete}));
        TessaroApp app(settings, m_account.factories());
        AcceptingChecker checker;
        RootWindow window(app, [&](QWidget *parent, std::function<void()> onSetupCompleted) {
            WelcomeView::setAnimationsEnabled(false);
            auto *welcome = new WelcomeView(settings, checker, parent);
            QObject::connect(welcome, &WelcomeView::setupCompleted, welcome,
                             [onSetupCompleted] { onSetupCompleted(); });
            return welcome;
        });
        app.handleAppear();
        window.show();
        QCOMPARE(window.page(), RootWindow::Page::welcome);
        QVERIFY(window.welcomeNoticeLabel()->text().startsWith(QStringLiteral("The stored API key is incomplete")));

        // The same key again, now with its issuer: the stored profile is
        // completed rather than added twice, its id stays the active one, and
        // the window still moves on.
        WelcomeViewModel &model = window.welcomePage()->findChild<WelcomeView *>()->viewModel();
        model.setKey(pemKey);
        model.setKeyID(kKeyId);
        model.setKeyIssuerID(kIssuer);
        testing::waitFor(model.validateCredentials());
        QVERIFY(model.credentialsValidated());
        testing::waitFor(model.saveProfile());
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        QCOMPARE(settings.activeProfileId(), incomplete.id);
        QCOMPARE(window.page(), RootWindow::Page::main);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Alpine Weather v2.0"), 10000);
    }

    void rootShowsTheLoadingPageWhileAServiceIsMissing()
    {
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        testing::waitFor(settings.saveAPIKeyProfiles({profile("Main", m_account.key.privateKeyBase64(), true)}));
        ConnectionFactories factories = m_account.factories();
        factories.makeReleaseService = [](std::shared_ptr<AscRequestProvider>) { return nullptr; };
        TessaroApp app(settings, factories);
        RootWindow window(app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); });
        app.handleAppear();
        QCOMPARE(window.page(), RootWindow::Page::loading);
        QVERIFY(!window.mainView());
        const auto labels = window.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text() == QStringLiteral("Loading App Information");
        }));
        waitForLoad(app);
    }

    void rootShowsTheMainWindowAndItsControlsWork()
    {
        m_account.seedThreeApps();
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        testing::waitFor(settings.saveAPIKeyProfiles({profile("Broken", "not*base64", true)}));
        TessaroApp app(settings, m_account.factories());
        int welcomes = 0;
        RootWindow window(app, [&](QWidget *parent, std::function<void()>) {
            ++welcomes;
            return new QWidget(parent);
        });
        app.handleAppear();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A refused stored key is explained on the welcome flow.
        QCOMPARE(window.page(), RootWindow::Page::welcome);
        QVERIFY(window.welcomeNoticeLabel()->isVisible());
        QVERIFY(window.welcomeNoticeLabel()->text().startsWith(QStringLiteral("The stored API key could not be used")));

        const APIKeyProfile good = profile("Main", m_account.key.privateKeyBase64(), false);
        testing::waitFor(settings.saveAPIKeyProfiles({good}));
        testing::waitFor(settings.setActiveAPIKeyProfile(good.id));
        QCOMPARE(window.page(), RootWindow::Page::main);
        QCOMPARE(welcomes, 1);
        TessaroView *view = window.mainView();
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Alpine Weather v2.0"), 10000);
        QCOMPARE(view->platformSymbol(), QStringLiteral("iphone"));
        QVERIFY(view->refreshButton()->isEnabled());
        // The toolbar shows its widgets when it next lays itself out, after the
        // change that makes them visible: wait for it.
        QTRY_VERIFY(view->statusBadge()->isVisible());
        QCOMPARE(view->statusBadge()->displayText(), QStringLiteral("Preparing"));

        // Sidebar rows switch the detail pane.
        QTest::mouseClick(view->sidebar()->row(SidebarItem::testFlight), Qt::LeftButton);
        QCOMPARE(view->detail()->screen()->metaObject()->className(), "tessaro::AppTestFlightDetailView");

        // The version selector switches versions; the title follows.
        VersionSelector *selector = view->header()->versionSelector();
        QTimer::singleShot(0, selector, [selector] {
            QMenu *menu = selector->versionMenu();
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(menu->actions().size() > 1);
            QTest::mouseClick(static_cast<QWidgetAction *>(menu->actions().at(1))->defaultWidget(), Qt::LeftButton);
        });
        QTest::mouseClick(selector, Qt::LeftButton);
        QTRY_VERIFY(!selector->versionMenu()->isVisible());
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Alpine Weather v1.9"));
        QCOMPARE(view->statusBadge()->displayText(), QStringLiteral("Ready"));

        // The Options menu's entries have nothing behind them yet: they show
        // as unavailable, each saying why where the pointer rests on it, and
        // a click on one chooses nothing and leaves the menu open, rather
        // than closing it on nothing.
        {
            QMenu *options = view->optionsButton()->menu();
            QVERIFY(options);
            QStringList offered;
            QTimer::singleShot(0, options, [options, &offered] {
                QTRY_VERIFY(options->isVisible());
                QVERIFY(QTest::qWaitForWindowExposed(options));
                QAction *settings = nullptr;
                for (QAction *action : options->actions()) {
                    if (action->isSeparator())
                        continue;
                    // Resting on an entry: a greyed one says why it cannot be chosen.
                    QToolTip::hideText();
                    QTRY_VERIFY(!QToolTip::isVisible());
                    const QPoint at = options->actionGeometry(action).center();
                    QTest::mouseMove(options, at);
                    // What the application sends once the pointer has rested
                    // (the offscreen platform's moves start no such wait).
                    QHelpEvent rested(QEvent::ToolTip, at, options->mapToGlobal(at));
                    QCoreApplication::sendEvent(options, &rested);
                    QTRY_VERIFY(QToolTip::isVisible());
                    offered << action->text() + (action->isEnabled() ? QStringLiteral(": offered")
                                                                     : QStringLiteral(": ") + QToolTip::text());
                    if (action->text() == QStringLiteral("App Settings"))
                        settings = action;
                }
                QVERIFY(settings);
                QSignalSpy chosen(settings, &QAction::triggered);
                QTest::mouseClick(options, Qt::LeftButton, {}, options->actionGeometry(settings).center());
                QVERIFY(testing::runQueuedWork());
                QVERIFY(options->isVisible());
                QCOMPARE(chosen.size(), 0);
                QTest::keyClick(options, Qt::Key_Escape);
            });
            QTest::mouseClick(view->optionsButton(), Qt::LeftButton);
            QTRY_VERIFY(!options->isVisible());
            QCOMPARE(offered,
                     (QStringList{
                         QStringLiteral("App Settings: App settings are not available in this version of Tessaro."),
                         QStringLiteral("Export Data: Exporting data is not available in this version of Tessaro.")}));
        }

        // A saved app name goes into the app's store texts, as the App
        // Information save writes it: the title and the sidebar card follow.
        {
            const AppStore::AppPtr alpine = app.appState()->selectedApp();
            QList<AppStore::AppInfoLocalization> localizations = alpine->appInfo()->appInfoLocalizations();
            if (localizations.isEmpty())
                localizations.append({QStringLiteral("il-a1"), QString(), QString(), QStringLiteral("en-US"),
                                      std::nullopt, std::nullopt});
            for (AppStore::AppInfoLocalization &localization : localizations)
                localization.appName = QStringLiteral("Alpine Weather Pro");
            alpine->appInfo()->setAppInfoLocalizations(localizations);
            QCOMPARE(window.windowTitle(), QStringLiteral("Alpine Weather Pro v1.9"));
            QCOMPARE(view->header()->appCard()->accessibleName(), QStringLiteral("Alpine Weather Pro"));
        }

        // The picker switches apps.
        QTest::mouseClick(view->header()->appCard(), Qt::LeftButton);
        AppSelectorSheet *sheet = view->header()->appSelectorSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->cards().size(), 3);
        QTest::mouseClick(sheet->cards().at(1), Qt::LeftButton);
        QCOMPARE(window.windowTitle(), QStringLiteral("Brook Notes v3.1"));
        QTRY_VERIFY(!view->header()->appSelectorSheet());

        // Refresh reloads the selected app's details; the arrow turns meanwhile.
        m_account.server->clearRequests();
        // Long enough for the arrow to turn at least once on a busy machine.
        m_account.server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/appStoreVersions/"));
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QVERIFY(app.applicationService()->isLoading());
        QVERIFY(!view->refreshButton()->isEnabled());
        QTRY_VERIFY(view->refreshAngle() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!app.applicationService()->isLoading(), 10000);
        // The arrow eases back to rest rather than snapping.
        QTRY_COMPARE(view->refreshAngle(), 0.0);
        QVERIFY(view->refreshButton()->isEnabled());
        QCOMPARE(window.windowTitle(), QStringLiteral("Brook Notes v3.1"));
        const auto requests = m_account.server->requests();
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(), [](const fakes::RecordedRequest &r) {
            return r.path == QStringLiteral("/v1/appStoreVersions/a2-v1");
        }));

        // A refresh that answers after the user moved on to another app leaves that choice alone.
        const auto cedar = app.applicationService()->apps().at(2);
        view->refreshAppDetails();
        QVERIFY(app.applicationService()->isLoading());
        app.appState()->setSelectedApp(cedar);
        QTRY_VERIFY_WITH_TIMEOUT(!app.applicationService()->isLoading(), 10000);
        QCOMPARE(app.appState()->selectedApp(), cedar);
        QCOMPARE(window.windowTitle(), QStringLiteral("Cedar Budget v1.0"));
        app.appState()->setSelectedApp(app.applicationService()->apps().at(1));

        // A failed refresh says so under the toolbar the user pressed it in,
        // and on the console, and leaves the selection.
        const auto before = app.appState()->selectedApp();
        ConsoleCapture console;
        QVERIFY(view->refreshErrorText().isEmpty());
        m_account.server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersions/a2-v1"), 500);
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!console.lines().isEmpty(), 10000);
        QVERIFY(console.lines().first().startsWith(QStringLiteral("Failed to refresh app details: ")));
        QCOMPARE(app.appState()->selectedApp(), before);
        QTRY_VERIFY(view->refreshError()->isVisible());
        QVERIFY2(view->refreshErrorText().startsWith(QStringLiteral("The app details could not be refreshed: ")),
                 qPrintable(view->refreshErrorText()));
        QVERIFY(!view->refreshErrorText().contains(QStringLiteral("..")));
        // Dismissed by hand; a refresh that works leaves nothing behind.
        QTest::mouseClick(view->refreshError()->findChild<QToolButton *>(QStringLiteral("dismissRefreshError")),
                          Qt::LeftButton);
        QVERIFY(!view->refreshError()->isVisible());
        m_account.server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersions/a2-v1"), 500);
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(view->refreshError()->isVisible(), 10000);
        QTRY_VERIFY(view->refreshButton()->isEnabled());
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QVERIFY(!view->refreshError()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!app.applicationService()->isLoading(), 10000);
        QVERIFY(view->refreshErrorText().isEmpty());

        // Another profile: a new main view, the old selection cleared first.
        const APIKeyProfile other = profile("Other", m_account.key.privateKeyBase64(), false);
        testing::waitFor(settings.saveAPIKeyProfiles({good, other}));
        const QPointer<TessaroView> oldView = view;
        testing::waitFor(settings.setActiveAPIKeyProfile(other.id));
        QCOMPARE(app.appState()->selectedApp(), nullptr);
        QVERIFY(window.mainView() != oldView);
        // No app is chosen yet only because the new key's list has not
        // answered: the title asks for none.
        QCOMPARE(window.windowTitle(), QCoreApplication::applicationName());
        QVERIFY(window.mainView()->isVisible());
        QTRY_VERIFY(!window.mainView()->platformIndicator()->isVisible());
        QVERIFY(!window.mainView()->refreshButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Alpine Weather v2.0"), 10000);
        QTRY_VERIFY(window.mainView()->platformIndicator()->isVisible());
    }
};

QTEST_MAIN(TstConnectionBootstrap)
#include "tst_connection_bootstrap.moc"
