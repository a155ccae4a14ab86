#include "analytics_client.h"
#include "application_setup.h"
#include <QMainWindow>

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace tessaro;

class TstApplicationStart : public QObject {
    Q_OBJECT
private slots:
    void startsWithIdentityStyleAndAWindowThenQuitsCleanly()
    {
        RecordingAnalyticsClient analytics;
        setUpApplication(*qApp, analytics);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tessaro"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("dev.tessaro.Tessaro"));
        QCOMPARE(qApp->style()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(analytics.configuredAppIds(), QStringList{QStringLiteral("dev.tessaro.Tessaro")});

        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Tessaro"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.windowTitle().isEmpty());

        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

QTEST_MAIN(TstApplicationStart)
#include "tst_application_start.moc"
