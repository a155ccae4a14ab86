// Every screen of the main window, and the sheets that stay open over it, must
// rest once it has settled: no layout, paint or timer loop while nothing changes.
#include "app_info_header.h"
#include "app_selector_card.h"
#include "app_selector_sheet.h"
#include "app_store_information_view.h"
#include "category_selector.h"
#include "detail_content_view.h"
#include "generic_module_view.h"
#include "idle_work.h"
#include "language_switcher.h"
#include "root_window.h"
#include "sidebar_item.h"
#include "sidebar_view.h"
#include "signed_in_window.h"
#include "tessaro_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace tessaro;

// One signed-in shell serves all the tests, so window size and open section carry over from one
// row to the next. Each test that uses the shell therefore sets its own size and section before it
// measures.
class TstIdleScreens : public QObject {
    Q_OBJECT

    fixtures::SignedInWindow m_shell;

    TessaroView *view() const { return m_shell.view(); }

    // Returns void because QVERIFY leaves the enclosing function with a bare return when the check
    // fails.
    void open(SidebarItem item) { QVERIFY(m_shell.open(item)); }

    // Gives null when the detail area holds another kind of screen, or when no module frame
    // appears within 10 seconds, so callers must check the result. The wait keeps events running,
    // which lets the frame arrive.
    AppStoreInformationView *appInformation()
    {
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        if (screen && !QTest::qWaitFor([screen] { return screen->moduleFrame() != nullptr; }, 10000))
            return nullptr;
        return screen;
    }

    // Clicks `target` where the user would: scrolled into view first.
    static void click(QWidget *target)
    {
        // Walks up to the nearest enclosing scroll area and stops there. A target with no such
        // ancestor is clicked where it stands.
        for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(target);
                break;
            }
        }
        QTest::mouseClick(target, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // A focused field's caret blinks by design; that is not the work looked for here.
        QApplication::setCursorFlashTime(0);
        QVERIFY(m_shell.start(QSize(1440, 900)));
    }

    void cleanupTestCase() { m_shell.stop(); }

    // A slow timer fires outside any short window of counting; it is work all the same.
    void aSlowTimerIsSeen()
    {
        QWidget screen;
        // Declared after its parent so that it is destroyed first. In the other order, the widget
        // would try to delete a timer that lives on the stack.
        QTimer ticker(&screen);
        ticker.start(30000);
        const testing::IdleOutcome outcome = testing::waitUntilIdle(
            &screen, std::chrono::milliseconds(200), 2, std::chrono::milliseconds(500));
        QVERIFY(!outcome.idle);
        QVERIFY2(outcome.report.contains(QStringLiteral("30000 ms timer on QTimer")), qPrintable(outcome.report));
        // With the timer stopped, the same widget must count as idle, which ties the earlier
        // result to the timer alone.
        ticker.stop();
        QVERIFY(testing::waitUntilIdle(&screen, std::chrono::milliseconds(200)).idle);
    }

    void everySectionRestsOnceSettled_data()
    {
        QTest::addColumn<SidebarItem>("item");
        QTest::addColumn<int>("width");
        // Zero marks the minimum width. The test reads the real value from the window when the row
        // runs, so 1440 resizes to 1440 by 900 and 0 to minimumWidth() by 900.
        for (const int width : {1440, 0}) {
            for (const SidebarItem item : allSidebarItems())
                QTest::addRow("%s at %s", qPrintable(sidebarItemTitle(item)),
                              width ? qPrintable(QString::number(width)) : "minimum width")
                    << item << width;
        }
    }

    void everySectionRestsOnceSettled()
    {
        QFETCH(SidebarItem, item);
        QFETCH(int, width);
        m_shell.window->resize(width ? width : m_shell.window->minimumWidth(), 900);
        open(item);
        const testing::IdleOutcome outcome = testing::waitUntilIdle(m_shell.window.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    // Each string both picks the click that opens the sheet and is the object name the dialog is
    // found by. A name without its own branch falls through to the category picker.
    void openSheetsRest_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("app picker") << QStringLiteral("appSelectorSheet");
        QTest::newRow("language manager") << QStringLiteral("languageSwitcherSheet");
        QTest::newRow("category picker") << QStringLiteral("categorySelectorSheet");
    }

    void openSheetsRest()
    {
        QFETCH(QString, sheet);
        m_shell.window->resize(1440, 900);
        AppStoreInformationView *screen = appInformation();
        QVERIFY(screen);
        // The screen must settle before the click, so that work reported later points to the open
        // sheet and not to a screen still loading.
        QVERIFY(testing::waitUntilIdle(m_shell.window.get()).idle);
        if (sheet == QLatin1String("appSelectorSheet"))
            click(view()->header()->appCard());
        else if (sheet == QLatin1String("languageSwitcherSheet"))
            click(screen->findChild<LanguageSwitcherButton *>());
        else {
            auto *selector = screen->findChild<TrackedCategorySelector *>(QStringLiteral("primaryCategorySelector"));
            QVERIFY(selector);
            QAbstractButton *card = selector->findChild<QAbstractButton *>(QStringLiteral("categoryCard"));
            QVERIFY(card);
            click(card);
        }
        QDialog *dialog = nullptr;
        // The lookup sits inside the macro so that each retry searches again, since the dialog may
        // not exist yet or may still be hidden.
        QTRY_VERIFY((dialog = m_shell.window->findChild<QDialog *>(sheet)) && dialog->isVisible());
        const testing::IdleOutcome outcome = testing::waitUntilIdle(m_shell.window.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        // The guarded pointer turns null if closing deletes the dialog, so both deletion and
        // hiding count as closed. Waiting for either keeps this sheet from covering the window in
        // the next row.
        const QPointer<QDialog> closing(dialog);
        dialog->reject();
        QTRY_VERIFY(!closing || !closing->isVisible());
    }
};

QTEST_MAIN(TstIdleScreens)
#include "tst_idle_screens.moc"
