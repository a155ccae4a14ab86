// A standalone window showing every piece of the form kit, and the readiness
// presentations no screen uses. Not part of the application.

#include "ai_enhancement_settings.h"
#include "entity_editor_view.h"
#include "gallery_pages.h"
#include "memory_secret_store.h"
#include "readiness_page.h"
#include "save_discard_flow.h"
#include "settings_store.h"
#include "tracked_form_container.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace tessaro;
using namespace tessaro::kit;

// Sets up the window, then acts out the command line options with timers that fire once exec()
// runs: scrolling and the language manager at 300 ms, a readiness sheet at 400, the failing save
// at 500, the language selector at 600 and the picture at 1500. The timers may capture locals by
// reference because main() does not return before exec() does.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    gallery::setUpGalleryApplication(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Page to open (0-8)."),
                                  QStringLiteral("index"), QStringLiteral("0"));
    QCommandLineOption scrollOption(QStringLiteral("scroll"), QStringLiteral("Scroll the page down by this much."),
                                    QStringLiteral("px"), QStringLiteral("0"));
    QCommandLineOption failOption(QStringLiteral("demo-failed-save"),
                                  QStringLiteral("Press Save on the form whose save fails."));
    QCommandLineOption quitOption(QStringLiteral("quit-after"), QStringLiteral("Quit after this many ms."),
                                  QStringLiteral("ms"));
    QCommandLineOption grabOption(QStringLiteral("grab"), QStringLiteral("Save the window as a PNG after a second."),
                                  QStringLiteral("file"));
    parser.addOption(pageOption);
    parser.addOption(quitOption);
    parser.addOption(scrollOption);
    QCommandLineOption sheetOption(QStringLiteral("open-sheet"),
                                   QStringLiteral("Open a readiness sheet: v2, v2-warnings, v2-error, first, enhanced, "
                                                  "enhanced-clear."),
                                   QStringLiteral("name"));
    parser.addOption(failOption);
    parser.addOption(sheetOption);
    QCommandLineOption widthOption(QStringLiteral("form-width"),
                                   QStringLiteral("Width of the settings form: 300, 400 or 1000."),
                                   QStringLiteral("px"), QStringLiteral("400"));
    parser.addOption(widthOption);
    parser.addOption(grabOption);
    QCommandLineOption languagesOption(QStringLiteral("open-language-manager"),
                                       QStringLiteral("Open the language manager sheet."));
    QCommandLineOption addLanguageOption(QStringLiteral("open-add-language"),
                                         QStringLiteral("Open the add-language selector over it."));
    parser.addOption(languagesOption);
    parser.addOption(addLanguageOption);
    // Ends the program itself on --help or an unknown option, so every option has to be added
    // before this call.
    parser.process(app);

    // The settings page works on a scratch settings file and an in-memory keychain.
    QTemporaryDir scratch;
    SettingsStore scratchSettings(scratch.filePath(QStringLiteral("gallery-settings.ini")));
    MemorySecretStore scratchSecrets;
    // Declared after the store and the secrets it uses and before the window, so at exit the
    // window and its pages go first. A settings page that writes its key while being destroyed
    // still finds the settings alive.
    AIEnhancementSettings aiSettings(scratchSettings, scratchSecrets);
    auto loading = aiSettings.load();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Form Kit Gallery"));
    QTabWidget *tabs = gallery::galleryTabs(&window, aiSettings, parser.value(widthOption).toInt());
    // Text that is not a number becomes 0 and opens the first page; an index past the last tab
    // changes nothing.
    tabs->setCurrentIndex(parser.value(pageOption).toInt());
    window.setCentralWidget(tabs);
    // As large as the pages like, where the screen has the room; inside the
    // screen always, with room for the window system's title bar.
    const QRect available = window.screen()->availableGeometry();
    // On a 1920x1080 area the limit is 1904x1032, so the window gets its full 1400x1000. On
    // 1280x800 it becomes 1264x752.
    window.resize(QSize(1400, 1000).boundedTo(available.size() - QSize(16, 48)));
    window.move(available.topLeft());
    window.show();
    const int scroll = parser.value(scrollOption).toInt();
    // The scroll bar has no useful range until the page is laid out, and setValue() cuts the value
    // to that range, so this waits until after show(). Pages that are not scroll areas are left as
    // they are.
    QTimer::singleShot(300, &window, [tabs, scroll] {
        if (auto *area = qobject_cast<QScrollArea *>(tabs->currentWidget()))
            area->verticalScrollBar()->setValue(scroll);
    });
    if (parser.isSet(failOption)) {
        QTimer::singleShot(500, &window, [&window] {
            // Both pieces are found by object name anywhere under the window, even on a tab that
            // is not showing. A name that finds nothing is skipped.
            if (auto *form = window.findChild<TrackedFormContainer *>(QStringLiteral("failingForm")))
                form->flow()->save();
            if (auto *editor = window.findChild<EntityEditorView *>(QStringLiteral("failingEditor")))
                editor->save();
        });
    }
    // Guarded, because the sheet may be closed and deleted before the picture is taken; it then
    // reads as null.
    QPointer<QWidget> sheet;
    if (parser.isSet(sheetOption)) {
        QTimer::singleShot(400, &window, [&window, &sheet, name = parser.value(sheetOption)] {
            sheet = readiness_gallery::openReadinessSheet(name, &window);
        });
    }
    // The add-language option opens the manager too, since the selector goes over it. Its own
    // click comes 300 ms later, when the manager has had time to appear.
    if (parser.isSet(languagesOption) || parser.isSet(addLanguageOption)) {
        QTimer::singleShot(300, &window, [&window] {
            if (auto *open = window.findChild<QPushButton *>(QStringLiteral("openLanguageManager")))
                open->click();
        });
    }
    if (parser.isSet(addLanguageOption)) {
        QTimer::singleShot(600, &window, [&window] {
            if (auto *add = window.findChild<QPushButton *>(QStringLiteral("addLanguageButton")))
                add->click();
        });
    }
    if (parser.isSet(grabOption)) {
        // A sheet open over the window is what there is to see; a readiness sheet is a window of
        // its own and is saved beside the window.
        QTimer::singleShot(1500, &window, [&window, &sheet, file = parser.value(grabOption)] {
            QWidget *shown = QApplication::activeModalWidget();
            (shown ? shown : &window)->grab().save(file);
            // replace() changes the string in place, so it works on a copy of the captured name:
            // "shot.png" gives "shot-sheet.png" for the second picture.
            if (sheet)
                sheet->grab().save(QString(file).replace(QStringLiteral(".png"), QStringLiteral("-sheet.png")));
        });
    }
    // Counted from about the same moment as the other timers, so together with --grab the value
    // must be above 1500 or the program quits before the picture is saved.
    if (parser.isSet(quitOption))
        QTimer::singleShot(parser.value(quitOption).toInt(), &app, &QCoreApplication::quit);
    return QApplication::exec();
}
