// The main window on a screen that, magnified, offers less room than the
// window would like at least: all of it stays on the screen.
#include "api_key_checker.h"
#include "memory_secret_store.h"
#include "root_window.h"
#include "tessaro_app.h"
#include "user_settings.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTest>

using namespace tessaro;

namespace {

class RefusingChecker final : public APIKeyChecker {
public:
    QCoro::Task<void> check(KeyCredentials) override { throw std::runtime_error("not checked in this test"); }
};

} // namespace

class TstMagnifiedScreen : public QObject {
    Q_OBJECT
public:
    // A 1440×900 screen shown at twice the size: 720×450 of room.
    static void initMain()
    {
        const QString config = QDir::temp().filePath(QStringLiteral("tessaro-magnified-screen-%1.json")
                                                         .arg(QCoreApplication::applicationPid()));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            const QJsonObject screen{{"name", "magnified"}, {"x", 0},           {"y", 0},
                                     {"width", 1440},       {"height", 900},    {"logicalDpi", 96},
                                     {"logicalBaseDpi", 96}, {"dpr", 1}};
            file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
        qputenv("QT_SCALE_FACTOR", "2");
    }

private slots:
    void theWindowFitsTheScreen()
    {
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(room.width() < 900 && room.height() < 600, qPrintable(QStringLiteral("%1x%2")
                                                                          .arg(room.width())
                                                                          .arg(room.height())));
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        RefusingChecker checker;
        TessaroApp app(settings);
        RootWindow window(app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); });
        app.handleAppear();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.minimumWidth() <= room.width());
        QVERIFY(window.minimumHeight() <= room.height());
        // Made as small as it goes, the window is still wholly on the screen.
        window.resize(window.minimumSize());
        QTRY_COMPARE(window.size(), window.minimumSize());
        const QSize whole = window.frameGeometry().size();
        QVERIFY2(whole.width() <= room.width() && whole.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(whole.width()).arg(whole.height())));
    }
};

QTEST_MAIN(TstMagnifiedScreen)
#include "tst_magnified_screen.moc"
