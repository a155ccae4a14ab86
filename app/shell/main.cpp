#include "analytics_client.h"
#include "application_setup.h"
#include "asc_key_checker.h"
#include "keychain_secret_store.h"
#include "root_window.h"
#include "screen_factory.h"
#include "startup_probe.h"
#include "tessaro_app.h"
#include "user_settings.h"
#include "welcome_view.h"

#include <QApplication>
#include <QEventLoop>

#include <QCoroTask>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessaro::LoggingAnalyticsClient analytics;
    tessaro::setUpApplication(app, analytics);

    tessaro::KeychainSecretStore secrets;
    tessaro::UserSettings userSettings(secrets);
    {
        // The stored keys decide what the first window shows, so read them
        // before it appears: a returning user never sees the welcome flow flash.
        QEventLoop loop;
        auto loading = [&]() -> QCoro::Task<void> {
            co_await userSettings.load();
            loop.quit();
        }();
        if (!userSettings.isLoaded())
            loop.exec();
    }

    tessaro::AscKeyChecker checker;
    tessaro::TessaroApp tessaroApp(userSettings);
    // The key settings work on the same stored keys as the rest of the
    // application; activating a key there reconnects through TessaroApp.
    const tessaro::ScreenFactory screens({&userSettings, &checker, &secrets, &analytics});
    tessaro::RootWindow window(
        tessaroApp,
        [&](QWidget *parent, std::function<void()> onSetupCompleted) {
            auto *welcome = new tessaro::WelcomeView(userSettings, checker, parent);
            QObject::connect(welcome, &tessaro::WelcomeView::setupCompleted, welcome,
                             [onSetupCompleted] { onSetupCompleted(); });
            return welcome;
        },
        nullptr, screens);
    tessaroApp.handleAppear();
    new tessaro::StartupProbe(&window);
    window.show();
    return app.exec();
}
