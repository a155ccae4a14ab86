// Every page of the kit gallery, and the sheets it opens, must rest once it
// has settled: no layout, paint or timer loop while nothing changes.
#include "ai_enhancement_settings.h"
#include "focus_ring.h"
#include "gallery_pages.h"
#include "idle_work.h"
#include "memory_secret_store.h"
#include "modern_loading_view.h"
#include "motion_sample.h"
#include "pointer_events.h"
#include "settings_store.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "wait_for.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tessaro;

class TstGalleryIdle : public QObject {
    Q_OBJECT

    QTemporaryDir m_scratch;
    std::unique_ptr<SettingsStore> m_settings;
    MemorySecretStore m_secrets;
    std::unique_ptr<AIEnhancementSettings> m_aiSettings;
    std::unique_ptr<QMainWindow> m_window;
    QTabWidget *m_tabs = nullptr;

    void showTab(const QString &title)
    {
        QTabBar *bar = m_tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == title) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                QTRY_COMPARE(m_tabs->currentIndex(), i);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no tab ") + title));
    }

    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : m_tabs->currentWidget()->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QApplication::setCursorFlashTime(0);
        gallery::setUpGalleryApplication(*qApp);
        m_settings = std::make_unique<SettingsStore>(m_scratch.filePath(QStringLiteral("settings.ini")));
        m_aiSettings = std::make_unique<AIEnhancementSettings>(*m_settings, m_secrets);
        testing::waitFor(m_aiSettings->load());
        m_window = std::make_unique<QMainWindow>();
        m_tabs = gallery::galleryTabs(m_window.get(), *m_aiSettings, 400);
        m_window->setCentralWidget(m_tabs);
        m_window->resize(1400, 1000);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase() { m_window.reset(); }

    // The "Submitting" sample submits when it is seen, not when the gallery
    // is built: opened later, it still shows its spinner.
    void theSubmittingSampleShowsItsSpinnerWhenSeen()
    {
        SubmissionReadinessView *submitting = nullptr;
        for (auto *sample : m_tabs->findChildren<gallery::MotionSample *>())
            if (auto *view = sample->findChild<SubmissionReadinessView *>())
                submitting = view;
        QVERIFY(submitting);
        QVERIFY(!submitting->isVisible());
        QVERIFY(!submitting->controller()->isSubmitting());
        showTab(QStringLiteral("Readiness"));
        QTRY_VERIFY(submitting->controller()->isSubmitting());
        auto *spinner = submitting->floatingButton()->findChild<kit::Spinner *>();
        QVERIFY(spinner);
        QTRY_VERIFY(spinner->isVisible());
    }

    // Replayed after its submission ended, the sample submits again and its
    // spinner turns; as a still it turns nothing.
    void theSubmittingSampleTurnsItsSpinnerAgainOnReplay()
    {
        gallery::MotionSample *sample = nullptr;
        SubmissionReadinessView *submitting = nullptr;
        for (auto *motion : m_tabs->findChildren<gallery::MotionSample *>())
            if (auto *view = motion->findChild<SubmissionReadinessView *>()) {
                sample = motion;
                submitting = view;
            }
        QVERIFY(sample);
        showTab(QStringLiteral("Readiness"));
        QTRY_VERIFY_WITH_TIMEOUT(!sample->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!submitting->controller()->isSubmitting(), 20000);
        auto *spinner = submitting->floatingButton()->findChild<kit::Spinner *>();
        QVERIFY(spinner);
        struct Paints final : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        spinner->installEventFilter(&paints);

        testing::scrollIntoView(sample->replayButton());
        QVERIFY(testing::clickWhenReachable(sample->replayButton()));
        QTRY_VERIFY(submitting->controller()->isSubmitting());
        QTRY_VERIFY(spinner->isVisible());
        const int before = paints.count;
        QTRY_VERIFY2(paints.count >= before + 3, "the spinner stands still");
        QTRY_VERIFY_WITH_TIMEOUT(!sample->isPlaying(), 10000);
        QVERIFY(submitting->controller()->isSubmitting());
        const testing::IdleOutcome outcome = testing::waitUntilIdle(m_window.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    void everyPageRestsOnceSettled_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"Fields", "Forms", "Layout", "Settings", "Form Styles", "Lightweight Model",
                                 "Readiness", "Languages", "App Information"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }

    void everyPageRestsOnceSettled()
    {
        QFETCH(QString, page);
        showTab(page);
        const testing::IdleOutcome outcome = testing::waitUntilIdle(m_window.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    // A frame's own stand-in for the fields it has no slot for is a word to
    // whoever builds on it, never a sample's content.
    void noPageShowsAFramesStandIn()
    {
        QTabBar *bar = m_tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            showTab(bar->tabText(i));
            for (QLabel *label : m_tabs->currentWidget()->findChildren<QLabel *>())
                QVERIFY2(!label->isVisible() || !label->text().contains(QStringLiteral("override in subclass")),
                         qPrintable(bar->tabText(i)));
        }
    }

    // The user models' sample: a click on the toggle writes through the user,
    // and the user view, holding the same configuration, reads the change.
    void userModelsSampleReadsWhatTheToggleWrote()
    {
        showTab(QStringLiteral("Layout"));
        auto *toggle = m_tabs->currentWidget()->findChild<QCheckBox *>(QStringLiteral("userDarkModeToggle"));
        auto *reading = m_tabs->currentWidget()->findChild<QLabel *>(QStringLiteral("userViewReading"));
        QVERIFY(toggle && reading);
        if (auto *area = qobject_cast<QScrollArea *>(m_tabs->currentWidget()))
            area->ensureWidgetVisible(toggle);
        QCOMPARE(reading->text(), QStringLiteral("The user view reads: dark mode off"));
        QVERIFY(testing::clickWhenReachable(toggle));
        QTRY_COMPARE(reading->text(), QStringLiteral("The user view reads: dark mode on"));
        QVERIFY(testing::clickWhenReachable(toggle));
        QTRY_COMPARE(reading->text(), QStringLiteral("The user view reads: dark mode off"));
    }

    void openSheetsRest_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        for (const char *sheet : {"Issue sheet", "Issue sheet, warnings", "Issue sheet, error",
                                  "First-generation sheet", "Enhanced details", "Enhanced, all clear"})
            QTest::newRow(sheet) << QStringLiteral("Readiness") << QString::fromLatin1(sheet);
        QTest::newRow("language manager") << QStringLiteral("Languages") << QStringLiteral("Language Manager…");
    }

    void openSheetsRest()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        showTab(page);
        QPushButton *opener = this->button(button);
        QVERIFY(opener);
        if (auto *area = qobject_cast<QScrollArea *>(m_tabs->currentWidget()))
            area->ensureWidgetVisible(opener);
        QTest::mouseClick(opener, Qt::LeftButton);
        QDialog *sheet = nullptr;
        QTRY_VERIFY((sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget())));
        const QPointer<QDialog> closing(sheet);
        const testing::IdleOutcome outcome = testing::waitUntilIdle(m_window.get());
        sheet->reject();
        QTRY_VERIFY(!closing || !closing->isVisible());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    // The gallery works in a 900-wide window: no page asks for more, and the
    // Form Styles page keeps what was typed when its width changes; "Reset to
    // Defaults" brings the sample values back.
    void theFormStylesPageWorksAt900()
    {
        showTab(QStringLiteral("Form Styles"));
        QVERIFY2(m_window->minimumSizeHint().width() <= 900,
                 qPrintable(QString::number(m_window->minimumSizeHint().width())));
        auto *form = m_tabs->currentWidget()->findChild<QScrollArea *>(QStringLiteral("settingsForm"));
        QVERIFY(form);
        auto *name = form->findChildren<QLineEdit *>().value(0);
        QVERIFY(name);
        const QString sample = name->text();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Typed Name"));
        for (const char *width : {"1000", "300"}) {
            QTest::mouseClick(button(QString::fromLatin1(width)), Qt::LeftButton);
            QCOMPARE(m_tabs->currentWidget()->findChild<QScrollArea *>(QStringLiteral("settingsForm")), form);
            QCOMPARE(name->text(), QStringLiteral("Typed Name"));
        }
        QTRY_COMPARE(form->width(), 300);
        QPushButton *reset = form->findChild<QPushButton *>(QStringLiteral("resetToDefaults"));
        QVERIFY(reset);
        form->ensureWidgetVisible(reset);
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(name->text(), sample);
        QTest::mouseClick(button(QStringLiteral("400")), Qt::LeftButton);
    }

    // In a 900-wide window no page needs scrolling sideways: nothing on it
    // asks for more width than the window has.
    void noPageScrollsSidewaysAt900_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"Form Styles", "Readiness"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    void noPageScrollsSidewaysAt900()
    {
        QFETCH(QString, page);
        const QSize before = m_window->size();
        m_window->resize(900, 600);
        showTab(page);
        auto *area = qobject_cast<QScrollArea *>(m_tabs->currentWidget());
        if (!area)
            area = m_tabs->currentWidget()->findChild<QScrollArea *>();
        QVERIFY(area);
        QTRY_COMPARE(m_window->width(), 900);
        const testing::IdleOutcome settled = testing::waitUntilIdle(m_window.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        const int wanted = area->widget() ? area->widget()->minimumSizeHint().width() : 0;
        const int room = area->viewport()->width();
        const bool sideways = area->horizontalScrollBar()->isVisible();
        m_window->resize(before);
        QVERIFY2(!sideways, qPrintable(QStringLiteral("the page asks for %1 of %2").arg(wanted).arg(room)));
    }

    // The show and hide buttons of the secret fields show the keyboard focus
    // as every other button of the application does.
    void theEyeButtonsShowTheirFocus()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        showTab(QStringLiteral("Fields"));
        auto *area = qobject_cast<QScrollArea *>(m_tabs->currentWidget());
        QList<QToolButton *> eyes;
        for (QToolButton *candidate : m_tabs->currentWidget()->findChildren<QToolButton *>())
            if (candidate->property("symbol").toString().startsWith(QStringLiteral("eye")))
                eyes.append(candidate);
        QVERIFY(eyes.size() >= 2);
        for (QToolButton *eye : eyes) {
            if (area)
                area->ensureWidgetVisible(eye);
            eye->setFocus(Qt::TabFocusReason);
            QTest::keyClick(eye, Qt::Key_Tab); // the keyboard is in use
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QTRY_COMPARE(QApplication::focusWidget(), eye);
            QTRY_COMPARE(FocusRings::ringedWidget(), eye);
            auto *ring = eye->findChild<QWidget *>(QStringLiteral("focusRing"));
            QVERIFY(ring && ring->isVisible() && ring->geometry() == eye->rect());
        }
    }

    // A motion sample that came to rest is played again from its Replay button.
    void aRestingMotionSampleReplays()
    {
        auto *sample = new QWidget;
        sample->setMinimumSize(40, 20);
        gallery::MotionSample motion(sample, std::chrono::milliseconds(50));
        motion.show();
        QVERIFY(QTest::qWaitForWindowExposed(&motion));
        QVERIFY(motion.isPlaying());
        QTRY_VERIFY(!motion.isPlaying());
        QVERIFY(motion.replayButton()->isVisible() && motion.replayButton()->isEnabled());
        QTest::mouseClick(motion.replayButton(), Qt::LeftButton);
        QVERIFY(motion.isPlaying());
        QTRY_VERIFY(!motion.isPlaying());
    }
};

QTEST_MAIN(TstGalleryIdle)
#include "tst_gallery_idle.moc"
