// Not a test: the storage screens against a seeded s3rver, for looking at them.
//   file_storage_preview --screen browser|settings [--path photos] [--uploads] [--tested ok|fail]
//                        [--empty] [--late ms] [--invalid] [--width px] [--grab out.png] [--quit-after ms]
//                        [--failed-folder] [--edited] [--testing]
#include "analytics_client.h"
#include "app_text_field.h"
#include "application_setup.h"
#include "file_upload_section_manager.h"
#include "file_upload_view.h"
#include "memory_secret_store.h"
#include "r2_manager.h"
#include "r2_settings_view.h"
#include "s3rver_process.h"
#include "settings_store.h"
#include "wait_for.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QSocketNotifier>
#include <QTimer>

#include <QCoroTimer>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

using namespace tessaro;

namespace {

QByteArray picture(const QColor &color)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A keychain that answers after a while, to look at the screens while they wait.
class LateSecretStore final : public SecretStore {
public:
    LateSecretStore(SecretStore &inner, int delayMs)
        : m_inner(inner)
        , m_delay(delayMs)
    {
    }
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        co_await QCoro::sleepFor(m_delay);
        co_return co_await m_inner.read(std::move(account));
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        return m_inner.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override { return m_inner.remove(std::move(account)); }

private:
    SecretStore &m_inner;
    std::chrono::milliseconds m_delay;
};

// Types as the keyboard does, so the screen sees an edit.
void typeInto(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// Ctrl+C, kill and a closed terminal end the preview as a quit does, so that
// its server goes with it. The handler only writes the signal to a socket,
// which the event loop reads.
int signalSocket[2] = {-1, -1};
volatile std::sig_atomic_t caughtSignal = 0;

void onTerminationSignal(int signal)
{
    caughtSignal = signal;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[1], &byte, 1);
}

void catchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0) {
        qWarning("file_storage_preview: no socket for signals; a signal leaves the server running");
        return;
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// Quits once the event loop runs: a signal caught while the store was seeded
// waits in the socket until then, for a quit would also end the loops that
// wait for the seeding.
void quitOnTerminationSignals(QApplication &app)
{
    if (signalSocket[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(signalSocket[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalSocket[0], &byte, 1);
        app.quit();
    });
}

int run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LoggingAnalyticsClient analytics;
    setUpApplication(app, analytics);
    QCommandLineParser parser;
    const QCommandLineOption screen("screen", "browser or settings", "name", "browser");
    const QCommandLineOption path("path", "Folder to open", "path");
    const QCommandLineOption uploads("uploads", "Show the records of an upload batch whose files failed");
    const QCommandLineOption tested("tested", "Run a connection test: ok or fail", "outcome");
    const QCommandLineOption empty("empty", "No settings stored");
    const QCommandLineOption grab("grab", "Save a picture of the window", "file");
    const QCommandLineOption quitAfter("quit-after", "Quit after this many ms", "ms");
    const QCommandLineOption late("late", "The keychain answers after this many ms", "ms");
    const QCommandLineOption invalid("invalid", "Settings: type values that do not fit and try a save");
    const QCommandLineOption width("width", "Window width, at most what the screen has room for", "px", "1100");
    const QCommandLineOption height("height", "Window height (default: 1450, 1250 for settings, at most what the "
                                              "screen has room for)", "px");
    const QCommandLineOption failedFolder("failed-folder", "Try New Folder with a name the store refuses");
    const QCommandLineOption edited("edited", "Edit a setting without saving it");
    const QCommandLineOption testingNow("testing", "Show a connection test that is still running");
    parser.addOptions({screen, path, uploads, tested, empty, grab, quitAfter, late, invalid, width, height, failedFolder,
                       edited, testingNow});
    parser.addHelpOption();
    parser.process(app);

    fakes::S3rverProcess server;
    if (!server.start({"media"})) {
        qCritical("%s", qPrintable(server.errorString()));
        return 1;
    }
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    MemorySecretStore secrets;
    if (!parser.isSet(empty)) {
        settings.setValue("r2_endpoint", server.endpoint());
        settings.setValue("r2_access_key_id", QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
        settings.setValue("r2_bucket_name", "media");
        testing::waitFor(secrets.write("r2_secret_access_key", fakes::S3rverProcess::secretAccessKey));
    }
    LateSecretStore lateSecrets(secrets, parser.value(late).toInt());
    R2Manager manager(parser.isSet(late) ? static_cast<SecretStore &>(lateSecrets) : secrets, settings);
    if (!parser.isSet(late))
        testing::waitFor(manager.loadSettings());

    if (!parser.isSet(empty)) {
        // Seeded through a service of its own, so its upload records stay out of the screen.
        DefaultR2StorageService service;
        service.setConfiguration(R2Configuration{server.endpoint(), "S3RVER", "S3RVER", "media", {}});
        const auto put = [&](const QString &key, const QByteArray &bytes) {
            const QString local = dir.filePath("seed");
            QFile file(local);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.close();
            testing::waitFor(service.uploadFile(local, key));
        };
        testing::waitFor(service.createFolder("photos", {}));
        testing::waitFor(service.createFolder("2024", "photos"));
        put("photos/beach.png", picture(QColor(0x3b, 0x8e, 0xd0)));
        put("photos/Sunset at the lake.JPG", picture(QColor(0xe0, 0x8a, 0x3b)));
        put("photos/clip.mov", QByteArray(3 * 1024 * 1024, 'v'));
        put("photos/2024/a.txt", "a");
        put("Quarterly report.pdf", QByteArray(245 * 1024, 'p'));
        put("backup.tar.gz", QByteArray(12 * 1024 * 1024, 'z'));
        put("notes", "plain");
        put("theme song.mp3", QByteArray(4 * 1024 * 1024, 'm'));
        put("docs/readme.txt", "hello");
    }
    QWidget *view = nullptr;
    if (parser.value(screen) == "settings") {
        auto *settingsView = new R2SettingsView(manager);
        view = settingsView;
        if (parser.isSet(tested)) {
            if (parser.value(tested) == "fail")
                manager.setAccessKeyId("NOT-A-KEY");
            testing::waitFor(manager.testConnection());
        }
        if (parser.isSet(testingNow)) {
            // A listener that never answers: the test runs until the preview ends.
            auto *silent = new QTcpServer(settingsView);
            silent->listen(QHostAddress::LocalHost);
            manager.setEndpoint(QStringLiteral("http://127.0.0.1:%1").arg(silent->serverPort()));
            auto task = manager.testConnection();
            Q_UNUSED(task);
        }
        if (parser.isSet(edited)) {
            settingsView->regionField()->lineEdit()->selectAll();
            typeInto(settingsView->regionField()->lineEdit(), "eu");
        }
        if (parser.isSet(invalid)) {
            settingsView->endpointField()->lineEdit()->selectAll();
            typeInto(settingsView->endpointField()->lineEdit(), "not a url");
            settingsView->bucketNameField()->lineEdit()->selectAll();
            typeInto(settingsView->bucketNameField()->lineEdit(), "My Bucket!");
            settingsView->saveButton()->click();
        }
    } else {
        auto *browser = new FileUploadView(manager);
        view = browser;
        if (parser.isSet(path))
            browser->fileManager().setCurrentPath(parser.value(path));
        if (parser.isSet(failedFolder)) {
            // Once the first listing is in, as a user's click would come.
            QTimer::singleShot(1000, browser, [browser] {
                auto task = browser->fileManager().createFolder(QString(300, u'n'));
                Q_UNUSED(task);
            });
        }
        if (parser.isSet(uploads)) {
            // Chosen as a user chooses them, so that the rows and the report
            // come from the one batch the screen runs.
            QStringList chosen;
            for (const char *name : {"holiday-video.mp4", "x.mp4"}) {
                chosen << dir.filePath(QString::fromLatin1(name));
                QFile file(chosen.last());
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(2 * 1024 * 1024, 'x'));
                file.close();
            }
            browser->handleFilesChosen(chosen);
            // Gone before their turn comes: both fail, and the folder still lists.
            for (const QString &local : std::as_const(chosen))
                QFile::remove(local);
        }
    }
    // A window taller than the screen cannot be seen whole nor moved to its lower part.
    const int wanted = parser.isSet(height) ? parser.value(height).toInt() : parser.value(screen) == "settings" ? 1250 : 1450;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    view->resize(std::min(parser.value(width).toInt(), room.width()), std::min(wanted, room.height()));
    view->move(room.topLeft());
    view->setWindowTitle("Tessaro");
    view->show();
    qInfo("file_storage_preview: showing the %s screen against %s (server pid %lld)", qPrintable(parser.value(screen)),
          qPrintable(server.endpoint()), server.processId());
    if (parser.isSet(grab)) {
        QTimer::singleShot(2500, view, [&] {
            view->grab().save(parser.value(grab));
            app.quit();
        });
    } else if (parser.isSet(quitAfter)) {
        QTimer::singleShot(parser.value(quitAfter).toInt(), &app, &QApplication::quit);
    }
    quitOnTerminationSignals(app);
    const int code = app.exec();
    delete view;
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    catchTerminationSignals();
    const int code = run(argc, argv);
    // Everything is stopped: end as the signal would have, for whoever waits.
    if (const int signal = caughtSignal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return code;
}
