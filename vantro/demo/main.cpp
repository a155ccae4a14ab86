/*
 * Puts the two demo screens into a tab window on the stack and runs the Qt event loop.
 */
#include "demo_application.h"
#include "new_change_tracking_demo.h"
#include "tracked_validation_dsl_demo_view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>

// Shows the library's demonstration screens side by side, one per tab.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    vantro::demo::setUpDemoApplication();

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
    // toInt() gives 0 for text that is no number, so "abc" opens the first tab. An index without a
    // tab, such as 7, is ignored by QTabWidget and also leaves the first tab showing.
    window.setCurrentIndex(parser.value(tabOption).toInt());
    vantro::demo::showDemoWindow(window);
    return app.exec();
}
