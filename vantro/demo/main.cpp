#include "new_change_tracking_demo.h"
#include "theme.h"
#include "tracked_validation_dsl_demo_view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

// Shows the library's demonstration screens side by side, one per tab.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(tessaro::theme::applicationPalette(tessaro::Appearance::Light));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption tabOption(QStringLiteral("tab"), QStringLiteral("The tab shown first (0 or 1)."),
                                       QStringLiteral("index"), QStringLiteral("0"));
    parser.addOption(tabOption);
    parser.process(app);

    QTabWidget window;
    window.setWindowTitle(QStringLiteral("Vantro Demo"));
    window.addTab(new vantro::NewChangeTrackingDemo, QStringLiteral("Change Tracking"));
    auto *dsl = new vantro::TrackedValidationDSLDemoView;
    window.addTab(dsl, dsl->windowTitle());
    window.setCurrentIndex(parser.value(tabOption).toInt());
    // As tall as the screen allows, so more of each screen shows without scrolling.
    const int available = window.screen()->availableGeometry().height();
    window.resize(900, std::clamp(available - 40, 600, 1500));
    window.show();
    return app.exec();
}
