// A keyboard user walks the main window with Tab: every place the focus
// lands must be a control they can see, and it must show that it holds the
// focus. A stop that shows nothing leaves them guessing where the next key goes.

#include "signed_in_window.h"

#include "focus_ring.h"
#include "idle_work.h"
#include "sidebar_item.h"
#include "sidebar_view.h"
#include "tessaro_view.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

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

class TstKeyboardWalk : public QObject {
    Q_OBJECT

    fixtures::SignedInWindow m_shell;

private slots:
    void initTestCase()
    {
        // A steady caret: a focused field shows it in every grab.
        QApplication::setCursorFlashTime(0);
        FocusRings::install(); // as the application does
        QVERIFY(m_shell.start(QSize(1200, 800)));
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
        // A pane that holds stops of its own is no control: a ring around
        // all of it says nothing about where keys go.
        for (const QPointer<QWidget> &stop : std::as_const(stops)) {
            const bool holdsStops = std::any_of(stops.cbegin(), stops.cend(), [&stop](const QPointer<QWidget> &other) {
                return stop && other && other != stop && stop->isAncestorOf(other);
            });
            if (holdsStops)
                unseen.append(describe(stop) + QStringLiteral(": a pane around other stops"));
        }
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TstKeyboardWalk)
#include "tst_keyboard_walk.moc"
