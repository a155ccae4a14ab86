/*
 * Drives a settings window with synthesized clicks, key presses and wheel turns, then checks what
 * its sidebar, detail page, issues banner and reset question show. A test fills a registry of its
 * own with fake sections, builds the view on it, and waits for the window to be on screen before
 * sending input. Results are read back from the view's widgets and, for resets, from a counter in
 * the fake section. The registry is declared ahead of the view, so it is destroyed after it.
 */
#include "destructive_answer.h"
#include "focus_ring.h"
#include "settings_registry.h"
#include "settings_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace tessaro;
using Severity = SettingsValidationError::ValidationSeverity;

namespace {

// A fake section whose problem count and search terms the test chooses. Tests that keep their
// shared pointer after registering can change or inspect it from outside.
class Section final : public SettingsSection {
public:
    Section(QString id, QString title, int order, int problems = 0)
        : m_id(std::move(id))
        , m_title(std::move(title))
        , m_order(order)
        , m_problems(problems)
    {
    }
    QString id() const override { return m_id; }
    QString title() const override { return m_title; }
    QString icon() const override { return QStringLiteral("gearshape"); }
    QColor color() const override { return Qt::darkCyan; }
    int displayOrder() const override { return m_order; }
    bool isEnabled() const override { return true; }
    // The label is created without a parent, so the caller has to take it over.
    QWidget *makeView() override { return new QLabel(m_title); }
    QList<SettingsValidationError> validate() const override
    {
        QList<SettingsValidationError> result;
        // One warning per problem; a count of 0 gives an empty list, which means the section is
        // valid.
        for (int i = 0; i < m_problems; ++i)
            result.append({m_title, QStringLiteral("problem"), Severity::warning});
        return result;
    }
    void resetToDefaults() override
    {
        // After a reset, validate() returns nothing, as it would for a section back at its
        // defaults.
        m_problems = 0;
        ++resets;
    }
    QStringList searchTerms() const override { return terms; }
    QStringList terms;
    int resets = 0;

private:
    QString m_id, m_title;
    int m_order;
    int m_problems;
};

// Registers sections s0, s1 and so on, with display order equal to the index. Only the first gets
// the problems, so fill(registry, 40, 1) makes 40 sections with one problem in total, and the last
// is "Section 39".
void fill(SettingsRegistry &registry, int count, int problems = 0)
{
    for (int i = 0; i < count; ++i)
        registry.registerSection(std::make_shared<Section>(QStringLiteral("s%1").arg(i),
                                                           QStringLiteral("Section %1").arg(i), i,
                                                           i == 0 ? problems : 0));
}

// Returns a list rather than one title, so a comparison with a single name also fails when two
// rows stay highlighted or none is.
QStringList selectedTitles(const SettingsView &view)
{
    QStringList titles;
    for (SettingsSectionRow *row : view.rows())
        if (row->isSelected())
            titles << row->section()->title();
    return titles;
}

} // namespace

