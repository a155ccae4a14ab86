#include "analytics_client.h"
#include "application_setup.h"
#include "asc_key_checker.h"
#include "first_window.h"
#include "keychain_secret_store.h"
#include "root_window.h"
#include "screen_factory.h"
#include "startup_probe.h"
#include "tessaro_app.h"
#include "user_settings.h"
#include "welcome_view.h"

#include <QApplication>

#ifdef TESSARO_WARM_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef TESSARO_WARM_FONTCONFIG
    // Reading the font configuration and scanning the font cache takes several
    // milliseconds, and nothing needs fonts until the welcome view is built:
    // do it alongside the rest of the start. Qt's own initialisation then finds
    // it done (a call that overlaps it is safe, only wasted). Not begun before
    // the application object: the two slowed each other down, and with them
    // the start of the keychain read below.
    std::thread fonts([] { FcInit(); });
#endif
    tessaro::setApplicationIdentity();

    tessaro::KeychainSecretStore secrets;
    tessaro::UserSettings userSettings(secrets);
    // The keychain answers over D-Bus, and with a real keyring its answer comes
    // after the window is built: start reading the stored keys before anything
    // else (styling the application included) and build the window while the
    // read is in flight. The load finishes on its own.
    userSettings.load();
    tessaro::LoggingAnalyticsClient analytics;
    tessaro::setUpApplication(app, analytics);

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
#ifdef TESSARO_WARM_FONTCONFIG
    fonts.join();
#endif
    // A new user's first screen; for a returning user this only uses the
    // time the keychain takes to answer.
    window.prepareWelcome();
    new tessaro::StartupProbe(&window);
    tessaro::showFirstWindowWhenProfilesAreRead(userSettings, tessaroApp, window);
    return app.exec();
}
