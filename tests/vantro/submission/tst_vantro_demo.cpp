/*
 * Drives the demo's widgets as a user would, with key presses and mouse clicks, and reads the
 * outcome from labels, colours, console lines and the entity behind the screen. The helpers find
 * widgets by object name, so those names are a contract between the screens and these tests. The
 * first two slots check the flow layout alone, first as a pure calculation and then on real
 * widgets. The later slots build their own screen, show it and wait until it is exposed before
 * they use it. The validation cache is shared by the whole process, so the test that counts hits
 * clears it first.
 */
#include "app_essentials_with_dsl.h"
#include "console.h"
#include "demo_application.h"
#include "flow_layout.h"
#include "focus_ring.h"
#include "new_change_tracking_demo.h"
#include "showcase_entities.h"
#include "theme.h"
#include "tracked_validation_dsl_demo_view.h"
#include "validation_cache.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace vantro;
using namespace std::chrono_literals;

namespace {

// Finds a descendant by type and name at any depth and ends the whole run if there is none, so
// callers may use the result without a null check. Names such as message occur once per field row,
// so for those the row has to be passed as parent, not the view.
template<typename T> T *child(const QWidget &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    if (!found)
        qFatal("no child named %s", qPrintable(name));
    return found;
}

QString text(const QWidget &parent, const QString &name)
{
    return child<QLabel>(parent, name)->text();
}

// WindowText is the palette role a QLabel draws its text with, so this sees a colour set through
// the palette.
QColor textColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The colour is read from a dynamic property of the dot and not from its pixels. A missing
// property would give an invalid QColor, which equals none of the theme colours. The default name
// suits the field rows; the overall dot is asked for by its own name.
QColor dotColor(const QWidget &row, const QString &name = QStringLiteral("validityDot"))
{
    return child<QLabel>(row, name)->property("dotColor").value<QColor>();
}

// Walks the layout and not the child list, so the texts come in the order in which the chips are
// placed. It relies on the layout items being widgets that hold a label.
QStringList chipTexts(const QWidget &screen)
{
    QStringList texts;
    const auto *area = child<QWidget>(screen, QStringLiteral("keywordChips"));
    for (int i = 0; i < area->layout()->count(); ++i)
        texts.append(area->layout()->itemAt(i)->widget()->findChild<QLabel *>()->text());
    return texts;
}

QColor role(tessaro::ColorRole colorRole)
{
    return tessaro::theme::color(colorRole);
}

} // namespace

