// A keyboard user walks the main window with Tab: every place the focus
// lands must be a control they can see, and it must show that it holds the
// focus. A stop that shows nothing leaves them guessing where the next key goes.

#include "offscreen_screen.h"
#include "signed_in_window.h"

#include "app_selector_card.h"
#include "app_store_connect_settings_view_multi_key.h"
#include "focus_ring.h"
#include "focus_walk.h"
#include "idle_work.h"
#include "pointer_events.h"
#include "sidebar_item.h"
#include "sidebar_view.h"
#include "tessaro_view.h"
#include "your_api_keys_section.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace tessaro;

namespace {

// What `rect` of `window` shows once the window has come to rest: a page
// that scrolls to the control Tab reached, a ring or border that eases in.
QImage steadyGrab(QWidget *window, const QRect &rect)
{
    testing::waitUntilIdle(window, std::chrono::milliseconds(150));
    return window->grab(rect).toImage();
}

// The part of `widget` its ancestors leave in sight, in `window`'s coordinates.
QRect shownPart(const QWidget *widget, const QWidget *window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return shown & window->rect();
}

// The control and the named things it stands in, for the failure message.
QString describe(const QWidget *widget)
{
    const auto one = [](const QWidget *w) {
        const QString type = QString::fromLatin1(w->metaObject()->className());
        return w->objectName().isEmpty() ? type : QStringLiteral("%1 \"%2\"").arg(type, w->objectName());
    };
    QString text = one(widget);
    int named = 0;
    for (const QWidget *up = widget->parentWidget(); up && named < 2; up = up->parentWidget()) {
        if (up->objectName().isEmpty() && up != widget->parentWidget())
            continue;
        text += QStringLiteral(" in ") + one(up);
        ++named;
    }
    return text;
}

} // namespace

// Hides the control it watches as that control loses the keyboard focus.
class HidesAsItLosesTheFocus final : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            static_cast<QWidget *>(watched)->hide();
        return false;
    }
};

class TstKeyboardWalk : public QObject {
    Q_OBJECT

    fixtures::SignedInWindow m_shell;

public:
    // Magnified (QT_SCALE_FACTOR set), on a screen of 1800×1200 pixels: the
    // walk goes through the same window as the user's, 900×600 of room.
    static void initMain()
    {
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            testing::useOffscreenScreenMagnified(QStringLiteral("keyboard-walk"), QSize(900, 600));
    }

private slots:
    void initTestCase()
    {
        // A steady caret: a focused field shows it in every grab.
        QApplication::setCursorFlashTime(0);
        FocusRings::install(); // as the application does
        // Magnified, as large as the screen lets, as a maximised window is.
        QSize size(1200, 800);
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            size = size.boundedTo(QGuiApplication::primaryScreen()->availableSize());
        QVERIFY(m_shell.start(size));
        QCursor::setPos(m_shell.window->mapToGlobal(QPoint(-50, -50)));
    }
    void cleanupTestCase() { m_shell.stop(); }

