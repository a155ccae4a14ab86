#pragma once

#include "account_seed.h"
#include "analytics_client.h"
#include "api_key_checker.h"
#include "application_state.h"
#include "detail_content_view.h"
#include "fake_asc_server.h"
#include "memory_secret_store.h"
#include "root_window.h"
#include "scripted_key_checker.h"
#include "screen_factory.h"
#include "sidebar_item.h"
#include "sidebar_view.h"
#include "tessaro_app.h"
#include "tessaro_view.h"
#include "test_keys.h"
#include "user_settings.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace fixtures {

using namespace tessaro;

// The main window signed in with a stored key to the fake App Store Connect
// holding the seeded account, as a user who returns to the app sees it.
struct SignedInWindow {
    fakes::TestKeyPair key = fakes::generateEcKey();
    // The stored key's issuer ID; set before start() for one as long as the service's.
    QString issuer = QStringLiteral("issuer-1");
    std::unique_ptr<fakes::FakeAscServer> server;
    MemorySecretStore secrets;
    std::unique_ptr<UserSettings> settings;
    // Refuses every key unless told otherwise.
    ScriptedKeyChecker checker;
    LoggingAnalyticsClient analytics;
    std::unique_ptr<TessaroApp> app;
    std::unique_ptr<RootWindow> window;

    SignedInWindow() { checker.failWith = QStringLiteral("no key checks here"); }

    // Shows the window (at `size`, when given) and waits until the account's
    // apps are loaded and one is selected.
    bool start(std::optional<QSize> size = std::nullopt)
    {
        server = std::make_unique<fakes::FakeAscServer>(
            fakes::FakeAscServer::Credentials{issuer, QStringLiteral("KEY1234567"), key.publicKeyPem});
        if (!server->start())
            return false;
        seedAccount(*server);
        settings = std::make_unique<UserSettings>(secrets);
        testing::waitFor(settings->load());
        testing::waitFor(settings->saveAPIKeyProfiles(
            {APIKeyProfile::create(QStringLiteral("Main"), QStringLiteral("KEY1234567"), issuer,
                                   QString::fromLatin1(key.privateKeyPem), true)}));
        ConnectionFactories factories = ConnectionFactories::live();
        factories.baseUrl = server->baseUrl();
        app = std::make_unique<TessaroApp>(*settings, factories);
        window = std::make_unique<RootWindow>(
            *app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); }, nullptr,
            ScreenFactory({settings.get(), &checker, &secrets, &analytics}));
        QSignalSpy loaded(app.get(), &TessaroApp::appsLoadFinished);
        app->handleAppear();
        if (size)
            window->resize(*size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) || !loaded.wait(15000))
            return false;
        return QTest::qWaitFor([this] { return view() && app->appState()->selectedApp(); }, 10000);
    }

    void stop()
    {
        window.reset();
        app.reset();
        settings.reset();
        if (server)
            server->stop();
    }

    TessaroView *view() const { return window->mainView(); }

    // Opens a section with a click on its sidebar row.
    bool open(SidebarItem item)
    {
        QTest::mouseClick(view()->sidebar()->row(item), Qt::LeftButton);
        return QTest::qWaitFor([this, item] { return view()->detail()->shownItem() == item; }, 10000);
    }
};

} // namespace fixtures
