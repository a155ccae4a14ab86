#include "first_window.h"

#include "tessaro_app.h"
#include "user_settings.h"

#include <QEventLoop>
#include <QWidget>

namespace tessaro {

void showFirstWindowWhenProfilesAreRead(UserSettings &settings, TessaroApp &app, QWidget &window)
{
    if (!settings.hasLoadedProfiles()) {
        QEventLoop loop;
        QObject::connect(&settings, &UserSettings::profilesLoaded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    app.handleAppear();
    window.show();
}

} // namespace tessaro
