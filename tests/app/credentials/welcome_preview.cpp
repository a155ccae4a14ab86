// Shows the welcome screen over an in-memory keychain for looking at it by eye.
//   welcome_preview [--step import|credentials|validated|failed|dropping] [--width px] [--grab out.png [--after ms]]
//                   [--still] [--change-after ms]
#include "memory_secret_store.h"
#include "scripted_key_checker.h"
#include "test_key_files.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_view.h"
#include "welcome_view_model.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStyleFactory>
#include <QTimer>

using namespace tessaro;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCommandLineParser parser;
    const QCommandLineOption step(QStringLiteral("step"), QStringLiteral("State to show."), QStringLiteral("name"),
                                  QStringLiteral("import"));
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save a picture and quit."),
                                  QStringLiteral("file"));
    const QCommandLineOption still(QStringLiteral("still"), QStringLiteral("No animations."));
    const QCommandLineOption after(QStringLiteral("after"), QStringLiteral("Milliseconds before the picture."),
                                   QStringLiteral("ms"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Window width."), QStringLiteral("px"),
                                   QStringLiteral("1280"));
    const QCommandLineOption changeAfter(QStringLiteral("change-after"),
                                         QStringLiteral("Move to the step this many ms after showing the window."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({step, grab, still, after, width, changeAfter});
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet(still))
        WelcomeView::setAnimationsEnabled(false);

    MemorySecretStore store;
    UserSettings settings(store);
    testing::waitFor(settings.load());
    ScriptedKeyChecker checker;
    WelcomeView view(settings, checker);
    view.resize(parser.value(width).toInt(), 800);
    view.show();
    // Without a window manager nothing activates the window, and the ambient motion runs only in an active one.
    view.activateWindow();

    WelcomeViewModel &model = view.viewModel();
    const QString name = parser.value(step);
    const auto moveToStep = [&] {
        if (name == QLatin1String("dropping"))
            model.setFileBeingDropped(true);
        if (name != QLatin1String("import") && name != QLatin1String("dropping")) {
            model.handleDroppedData({testing::generatePkcs8PrivateKeyPem()});
            model.setKeyID(QStringLiteral("ABC1234567"));
            if (name != QLatin1String("credentials")) {
                model.setKeyIssuerID(QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
                if (name == QLatin1String("failed"))
                    checker.failWith = QStringLiteral("The service refused the token (401 NOT_AUTHORIZED).");
                testing::waitFor(model.validateCredentials());
            }
        }
    };
    const int changeDelay = parser.value(changeAfter).toInt();
    if (changeDelay > 0)
        QTimer::singleShot(changeDelay, &app, moveToStep);
    else
        moveToStep();
    if (parser.isSet(grab)) {
        const int delay = parser.isSet(after) ? parser.value(after).toInt() : parser.isSet(still) ? 300 : 3000;
        QTimer::singleShot(delay, &app, [&] {
            view.grab().save(parser.value(grab));
            app.quit();
        });
    }
    return app.exec();
}
