// The welcome screen's ambient motion: it repaints only what moves, and stands
// still while nobody can be watching it.
#include "idle_work.h"
#include "memory_secret_store.h"
#include "scripted_key_checker.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_background.h"
#include "welcome_hero_section.h"
#include "welcome_view.h"

#include "theme.h"

#include <QApplication>
#include <QTest>

using namespace tessaro;

namespace {

struct Fixture {
    MemorySecretStore store;
    UserSettings settings{store};
    ScriptedKeyChecker checker;
    std::unique_ptr<WelcomeView> view;
    WelcomeHeroSection *hero = nullptr;
    WelcomeBackground *background = nullptr;

    Fixture()
    {
        WelcomeView::setAnimationsEnabled(true);
        testing::waitFor(settings.load());
        view = std::make_unique<WelcomeView>(settings, checker);
        hero = view->findChild<WelcomeHeroSection *>();
        background = view->findChild<WelcomeBackground *>();
        view->resize(1280, 800);
        view->show();
        view->activateWindow();
    }
    ~Fixture() { WelcomeView::setAnimationsEnabled(false); }
};

// Paints `widget` and its children receive while the event loop runs for `ms`.
int paintsDuring(QWidget *widget, int ms)
{
    testing::IdleWorkCounter counter(widget);
    QTest::qWait(ms);
    return counter.total();
}

// Pixels where `a` and `b` differ by more than a faint particle's tint can
// (the particles are scattered anew for every panel).
int pixelsApart(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int apart = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            apart += d > 40;
        }
    }
    return apart;
}

} // namespace

class TstWelcomeAnimation : public QObject {
    Q_OBJECT

private slots:
    void ambientMotionRepaintsOnlyWhatMoves()
    {
        Fixture f;
        QVERIFY(f.hero && f.background);
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QTRY_VERIFY_WITH_TIMEOUT(f.hero->elapsedSeconds() > 3.0, 10000);
        QVERIFY(f.hero->isAnimating());
        QVERIFY(f.background->isDrifting());

        // The logo and the particles move; the setup panel beside them stands
        // still and is only touched when the faint background glow takes a
        // step, a few times a second.
        const int perSecond = 1000 / WelcomeBackground::kFrameInterval;
        QWidget *setup = f.view->findChild<QWidget *>(QStringLiteral("welcomeSetupContentView"));
        QVERIFY(setup);
        for (QWidget *still : {setup}) {
            const int widgets = int(still->findChildren<QWidget *>().size()) + 1;
            const int work = paintsDuring(still, 1000);
            QVERIFY2(work <= (perSecond + 2) * widgets,
                     qPrintable(QStringLiteral("%1: %2 events for %3 widgets in a second")
                                    .arg(still->objectName())
                                    .arg(work)
                                    .arg(widgets)));
        }
    }

    // A welcome left open on a watched screen plays its motion and then rests:
    // no frame timer, no paint, while nothing changes.
    void motionComesToRestWhileWatched()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QTRY_VERIFY(f.hero->isAnimating() && f.background->isDrifting());
        const testing::IdleOutcome outcome =
            testing::waitUntilIdle(f.view.get(), std::chrono::milliseconds(500), 2, std::chrono::seconds(40));
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY(f.view->isActiveWindow());
        QVERIFY(!f.hero->isAnimating());
        QVERIFY(!f.background->isDrifting());
        // The glow rests where a screen without motion shows it.
        QCOMPARE(f.background->glowPosition(), 1.0);
        const QImage rested = f.view->grab().toImage();
        // Drawn again once a while has passed with nothing to do, the rested
        // motion shows the same: nothing in it follows the clock unasked.
        const testing::IdleOutcome later = testing::waitUntilIdle(f.view.get());
        QVERIFY2(later.idle, qPrintable(later.report));
        QCOMPARE(f.view->grab().toImage(), rested);
    }

    // The settled panel reuses what it drew of its still parts; a new size or
    // appearance must show them as a panel drawn afresh would.
    void stillPartsFollowSizeAndAppearance_data()
    {
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("dark");
        QTest::newRow("wider and taller") << QSize(700, 860) << false;
        QTest::newRow("narrower") << QSize(420, 760) << false;
        QTest::newRow("dark appearance") << QSize(560, 760) << true;
    }

    void stillPartsFollowSizeAndAppearance()
    {
        QFETCH(QSize, to);
        QFETCH(bool, dark);
        // Settled at once, so every paint shows the still parts whole.
        WelcomeView::setAnimationsEnabled(false);
        const QPalette light = theme::applicationPalette(Appearance::Light);
        QApplication::setPalette(light);
        // The feature rows are widgets of their own, drawn apart from the panel.
        WelcomeHeroSection hero;
        hero.featureList()->hide();
        hero.resize(560, 760);
        hero.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hero));
        const QImage before = hero.grab().toImage();

        if (dark) {
            const QPalette night = theme::applicationPalette(Appearance::Dark);
            QApplication::setPalette(night);
            QTRY_COMPARE(hero.palette().color(QPalette::Window), night.color(QPalette::Window));
        }
        hero.resize(to);
        const QImage after = hero.grab().toImage();
        WelcomeHeroSection fresh;
        fresh.featureList()->hide();
        fresh.resize(to);
        const QImage expected = fresh.grab().toImage();
        QApplication::setPalette(light);

        QVERIFY(pixelsApart(before, expected) > 500); // the change shows
        // A stale layer differs in thousands of pixels; a few antialiased
        // edge pixels may differ between two panels painted moments apart.
        const int apart = pixelsApart(after, expected);
        QVERIFY2(apart <= 40, qPrintable(QStringLiteral("%1 pixels differ").arg(apart)));
    }

    void motionStopsWhileNobodyIsWatching_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another window active") << QStringLiteral("inactive");
        QTest::newRow("minimised") << QStringLiteral("minimised");
        QTest::newRow("hidden") << QStringLiteral("hidden");
    }

    void motionStopsWhileNobodyIsWatching()
    {
        QFETCH(QString, how);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QTRY_VERIFY_WITH_TIMEOUT(f.hero->elapsedSeconds() > 3.0, 10000);
        QWidget other;
        if (how == QLatin1String("inactive")) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (how == QLatin1String("minimised")) {
            f.view->showMinimized();
        } else {
            f.view->hide();
        }
        const testing::IdleOutcome outcome = testing::waitUntilIdle(f.view.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY(!f.hero->isAnimating());
        QVERIFY(!f.background->isDrifting());
        const double stoppedAt = f.hero->elapsedSeconds();

        if (how == QLatin1String("hidden"))
            return;
        // Watched again, the motion picks up where it stood.
        f.view->showNormal();
        f.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QTRY_VERIFY(f.hero->isAnimating() && f.background->isDrifting());
        QVERIFY(f.hero->elapsedSeconds() - stoppedAt < 1.0);
    }
};

QTEST_MAIN(TstWelcomeAnimation)
#include "tst_welcome_animation.moc"