class TestVantroDemo : public QObject {
    Q_OBJECT
private slots:
    void arrange_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<int>("width"); // -1: no width proposed
        QTest::addColumn<QList<QPoint>>("origins");
        QTest::addColumn<QSize>("size");
        const QSize chip(30, 10);
        // The expected positions follow from a spacing of 8 both between children and between
        // rows. Without children no row is opened, so the height is 0 with no spacing added.
        QTest::newRow("no children") << QList<QSize>{} << 100 << QList<QPoint>{} << QSize(100, 0);
        // Two chips take 30 + 8 + 30 = 68. A third would end at 68 + 8 + 30 = 106, past 100, so it
        // starts a row at y = 10 + 8 = 18 and the height is 18 + 10 = 28.
        QTest::newRow("third child wraps")
            << QList<QSize>{chip, chip, chip} << 100 << QList<QPoint>{{0, 0}, {38, 0}, {0, 18}} << QSize(100, 28);
        // The same three chips end exactly at 106, so a child wraps when it passes the width, not
        // when it reaches it.
        QTest::newRow("exact fit stays in the row")
            << QList<QSize>{chip, chip, chip} << 106 << QList<QPoint>{{0, 0}, {38, 0}, {76, 0}} << QSize(106, 10);
        // The second child makes the first row 20 tall, so the next row starts at 20 + 8 = 28 and
        // ends at 28 + 5 = 33.
        QTest::newRow("row is as tall as its tallest child")
            << QList<QSize>{{30, 10}, {30, 20}, {30, 5}} << 70 << QList<QPoint>{{0, 0}, {38, 0}, {0, 28}}
            << QSize(70, 33);
        // A child at the start of a row stays there even if it is too wide, otherwise an empty row
        // would come first. It keeps its 150, while the reported width remains 100.
        QTest::newRow("first child wider than the width")
            << QList<QSize>{{150, 10}, chip} << 100 << QList<QPoint>{{0, 0}, {0, 18}} << QSize(100, 28);
        // Without a width, 10 is used. No chip of 30 fits beside another, so the rows start at 0,
        // 18 and 36, and the height is 36 + 10 = 46.
        QTest::newRow("no width proposed wraps at 10")
            << QList<QSize>{chip, chip, chip} << -1 << QList<QPoint>{{0, 0}, {0, 18}, {0, 36}} << QSize(10, 46);
        QTest::newRow("unlimited width is one row") << QList<QSize>{chip, chip} << QWIDGETSIZE_MAX
                                                    << QList<QPoint>{{0, 0}, {38, 0}} << QSize(QWIDGETSIZE_MAX, 10);
        QTest::newRow("reports the width, not the content")
            << QList<QSize>{chip, chip} << 300 << QList<QPoint>{{0, 0}, {38, 0}} << QSize(300, 10);
    }
    void arrange()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(int, width);
        QFETCH(QList<QPoint>, origins);
        QFETCH(QSize, size);
        // The qualification is needed because this slot has the same name and hides the free
        // function. A negative width in a row becomes an empty optional.
        const FlowArrangement arrangement =
            vantro::arrange(sizes, 8, width < 0 ? std::nullopt : std::optional<int>(width));
        QCOMPARE(arrangement.size, size);
        QList<QRect> expected;
        // Frames keep the children's own sizes and come in input order, so one origin is expected
        // per size.
        for (qsizetype i = 0; i < origins.size(); ++i)
            expected.append(QRect(origins[i], sizes[i]));
        QCOMPARE(arrangement.frames, expected);
    }

    void layoutPlacesChildrenAtTheirSizeHints()
    {
        QWidget host;
        // The layout and the boxes are children of the host, which is on the stack and deletes
        // them when the slot ends.
        auto *flow = new FlowLayout(8, &host);
        QList<QWidget *> children;
        for (int i = 0; i < 3; ++i) {
            auto *box = new QWidget(&host);
            box->setFixedSize(30, i == 1 ? 20 : 10);
            flow->addWidget(box);
            children.append(box);
        }
        // Two boxes take 68 of the 70, and the third goes below the tallest of them: 20 + 8 + 10 =
        // 38.
        QCOMPARE(flow->heightForWidth(70), 38);
        // The offset of the rectangle must be added to each position. The second box lands at x =
        // 5 + 38 = 43 and the third at y = 7 + 28 = 35.
        flow->setGeometry(QRect(5, 7, 70, 38));
        QCOMPARE(children[0]->geometry(), QRect(5, 7, 30, 10));
        QCOMPARE(children[1]->geometry(), QRect(43, 7, 30, 20));
        QCOMPARE(children[2]->geometry(), QRect(5, 35, 30, 10));
    }

    void showcaseStartsWithNothingToSubmit()
    {
        // The capture has to exist before the screen, because the two expected lines are printed
        // while the screen starts up.
        tessaro::ConsoleCapture console;
        NewChangeTrackingDemo screen(0ms);
        screen.resize(900, 1600); // every control in view, so clicks reach it
        screen.show();
        // isVisible() is true just for widgets whose ancestors are shown as well, so the
        // visibility checks below need a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("🎯 Simple demo initialized!"),
                                               QStringLiteral("✨ First principles: Just what we need, nothing more")}));
        QCOMPARE(text(screen, QStringLiteral("changesValue")), QStringLiteral("No changes"));
        QCOMPARE(text(screen, QStringLiteral("canSubmitValue")), QStringLiteral("⏳ Not ready"));
        QCOMPARE(text(screen, QStringLiteral("entitiesValue")), QStringLiteral("1 registered, 0 with changes"));
        QVERIFY(!child<QPushButton>(screen, QStringLiteral("discardButton"))->isEnabled());
        QVERIFY(!child<QPushButton>(screen, QStringLiteral("submitButton"))->isEnabled());
        // An empty name shows no header icon, yet its message shows, in red.
        auto *message = child<QLabel>(screen, QStringLiteral("appNameMessage"));
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("App name is required"));
        QCOMPARE(textColor(message), role(tessaro::ColorRole::Red));
        // The version starts with a valid value, so unlike the name it has nothing to complain
        // about.
        QVERIFY(!child<QLabel>(screen, QStringLiteral("versionMessage"))->isVisible());
    }

    void typingANameMakesTheScreenReadyAndSubmitSavesIt()
    {
        tessaro::ConsoleCapture console;
        NewChangeTrackingDemo screen(0ms);
        screen.resize(900, 1600); // every control in view, so clicks reach it
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *name = child<QLineEdit>(screen, QStringLiteral("appNameInput"));
        QTest::keyClicks(name, QStringLiteral("N"));
        // One character: a warning of severity error keeps it unsubmittable.
        QCOMPARE(text(screen, QStringLiteral("canSubmitValue")), QStringLiteral("⏳ Not ready"));
        QCOMPARE(text(screen, QStringLiteral("appNameMessage")),
                 QStringLiteral("App name must be at least 2 characters"));
        // The text grows to Notes, which passes the rule on length. The labels are compared at
        // once, so they must follow each key press without waiting.
        QTest::keyClicks(name, QStringLiteral("otes"));
        QCOMPARE(screen.appEntity().appName(), QStringLiteral("Notes"));
        QCOMPARE(text(screen, QStringLiteral("canSubmitValue")), QStringLiteral("✅ Ready"));
        QCOMPARE(text(screen, QStringLiteral("entitiesValue")), QStringLiteral("1 registered, 1 with changes"));
        QVERIFY(text(screen, QStringLiteral("changesValue")) != QStringLiteral("No changes"));
        QVERIFY(!child<QLabel>(screen, QStringLiteral("appNameMessage"))->isVisible());

        // A 31-character name only warns, but the warning is invalid: orange, not submittable.
        QTest::keyClicks(name, QString(26, QLatin1Char('x')));
        // The name is now 5 + 26 = 31 characters long. The colour tells this case from the red of
        // a missing name, although both block the submission.
        QCOMPARE(textColor(child<QLabel>(screen, QStringLiteral("appNameMessage"))), role(tessaro::ColorRole::Orange));
        QCOMPARE(text(screen, QStringLiteral("canSubmitValue")), QStringLiteral("⏳ Not ready"));
        // Goes back to a valid name, since a click on a disabled Submit All would do nothing.
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Notes"));

        // Drops the start-up lines so that the count of 3 covers the submission alone.
        console.clear();
        QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("submitButton")), Qt::LeftButton);
        // Saving finishes through the event loop, after the click has returned. The last line is
        // the sign that it is done, so the labels may be read afterwards.
        QTRY_COMPARE(console.lines().size(), 3);
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("💾 Saving Showcase App Entity..."),
                                               QStringLiteral("✅ Showcase App Entity saved successfully!"),
                                               QStringLiteral("🎉 All entities submitted successfully!")}));
        // The saved values are the new baseline: the name is still Notes, but it no longer counts
        // as a change.
        QCOMPARE(text(screen, QStringLiteral("changesValue")), QStringLiteral("No changes"));
        QVERIFY(!child<QPushButton>(screen, QStringLiteral("submitButton"))->isEnabled());
    }

    // Tab leaves the description without typing into it, and Tab by Tab
    // reaches Submit All, which the page scrolls into view. Each button on
    // the way shows that it has the focus, the flat Discard All Changes right
    // after the description first of all: Space there discards everything.
    void tabLeavesTheDescriptionAndReachesSubmitAll()
    {
        demo::setUpDemoApplication();
        NewChangeTrackingDemo screen(0ms);
        // The window is kept small here, unlike in the click tests, so that reaching the button
        // depends on scrolling.
        screen.resize(700, 500);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.activateWindow();
        // Keyboard focus is given within the active window, so the focus checks would be
        // unreliable before this.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *name = child<QLineEdit>(screen, QStringLiteral("appNameInput"));
        // The valid name enables Discard and Submit All. Tab skips disabled buttons, so without it
        // neither could be reached.
        QTest::keyClicks(name, QStringLiteral("Notes"));
        auto *description = child<QPlainTextEdit>(screen, QStringLiteral("descriptionInput"));
        description->setFocus(Qt::TabFocusReason);
        // Both the editor and the entity are compared with this text, so a tab character that
        // slipped into either of them would show.
        const QString before = screen.appEntity().appDescription();
        QTest::keyClick(description, Qt::Key_Tab);
        QVERIFY(!description->hasFocus());
        QCOMPARE(description->toPlainText(), before);
        QCOMPARE(screen.appEntity().appDescription(), before);
        auto *discard = child<QPushButton>(screen, QStringLiteral("discardButton"));
        QCOMPARE(QApplication::focusWidget(), discard);
        // The ring may follow the focus a little later, hence the retry, while the focus itself
        // must have moved at once.
        QTRY_COMPARE(tessaro::FocusRings::ringedWidget(), discard);

        auto *submit = child<QPushButton>(screen, QStringLiteral("submitButton"));
        QVERIFY(submit->isEnabled());
        // Forty steps bound the search. If Submit All is missing from the tab order, the loop ends
        // and the check after it fails instead of running forever.
        for (int i = 0; i < 40 && !submit->hasFocus(); ++i) {
            // The key goes to whatever has the focus now. Stops that are not buttons, such as line
            // edits, are passed without a check of the ring.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
                QTRY_COMPARE(tessaro::FocusRings::ringedWidget(), button);
        }
        QVERIFY(submit->hasFocus());
        auto *area = screen.findChild<QScrollArea *>();
        QVERIFY(area);
        // The button's rectangle is mapped into viewport coordinates. There it must lie wholly
        // inside the viewport, so a button that is partly scrolled out fails.
        const QRect at(submit->mapTo(area->viewport(), QPoint(0, 0)), submit->size());
        QVERIFY2(area->viewport()->rect().contains(at), qPrintable(QStringLiteral("at y %1").arg(at.y())));
    }

    // The window opens inside the screen's free area, its bottom row of
    // buttons included, however small the screen.
    void theWindowOpensInsideTheScreen()
    {
        QTabWidget window;
        // The tab widget takes ownership of the page, so the page needs no delete.
        window.addTab(new NewChangeTrackingDemo(0ms), QStringLiteral("Change Tracking"));
        demo::showDemoWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The available area leaves out space reserved by the desktop, such as a task bar. It is
        // read after showing, when the window is on its screen.
        const QRect available = window.screen()->availableGeometry();
        // frameGeometry includes the title bar and borders, which geometry() would leave out. On
        // failure the message gives both sizes and the position.
        QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                                            .arg(window.frameGeometry().width())
                                                                            .arg(window.frameGeometry().height())
                                                                            .arg(window.frameGeometry().x())
                                                                            .arg(window.frameGeometry().y())
                                                                            .arg(available.width())
                                                                            .arg(available.height())));
    }

    void discardRestoresTheInputs()
    {
        NewChangeTrackingDemo screen(0ms);
        screen.resize(900, 1600); // every control in view, so clicks reach it
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *version = child<QLineEdit>(screen, QStringLiteral("versionInput"));
        QTest::keyClicks(version, QStringLiteral(".1"));
        QCOMPARE(text(screen, QStringLiteral("versionMessage")), QStringLiteral("Version must be in format X.Y.Z"));
        QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("discardButton")), Qt::LeftButton);
        // The input itself must show the old value again, not just the entity, or the next key
        // press would edit the discarded text.
        QCOMPARE(version->text(), QStringLiteral("1.0.0"));
        QVERIFY(!child<QLabel>(screen, QStringLiteral("versionMessage"))->isVisible());
        QCOMPARE(text(screen, QStringLiteral("changesValue")), QStringLiteral("No changes"));
    }

    void keywordsAreAddedAsTypedAndRemovedByPosition()
    {
        NewChangeTrackingDemo screen(0ms);
        screen.resize(900, 1600); // every control in view, so clicks reach it
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *input = child<QLineEdit>(screen, QStringLiteral("keywordInput"));
        auto *add = child<QPushButton>(screen, QStringLiteral("addKeywordButton"));
        QVERIFY(!add->isEnabled());
        QTest::keyClick(input, Qt::Key_Return); // nothing typed: nothing added
        QVERIFY(!child<QWidget>(screen, QStringLiteral("keywordChips"))->isVisible());

        QTest::keyClicks(input, QStringLiteral("notes"));
        // Keywords are added once with the button and twice with Return, so both ways are covered.
        QTest::mouseClick(add, Qt::LeftButton);
        // Two spaces are text too and are kept as typed, while the empty input above added
        // nothing. The second notes shows that duplicates are kept as well.
        QTest::keyClicks(input, QStringLiteral("  "));
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClicks(input, QStringLiteral("notes"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(chipTexts(screen),
                 (QStringList{QStringLiteral("notes"), QStringLiteral("  "), QStringLiteral("notes")}));
        QCOMPARE(text(screen, QStringLiteral("keywordCounter")), QStringLiteral("3/100 keywords"));
        // The input is emptied after an addition. Otherwise the next keyword would be joined to
        // the previous one.
        QVERIFY(input->text().isEmpty());

        // The buttons are looked up before the click, because removing a keyword changes the
        // chips.
        const auto removeButtons =
            child<QWidget>(screen, QStringLiteral("keywordChips"))->findChildren<QToolButton *>();
        // Index 1 is the chip with the two spaces. Both equal keywords around it must survive,
        // which needs removal by position and not by text.
        QTest::mouseClick(removeButtons.at(1), Qt::LeftButton);
        QCOMPARE(screen.appEntity().keywords(), (QStringList{QStringLiteral("notes"), QStringLiteral("notes")}));
        // Changing the entity from code must reach the screen too: the counter follows at once and
        // the emptied chip area hides.
        screen.appEntity().setKeywords({});
        QCOMPARE(text(screen, QStringLiteral("keywordCounter")), QStringLiteral("0/100 keywords"));
        QVERIFY(!child<QWidget>(screen, QStringLiteral("keywordChips"))->isVisible());
    }

    void testCacheShowsTenHitsOfEleven()
    {
        tessaro::ConsoleCapture console;
        NewChangeTrackingDemo screen(0ms);
        screen.resize(900, 1600); // every control in view, so clicks reach it
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Earlier slots may have left entries and counts in the shared cache, and the exact
        // numbers below need a start from zero. The display is then given time to catch up.
        ValidationCache::shared().clear();
        QTRY_COMPARE(text(screen, QStringLiteral("hitRateValue")), QStringLiteral("0%"));
        QCOMPARE(textColor(child<QLabel>(screen, QStringLiteral("hitRateValue"))), role(tessaro::ColorRole::Orange));

        console.clear();
        QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("testCacheButton")), Qt::LeftButton);
        // Eleven validations with ten hits mean one miss, which fills the single entry that the
        // others reuse. The retry waits for the total, and the other labels are then read at once.
        QTRY_COMPARE(text(screen, QStringLiteral("validationsValue")), QStringLiteral("11"));
        QCOMPARE(text(screen, QStringLiteral("cacheHitsValue")), QStringLiteral("10"));
        // 10 of 11 is 90.9 percent, so the display cuts the fraction off and does not round to 91.
        QCOMPARE(text(screen, QStringLiteral("hitRateValue")), QStringLiteral("90%"));
        QCOMPARE(textColor(child<QLabel>(screen, QStringLiteral("hitRateValue"))), role(tessaro::ColorRole::Green));
        QCOMPARE(text(screen, QStringLiteral("cacheSizeValue")), QStringLiteral("1"));
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("🎯 Testing simple cache..."),
                                               QStringLiteral("✨ Cache stats: 10/11 hits (90%)"),
                                               QStringLiteral("🎯 UI updates automatically - first principles!")}));
    }

    void ruleLanguageDemoShowsEachFieldsResult()
    {
        TrackedValidationDSLDemoView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QColor red = role(tessaro::ColorRole::Red);
        const QColor green = role(tessaro::ColorRole::Green);
        // A field's row carries the field's title as its object name. The lookups then stay inside
        // that row, where message, impact and input are unique.
        auto *appName = child<QWidget>(view, QStringLiteral("App Name"));
        QCOMPARE(dotColor(*appName), red);
        QCOMPARE(text(*appName, QStringLiteral("message")), QStringLiteral("Field is required"));
        QCOMPARE(text(*appName, QStringLiteral("impact")), QStringLiteral("Business Impact: blocker(Required field)"));
        auto *description = child<QWidget>(view, QStringLiteral("Description"));
        QCOMPARE(dotColor(*description), green);
        QCOMPARE(textColor(child<QLabel>(*description, QStringLiteral("message"))), green);
        auto *email = child<QWidget>(view, QStringLiteral("Support Email"));
        // The email starts without any message, unlike the description, which shows its success in
        // green from the start.
        QVERIFY(!child<QLabel>(*email, QStringLiteral("message"))->isVisible());
        QVERIFY(!child<QLabel>(*email, QStringLiteral("impact"))->isVisible());
        // The overall result repeats the failure of App Name, although the description is valid.
        QCOMPARE(text(view, QStringLiteral("overallMessage")), QStringLiteral("Field is required"));
        QCOMPARE(text(view, QStringLiteral("overallImpact")), QStringLiteral("(blocker(Required field))"));
        QCOMPARE(dotColor(view, QStringLiteral("overallDot")), red);

        QTest::keyClicks(child<QLineEdit>(*email, QStringLiteral("input")), QStringLiteral("name"));
        // The dot is red although the impact is just suboptimal, so its colour follows the
        // validity and not the impact.
        QCOMPARE(dotColor(*email), red);
        QCOMPARE(text(*email, QStringLiteral("message")), QStringLiteral("Support email should contain @"));
        QCOMPARE(text(*email, QStringLiteral("impact")), QStringLiteral("Business Impact: suboptimal(Email format)"));

        QTest::keyClicks(child<QLineEdit>(*appName, QStringLiteral("input")), QStringLiteral("Notes"));
        QCOMPARE(dotColor(*appName), green);
        QCOMPARE(text(*appName, QStringLiteral("message")), QStringLiteral("Field is valid"));
        // The impact text stays after the field has become valid: it belongs to the rule, not to a
        // failure.
        QCOMPARE(text(*appName, QStringLiteral("impact")), QStringLiteral("Business Impact: blocker(Required field)"));
        // The email was typed first but is listed second, so the order of the changed fields does
        // not follow the order of the edits.
        QCOMPARE(view.entity().changeDescription(), QStringLiteral("app name, support email"));
    }
};

// Widgets need a QApplication, which this macro creates before it runs the slots. The GUI-less
// variant would not do here.
QTEST_MAIN(TestVantroDemo)
#include "tst_vantro_demo.moc"
