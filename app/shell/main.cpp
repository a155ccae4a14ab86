#include "analytics_client.h"
#include "application_setup.h"
#include "placeholder_window.h"
#include "startup_probe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessaro::LoggingAnalyticsClient analytics;
    tessaro::setUpApplication(app, analytics);

    tessaro::PlaceholderWindow window;
    new tessaro::StartupProbe(&window);
    window.show();
    return app.exec();
}