    // Round the window once with Tab from the shown section's sidebar row:
    // each stop is shown, and looks otherwise focused than not.
    void everyTabStopIsAVisibleControlThatShowsItsFocus_data()
    {
        QTest::addColumn<SidebarItem>("item");
        for (const SidebarItem item : {SidebarItem::appInformation, SidebarItem::appReview, SidebarItem::testFlight,
                                       SidebarItem::screenshots, SidebarItem::appStoreConnect})
            QTest::newRow(qPrintable(sidebarItemTitle(item))) << item;
    }
    void everyTabStopIsAVisibleControlThatShowsItsFocus()
    {
        QFETCH(SidebarItem, item);
        QVERIFY(m_shell.open(item));
        QWidget *window = m_shell.window.get();
        // The whole page, loaded: its controls are stops too.
        const auto outcome = testing::waitUntilIdle(window);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget *start = m_shell.view()->sidebar()->row(item);
        QVERIFY(start);
        // Where the user clicked it, in a sidebar that scrolls on a small screen.
        testing::scrollIntoView(start);
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        // As though the keyboard brought it there.
        FocusRings::showFocus();

        // Each stop as Tab reaches it, which scrolls it into sight: it
        // shows, and looks otherwise focused than not.
        QList<QPointer<QWidget>> stops{start};
        QStringList unseen;
        for (QWidget *stop = start; stop && stops.size() < 200;) {
            testing::waitUntilIdle(window, std::chrono::milliseconds(150));
            const QRect shown = shownPart(stop, window);
            if (!stop->isVisible() || shown.isEmpty()) {
                unseen.append(describe(stop) + QStringLiteral(": not in sight"));
            } else {
                // A ring may stand just outside the control.
                const QRect place = shown.adjusted(-6, -6, 6, 6) & window->rect();
                const QImage focused = steadyGrab(window, place);
                stop->clearFocus();
                QTRY_VERIFY(QApplication::focusWidget() != stop);
                const QImage unfocused = steadyGrab(window, place);
                if (focused == unfocused)
                    unseen.append(describe(stop) + QStringLiteral(": shows no focus"));
                // A control shown only with the focus in its row comes back
                // as it came, by Tab from the stop before it.
                if (stop->isVisible() || stops.size() < 2) {
                    stop->setFocus(Qt::OtherFocusReason);
                } else {
                    QWidget *before = stops.at(stops.size() - 2);
                    before->setFocus(Qt::OtherFocusReason);
                    QTest::keyClick(before, Qt::Key_Tab);
                }
                QTRY_VERIFY2(QApplication::focusWidget() == stop, qPrintable(describe(stop)));
            }
            QTest::keyClick(stop, Qt::Key_Tab);
            stop = QApplication::focusWidget();
            if (!stop || stops.contains(stop))
                break;
            stops.append(stop);
        }
        QVERIFY2(stops.size() > 2, "Tab goes nowhere");
        // Coming into the key page, Tab goes through it: each key's row and
        // its buttons are stops on the way.
        if (item == SidebarItem::appStoreConnect) {
            auto *keys = m_shell.view()->detail()->findChild<AppStoreConnectSettingsView_MultiKey_Redesigned *>();
            QVERIFY(keys && !keys->keysSection()->rows().isEmpty());
            for (APIKeyRow *row : keys->keysSection()->rows()) {
                for (QWidget *control : {static_cast<QWidget *>(row), static_cast<QWidget *>(row->editButton()),
                                         static_cast<QWidget *>(row->deleteButton())}) {
                    if (!stops.contains(control))
                        unseen.append(describe(control) + QStringLiteral(": never reached"));
                }
            }
        }
        // A pane that holds stops of its own is no control: a ring around
        // all of it says nothing about where keys go. A button that holds
        // buttons (a key's row, which Space opens) acts on its own.
        for (const QPointer<QWidget> &stop : std::as_const(stops)) {
            if (qobject_cast<QAbstractButton *>(stop.data()))
                continue;
            const bool holdsStops = std::any_of(stops.cbegin(), stops.cend(), [&stop](const QPointer<QWidget> &other) {
                return stop && other && other != stop && stop->isAncestorOf(other);
            });
            if (holdsStops)
                unseen.append(describe(stop) + QStringLiteral(": a pane around other stops"));
        }
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral("; "))));
    }

    // In a window so short that the sidebar scrolls, a sidebar control Tab
    // reaches from outside the sidebar comes into sight: the selected app's
    // card, Tab round the window from the last row with the sidebar scrolled
    // to its end, and the last row, Shift+Tab from the page with the sidebar
    // at its top. So it does when the control the key leaves hides as it
    // loses the focus: the key still took the focus there.
    void aSidebarStopReachedFromThePageComesIntoSight_data()
    {
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("fromAControlThatHides");
        QTest::newRow("the selected app's card, by Tab") << false << false;
        QTest::newRow("the last row, by Shift+Tab") << true << false;
        QTest::newRow("the selected app's card, by Tab from a control that hides") << false << true;
        QTest::newRow("the last row, by Shift+Tab from a control that hides") << true << true;
    }
    void aSidebarStopReachedFromThePageComesIntoSight()
    {
        QFETCH(bool, back);
        QFETCH(bool, fromAControlThatHides);
        QVERIFY(m_shell.open(SidebarItem::appStoreConnect));
        QWidget *window = m_shell.window.get();
        const QSize minimum = window->minimumSize();
        const QSize size = window->size();
        const auto restore = qScopeGuard([&] {
            window->setMinimumSize(minimum);
            window->resize(size);
        });
        window->setMinimumSize(0, 0);
        window->resize(1000, 320);
        QTRY_COMPARE(window->height(), 320);
        const auto settled = testing::waitUntilIdle(window);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *sidebar = window->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"));
        QVERIFY(sidebar);
        QScrollBar *bar = sidebar->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const auto inSight = [sidebar](const QWidget *widget) {
            return sidebar->viewport()->rect().contains(
                QRect(widget->mapTo(sidebar->viewport(), QPoint(0, 0)), widget->size()));
        };
        SidebarRow *lastRow = m_shell.view()->sidebar()->rows().constLast();
        auto *card = m_shell.view()->sidebar()->findChild<AppSelectorCard *>();
        QVERIFY(card && card->isEnabled());
        QWidget *target = back ? static_cast<QWidget *>(lastRow) : card;
        if (back) {
            bar->setValue(0);
            auto *keys = m_shell.view()->detail()->findChild<AppStoreConnectSettingsView_MultiKey_Redesigned *>();
            QVERIFY(keys);
            keys->keysSection()->addNewButton()->setFocus(Qt::OtherFocusReason);
        } else {
            bar->setValue(bar->maximum());
            lastRow->setFocus(Qt::OtherFocusReason);
        }
        QVERIFY(!inSight(target));
        const Qt::Key key = back ? Qt::Key_Backtab : Qt::Key_Tab;
        QPointer<QWidget> hiding;
        HidesAsItLosesTheFocus hides;
        const auto shown = qScopeGuard([&] {
            if (hiding)
                hiding->show();
        });
        if (fromAControlThatHides) {
            // The stop the walk leaves last for the target, left again, the
            // sidebar where it was, by a key that hides it as it goes.
            for (int presses = 0; presses < 400 && QApplication::focusWidget() != target; ++presses) {
                hiding = QApplication::focusWidget();
                QVERIFY(hiding);
                QTest::keyClick(hiding, key);
            }
            QCOMPARE(QApplication::focusWidget(), target);
            QVERIFY(hiding && hiding != target);
            hiding->setFocus(Qt::OtherFocusReason);
            QVERIFY(testing::waitUntilIdle(window).idle);
            bar->setValue(back ? 0 : bar->maximum());
            QVERIFY(testing::waitUntilIdle(window).idle);
            QVERIFY(!inSight(target));
            hiding->installEventFilter(&hides);
            QTest::keyClick(hiding, key);
            QVERIFY(hiding->isHidden());
            QCOMPARE(QApplication::focusWidget(), target);
        } else {
            QVERIFY(testing::tabTo(target, key));
        }
        QTRY_VERIFY2(inSight(target), qPrintable(QStringLiteral("scrolled %1 of %2").arg(bar->value()).arg(bar->maximum())));
    }
};

QTEST_MAIN(TstKeyboardWalk)
#include "tst_keyboard_walk.moc"
