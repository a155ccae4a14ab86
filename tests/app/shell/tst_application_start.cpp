#include "analytics_client.h"
#include "api_key_checker.h"
#include "application_setup.h"
#include "memory_secret_store.h"
#include "root_window.h"
#include "tessaro_app.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_view.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QProxyStyle>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace tessaro;

namespace {

class RefusingChecker final : public APIKeyChecker {
public:
    QCoro::Task<void> check(KeyCredentials) override { throw std::runtime_error("not checked in this test"); }
};

} // namespace

class TstApplicationStart : public QObject {
    Q_OBJECT
private slots:
    void startsWithIdentityStyleAndAWindowThenQuitsCleanly()
    {
        RecordingAnalyticsClient analytics;
        setUpApplication(*qApp, analytics);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tessaro"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("dev.tessaro.Tessaro"));
        // The kit's scroll bar look lies over the identity style and draws only the thumb.
        auto *look = qobject_cast<QProxyStyle *>(qApp->style());
        QVERIFY(look);
        QCOMPARE(look->baseStyle()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(analytics.configuredAppIds(), QStringList{QStringLiteral("dev.tessaro.Tessaro")});
        {
            // Date controls take the field frame they sit in, not a frame of their own.
            QDateTimeEdit edit;
            edit.resize(200, 30);
            edit.show();
            QTRY_VERIFY(!edit.hasFrame());
        }

        // A first start: nothing stored, so the one window shows the welcome flow.
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        RefusingChecker checker;
        TessaroApp app(settings);
        RootWindow window(app, [&](QWidget *parent, std::function<void()>) {
            WelcomeView::setAnimationsEnabled(false);
            return new WelcomeView(settings, checker, parent);
        });
        app.handleAppear();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.page(), RootWindow::Page::welcome);
        QVERIFY(window.welcomePage()->findChild<WelcomeView *>());
        QVERIFY(!window.windowTitle().isEmpty());

        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

QTEST_MAIN(TstApplicationStart)
#include "tst_application_start.moc"