class TstSettingsScreen : public QObject {
    Q_OBJECT
private slots:
    // A search finds a section by the settings it holds, says so when
    // nothing matches, and the page names its section as a sentence would.
    void searchFindsSettingsInsideSections_data()
    {
        // Column names and types must match the QFETCH calls in the test of the same name without
        // _data.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("a setting's name") << QStringLiteral("model") << QStringList{"AI Enhancement"};
        // Typed in lower case and cut short: it matches "Temperature", which appears in the
        // section's terms but not in its title.
        QTest::newRow("part of one") << QStringLiteral("temp") << QStringList{"AI Enhancement"};
        QTest::newRow("a section's title") << QStringLiteral("gen") << QStringList{"General"};
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList();
    }
    void searchFindsSettingsInsideSections()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        SettingsRegistry registry;
        // Order 1 against 2 for General puts this section first, and the subtitle check below
        // relies on its page being open at the start.
        auto ai = std::make_shared<Section>(QStringLiteral("ai-enhancement"), QStringLiteral("AI Enhancement"), 1);
        ai->terms = {QStringLiteral("Model"), QStringLiteral("Temperature")};
        registry.registerSection(ai);
        registry.registerSection(std::make_shared<Section>(QStringLiteral("general"), QStringLiteral("General"), 2));
        SettingsView view(registry);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // "AI" keeps its capitals while "Enhancement" is lowered, so lowering the whole title
        // would fail here.
        QCOMPARE(view.detailSubtitle()->text(), QStringLiteral("Configure AI enhancement preferences"));
        QTest::keyClicks(view.findChild<QLineEdit *>(), typed);
        QStringList titles;
        for (SettingsSectionRow *row : view.rows())
            titles << row->section()->title();
        QCOMPARE(titles, listed);
        // isVisible() also needs visible ancestors, so this holds only because the view has been
        // shown.
        QCOMPARE(view.noResultsLabel()->isVisible(), listed.isEmpty());
        if (listed.isEmpty())
            QVERIFY(view.noResultsLabel()->text().contains(typed));
    }

    // Reset All removes the stored AI key too: it asks first, and only its
    // own button resets.
    void resetAllAsksFirst()
    {
        SettingsRegistry registry;
        auto section = std::make_shared<Section>(QStringLiteral("s0"), QStringLiteral("Section 0"), 0);
        registry.registerSection(section);
        SettingsView view(registry);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Opens the question, presses the button with the given role and waits until the box is
        // gone. The click on the reset button must return while the box is still open; a handler
        // blocking in exec() would never let the next line run.
        const auto answer = [&](QMessageBox::ButtonRole role) {
            QTest::mouseClick(view.resetButton(), Qt::LeftButton);
            QMessageBox *box = nullptr;
            // QTRY_VERIFY evaluates its expression again on each try, so the assignment inside
            // looks the box up afresh until it exists and is visible.
            QTRY_VERIFY((box = view.findChild<QMessageBox *>(QStringLiteral("resetAllDialog"))) && box->isVisible());
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
            for (QAbstractButton *button : box->buttons())
                if (box->buttonRole(button) == role)
                    QTest::mouseClick(button, Qt::LeftButton);
            // Without this wait, a second call could find the old box instead of the one it
            // opened.
            QTRY_VERIFY(!view.findChild<QMessageBox *>(QStringLiteral("resetAllDialog")));
        };
        // Cancel goes first, on the same section, so the final count of 1 belongs to the
        // destructive button alone.
        answer(QMessageBox::RejectRole);
        QCOMPARE(section->resets, 0);
        answer(QMessageBox::DestructiveRole);
        QCOMPARE(section->resets, 1);
    }

    // Enter in that question, as it opens, answers with Cancel: only a
    // deliberate press on Reset All resets.
    void enterInTheResetAllQuestionResetsNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        // Qt gives the keypad key its own code and modifier, so handling Return alone would miss
        // it.
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterInTheResetAllQuestionResetsNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        FocusRings::install(); // as the application does: Enter presses the focused button
        SettingsRegistry registry;
        auto section = std::make_shared<Section>(QStringLiteral("s0"), QStringLiteral("Section 0"), 0);
        registry.registerSection(section);
        SettingsView view(registry);
        view.resize(900, 600);
        view.show();
        view.activateWindow();
        // Exposed is not enough here: key presses depend on the window being active.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTest::mouseClick(view.resetButton(), Qt::LeftButton);
        // Turns null when the box is destroyed, which is what the wait after the key press looks
        // for.
        QPointer<QMessageBox> box;
        QTRY_VERIFY((box = view.findChild<QMessageBox *>(QStringLiteral("resetAllDialog"))) && box->isVisible());
        QVERIFY(testing::pressInDestructiveQuestion(box, key, modifiers));
        QTRY_VERIFY(!box);
        QCOMPARE(section->resets, 0);
    }

    // A click selects the row it lands on and changes no other row; the row
    // handling the click outlives it (the sanitizers catch a row freed under
    // its own mouse release).
    void clickingRowsSelectsThem()
    {
        SettingsRegistry registry;
        fill(registry, 3);
        SettingsView view(registry);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(selectedTitles(view), QStringList{"Section 0"});
        // A copy of the row pointers, compared again after the clicks to show that selecting does
        // not rebuild the rows.
        const QList<SettingsSectionRow *> rows = view.rows();

        QTest::mouseClick(rows.at(2), Qt::LeftButton);
        QCOMPARE(view.selectedSectionId(), QStringLiteral("s2"));
        QCOMPARE(view.detailTitle()->text(), QStringLiteral("Section 2"));
        QCOMPARE(selectedTitles(view), QStringList{"Section 2"});

        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        // A second click on the selected row must leave it selected, not toggle it off.
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        QCOMPARE(view.selectedSectionId(), QStringLiteral("s1"));
        QCOMPARE(selectedTitles(view), QStringList{"Section 1"});
        QCOMPARE(view.rows(), rows);

        // Filtered rows are new rows; they take clicks just the same.
        QTest::keyClicks(view.findChild<QLineEdit *>(), QStringLiteral("2"));
        // Of Section 0, 1 and 2, only the last contains "2". The selected Section 1 is filtered
        // out, so the next click really changes the selection.
        QCOMPARE(view.rows().size(), 1);
        QTest::mouseClick(view.rows().first(), Qt::LeftButton);
        QCOMPARE(view.selectedSectionId(), QStringLiteral("s2"));
        QCOMPARE(selectedTitles(view), QStringList{"Section 2"});
    }

    // Many sections scroll inside the sidebar: the window keeps its size, the
    // banner stays in view, and the last section can be scrolled to and picked.
    void aLongSectionListScrolls()
    {
        SettingsRegistry registry;
        fill(registry, 40, 1);
        SettingsView view(registry);
        view.resize(900, 480);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A list that forced its full height on the layout would have made the window taller than
        // asked.
        QCOMPARE(view.height(), 480);
        QTRY_VERIFY(view.issuesBanner()->isVisible());
        // isVisible() stays true for a widget clipped away by its parents; a non-empty visible
        // region shows that part of it is within view.
        QVERIFY(!view.issuesBanner()->visibleRegion().isEmpty());
        QCOMPARE(view.issuesBanner()->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("1 Configuration Issue"));
        // The count over "Tap to review", the chevron at the trailing edge.
        SettingsIssuesBanner *banner = view.issuesBanner();
        QCOMPARE(banner->titleLabel()->text(), QStringLiteral("1 Configuration Issue"));
        QCOMPARE(banner->subtitleLabel()->text(), QStringLiteral("Tap to review"));
        const QRect title = banner->titleLabel()->geometry();
        const QRect subtitle = banner->subtitleLabel()->geometry();
        const QRect chevron = banner->chevron()->geometry();
        QCOMPARE(subtitle.left(), title.left());
        QVERIFY(subtitle.top() >= title.bottom());
        QVERIFY(chevron.left() > std::max(title.right(), subtitle.right()));
        // QRect::right() is the last column inside the rectangle, hence the - 1. In a banner 220
        // wide, a chevron ending at column 203 leaves 219 - 203 = 16.
        QCOMPARE(banner->width() - 1 - chevron.right(), 16);
        QVERIFY(!banner->titleLabel()->visibleRegion().isEmpty());

        SettingsSectionRow *last = view.rows().last();
        // The last row must start out of sight, or the scrolling below would prove nothing.
        QVERIFY(last->visibleRegion().isEmpty());
        QWidget *list = view.sectionList()->viewport();
        // Stops once the whole row shows, not just its edge. The limit of 100 makes a list that
        // does not scroll fail the comparison below instead of looping forever.
        for (int i = 0; i < 100 && last->visibleRegion().boundingRect() != last->rect(); ++i) {
            const QPointF at = list->rect().center();
            // An angle delta of -120 is one notch of an ordinary mouse wheel, turned towards the
            // user, which scrolls down.
            QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(list, &wheel);
        }
        QCOMPARE(last->visibleRegion().boundingRect(), last->rect());
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(view.selectedSectionId(), QStringLiteral("s39"));
        QCOMPARE(view.detailTitle()->text(), QStringLiteral("Section 39"));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// it in the same translation unit.
QTEST_MAIN(TstSettingsScreen)
#include "tst_settings_screen.moc"
