#include "startup_probe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hello"));
    window.resize(1100, 720);
    new tessaro::StartupProbe(&window);
    window.show();
    return app.exec();
}
