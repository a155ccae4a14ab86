#include "analytics_client.h"
#include "application_setup.h"
#include "startup_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessaro::LoggingAnalyticsClient analytics;
    tessaro::setUpApplication(app, analytics);

    QMainWindow window;
    new tessaro::StartupProbe(&window);
    window.show();
    return app.exec();
}
