/*
 * Drives the app information screens as a user would and checks what they show, store and send.
 * Widgets are built around tracked values; typing, clicks and wheel turns change those values, the
 * change tracker notices, and the save prompt or a section's bar reflects it. Saves end either in
 * fake sections whose outcome a test picks or in a fake App Store Connect server whose stored
 * resources and recorded requests are then inspected. The frame tests share one order: fill the
 * values, move them into the frame, show and activate the window, type, wait until the prompt
 * stands still, then press its buttons. Waiting checks are used where an animation, a queued
 * update or a running save has to finish first.
 */
#include "../../ui-kit/fake_entity.h"
#include "asc_error.h"
#include "button_ink.h"
#include "app_categories_entity.h"
#include "app_details.h"
#include "app_essentials_section.h"
#include "app_information_fixture.h"
#include "cancel_review_floating_button.h"
#include "category_selector.h"
#include "event_turns.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "idle_work.h"
#include "info_display_row.h"
#include "log_capture.h"
#include "pending_changes_indicator.h"
#include "place_log.h"
#include "pointer_events.h"
#include "readiness_slot.h"
#include "service_errors.h"
#include "store_text_sections.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "symbol_view.h"
#include "theme.h"
#include "tinted_button.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "tracked_save.h"
#include "change_tracking_error.h"
#include "unified_change_tracker.h"
#include "vantro_save_prompt.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>
#include <utility>

// QTest::addColumn and QFETCH move column values about by their meta type, and two of the data
// tables below have a column of exceptions. The macro has to stand at global scope, ahead of the
// anonymous namespace and of the first use of the type as a column.
Q_DECLARE_METATYPE(std::exception_ptr)

using namespace tessaro;

namespace {

// Builds an app in memory, with no server behind it. The only things a caller varies are the
// number of versions, the language currently chosen and the English subtitle; the primary category
// is GAMES and no secondary one is given, which the category tests start from. The German
// localization is named "Ruhe", so a switch to de-DE can be recognised by that name.
AppStore::AppPtr makeApp(int versionCount, std::optional<QString> currentLocale, QString subtitle = {})
{
    QList<AppStore::AppStoreVersionPtr> versions;
    // Ids and version numbers count from zero: a count of 2 gives v0 with version 1.0 and v1 with
    // version 1.1, both for iOS and both in the same editable state. A count of 0 skips the loop
    // and leaves the list empty.
    for (int n = 0; n < versionCount; ++n)
        versions.append(std::make_shared<AppStore::AppStoreVersion>(
            QStringLiteral("v%1").arg(n), QStringLiteral("1.%1").arg(n), QStringLiteral("IOS"), std::nullopt,
            QStringLiteral("PREPARE_FOR_SUBMISSION"), std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt));
    auto info = std::make_shared<AppStore::AppInfo>(
        QStringLiteral("info"),
        QList<AppStore::AppInfoLocalization>{
            {QStringLiteral("l-en"), QString(), subtitle, QStringLiteral("en-US"), std::nullopt, std::nullopt},
            {QStringLiteral("l-de"), QStringLiteral("Ruhe"), QString(), QStringLiteral("de-DE"), std::nullopt,
             std::nullopt}},
        currentLocale, QStringLiteral("GAMES"), std::nullopt, std::nullopt, std::nullopt);
    // value(0) hands back a null pointer when the list is empty, where first() or at(0) would be
    // out of bounds. That is what lets makeApp(0, ...) describe an app that has no version yet, as
    // the store text test needs.
    return std::make_shared<AppStore::App>(QStringLiteral("app"), QString(), QStringLiteral("com.app"),
                                           QStringLiteral("SKU"), QStringLiteral("en-US"), std::nullopt, info,
                                           versions.value(0), versions);
}

// A section under a name of its own, so that one save can hold several.
class NamedFakeEntity : public FakeEntity {
public:
    explicit NamedFakeEntity(QString name)
        : m_name(std::move(name))
    {
    }
    // The name doubles as the id, so two of these registered with one tracker are told apart only
    // when their names differ. Tests that need two sections therefore give them two different
    // names.
    QString entityId() const override { return m_name; }
    QString entityName() const override { return m_name; }

private:
    QString m_name;
};

// A section whose save reaches the service, held until released, but whose
// answer never comes back; read back, what it sent is found to have arrived.
class LateNamedFakeEntity : public NamedFakeEntity, public kit::ConfirmsUnansweredSave {
public:
    using NamedFakeEntity::NamedFakeEntity;
    // Keeps the field's value as it was when the save began, waits for release if gated, and then
    // ends in a timeout in either case. It does not mark the field saved itself; that the value
    // arrived is settled afterwards through confirmUnansweredSave.
    QCoro::Task<void> saveChanges() override
    {
        // Counted before the wait, so a test can watch for saveCalls to reach 1 and know that the
        // save is under way and now listening for release. A release emitted earlier than that
        // would be missed, and the save would go on waiting.
        ++saveCalls;
        m_sent = name.wrappedValue();
        if (gated)
            co_await qCoro(this, &FakeEntity::release);
        throw AscError(AscError::Kind::Timeout, QStringLiteral("no answer"));
    }
    // Answers the question whether the unanswered save arrived. Both values given to settle are
    // m_sent rather than the field's present text, so a field typed on during the save, say from
    // "Older" to "Olders", is confirmed for "Older" and keeps its later letter as an unsaved
    // change.
    QCoro::Task<Confirmation> confirmUnansweredSave() override
    {
        Confirmation found;
        found.settle(name, std::optional<QString>(m_sent), std::optional<QString>(m_sent));
        co_return found;
    }

private:
    // What the last saveChanges took with it. confirmUnansweredSave reads it, so it has a meaning
    // only once a save was started.
    QString m_sent;
};

// A section whose save ends in the failure it is given.
class FailingNamedFakeEntity : public NamedFakeEntity {
public:
    using NamedFakeEntity::NamedFakeEntity;
    // Ends without waiting: either with the exception held in thrown or with the field marked
    // saved. The member is read at the start of a save, so a test can replace it between two saves
    // and have the second one fail differently or succeed.
    QCoro::Task<void> saveChanges() override
    {
        ++saveCalls;
        // Guarded because rethrowing an empty exception_ptr is undefined. An empty one stands for
        // a save that goes through.
        if (thrown)
            std::rethrow_exception(thrown);
        name.markSaved();
        // There is no co_await in this body, so this statement is what makes the function a
        // coroutine. The rethrown exception is thereby carried in the returned task and surfaces
        // where the task is awaited, not at the call that starts the save.
        co_return;
    }
    // None: the save goes through.
    std::exception_ptr thrown;
};

// A section whose save is held until released, then ends in the failure
// it is given, or saves.
class HeldOutcomeEntity : public NamedFakeEntity {
public:
    using NamedFakeEntity::NamedFakeEntity;
    // Unlike its siblings this one waits whether or not gated is set, so a test that starts its
    // save has to emit release or the save does not end. The outcome is looked up after the wait,
    // and until then the field counts as unsaved.
    QCoro::Task<void> saveChanges() override
    {
        ++saveCalls;
        // Waits for the next emission of the signal, not for one already past. Tests first wait
        // for saveCalls to become 1, which happens just above with nothing in between that could
        // suspend, and emit release after that.
        co_await qCoro(this, &FakeEntity::release);
        if (thrown)
            std::rethrow_exception(thrown);
        name.markSaved();
    }
    // None: the save goes through.
    std::exception_ptr thrown;
};

// How far below the middle of `line`'s first line (its first letter, from
// the top of the capitals to the baseline) the middle of `symbol` stands,
// read off `host`'s own picture, in its pixels: the rows the symbol inks.
qreal symbolOffItsLine(QWidget *host, const QWidget *symbol, const QLabel *line)
{
    // grab renders the host with its children into a pixmap, so the measurement is made on what is
    // really drawn and not on layout rectangles, which may hold padding around the glyphs. A fixed
    // pixel format keeps the colour reads uniform.
    const QImage shown = host->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // On a scaled display the picture has more pixels than the widget has units. Positions are
    // multiplied by this ratio on the way in and the result is divided by it at the end, so
    // callers compare in the same units whatever the screen.
    const qreal ratio = shown.devicePixelRatio();
    // Turns a child's place within the host into a rectangle of picture pixels. The part must be a
    // descendant of the host, since mapTo requires the target to be an ancestor.
    const auto pixels = [&](const QWidget *part) {
        return QRect(QPointF(QPointF(part->mapTo(host, QPoint(0, 0))) * ratio).toPoint(),
                     (QSizeF(part->size()) * ratio).toSize());
    };
    // The label's top left pixel is taken as the background colour. This relies on no letter
    // touching that corner, and on the symbol standing on the same ground as the text, since both
    // are measured against it.
    const QColor ground = shown.pixelColor(pixels(line).topLeft());
    // A pixel counts as ink when its red, green and blue together differ from the ground by more
    // than 120. On a white ground, a grey of 215 differs by 3 x 40 = 120 and is still ground,
    // while 214 gives 123 and is ink. Faint smoothing at the edges of a glyph is thereby left out.
    const auto inks = [&](int x, int y) {
        const QColor at = shown.pixelColor(x, y);
        return std::abs(at.red() - ground.red()) + std::abs(at.green() - ground.green()) +
                   std::abs(at.blue() - ground.blue()) >
               120;
    };
    // The rows inked from the first inked column on, up to the first
    // column after it with no ink.
    const auto firstInkedRows = [&](const QRect &box) {
        // Both stay at -1 until ink is met, which also marks a box with nothing drawn in it. While
        // top is negative the scan passes over blank columns, so a margin to the left of the glyph
        // does not end it.
        int top = -1;
        int bottom = -1;
        for (int x = box.left(); x <= box.right(); ++x) {
            bool any = false;
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (inks(x, y)) {
                    any = true;
                    // Both extremes are gathered over the columns of the glyph: top keeps the
                    // smallest inked row and bottom the largest. Testing top for a negative value
                    // first keeps the -1 from winning the minimum.
                    top = top < 0 ? y : std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            // The first blank column after ink ends the glyph. For text this leaves just the first
            // letter, a capital, so that later letters reaching under the baseline, such as y or
            // p, do not shift the middle that is measured.
            if (!any && top >= 0)
                break;
        }
        return std::pair(top, bottom);
    };
    // The symbol is measured in its whole box, as its picture is one shape; the text has to be
    // narrowed down to its first line before the same scan can be used on it.
    const auto [tickTop, tickBottom] = firstInkedRows(pixels(symbol));
    // Within the first line: from the text's top down by a line.
    QRect firstLine = pixels(line);
    // A label can be taller than its text and hold it centred, so the text's real top is searched
    // for row by row. The first row with any ink becomes the top of the box; if none is found the
    // box stays as it was and the scan below reports nothing.
    for (int y = firstLine.top(); y <= firstLine.bottom(); ++y) {
        bool any = false;
        for (int x = firstLine.left(); x <= firstLine.right() && !any; ++x)
            any = inks(x, y);
        if (any) {
            firstLine.setTop(y);
            break;
        }
    }
    // Cuts the box to the height of one line, converted to picture pixels. Without it a wrapped
    // label would let the letters of its second line, which share columns with the first letter,
    // pull the lower edge down.
    firstLine.setHeight(qRound(line->fontMetrics().height() * ratio));
    const auto [capTop, baseline] = firstInkedRows(firstLine);
    // Nothing drawn for the symbol or for the text gives a distance far beyond the 1.0 that
    // callers accept. A waiting check thus tries again until both are painted, and a symbol that
    // stays away fails instead of passing as centred.
    if (tickTop < 0 || capTop < 0)
        return 1000;
    // Sums of top and bottom are compared so that halving is done once, at the end. A symbol on
    // rows 12 to 27 beside a capital on rows 12 to 23 gives (39 - 35) / 2 = 2, or 1 on a display
    // of ratio 2. Positive means the symbol stands too low, negative too high.
    return ((tickTop + tickBottom) - (capTop + baseline)) / 2.0 / ratio;
}

// Runs `seen` at each paint `watched` takes, before it paints.
class PaintWatch final : public QObject {
public:
    // Installs itself as an event filter on the watched widget. Qt drops the filter when this
    // object is destroyed, so a watch on the stack ends with its scope; what the callback captures
    // by reference has to be declared before the watch to outlive it.
    PaintWatch(QWidget *watched, std::function<void()> seen)
        : m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    // Sees the events of the watched widget alone, not those of its children. The callback runs
    // ahead of the widget's own handler, so it reads the state that is about to be painted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_seen();
        // Returning true would swallow the event and the watched widget would stop painting. The
        // watch must leave what it observes unchanged.
        return false;
    }

private:
    std::function<void()> m_seen;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one of
// the same name ending in _data, which fills its table. The pair need not be adjacent: the table
// for the module frame test stands far above the test itself. A failed check returns from the
// slot, so cleanup that must happen is tied to scope guards or destructors.
class TstAppInformationViews : public QObject {
    Q_OBJECT

private slots:
    // Walks the selector through a whole use: open, search, clear, close without choosing, choose,
    // and finally choose nothing. The tracked value in the entity is read after the steps that
    // could change it, to show that the sheet writes there and that closing does not.
    void theCategorySelectorPicksThroughItsSheet()
    {
        AppEssentials entity(makeApp(1, QStringLiteral("en-US")), std::make_unique<MockAppEssentialsRepository>());
        TrackedCategorySelector selector(QStringLiteral("PRIMARY CATEGORY"), entity.primaryCategory,
                                         AppCategoryRegistry::allCategories(), true);
        selector.show();
        QCOMPARE(selector.shownName(), QStringLiteral("Games"));
        QVERIFY(!selector.showsChangedMark());

        QVERIFY(testing::clickWhenReachable(selector.card()));
        GenericCategorySelectorSheet *sheet = selector.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Select Primary Category"));
        // The count includes the "Not selected" card, which is in cards() like the categories.
        // That is also why the searches below expect one card more than they have matches.
        QCOMPARE(sheet->cards().size(), 27);
        QVERIFY(!sheet->searchBar()->clearButton()->isVisibleTo(sheet));

        // The search ignores case: "DRINK" finds "Food & Drink". The list is compared with a
        // waiting check because it is refiltered as the keys arrive, and "Not selected" stays
        // first whatever is typed.
        QTest::keyClicks(sheet->searchBar()->field(), QStringLiteral("DRINK"));
        QTRY_COMPARE(sheet->cards().size(), 2);
        QCOMPARE(sheet->cards().first()->text(), QStringLiteral("Not selected"));
        QCOMPARE(sheet->cards().last()->text(), QStringLiteral("Food & Drink"));
        // Selecting the old text first makes the next keys replace it. Otherwise the field would
        // read "DRINKzzz" and the case of a search with no match would rest on the wrong text.
        QTest::keySequence(sheet->searchBar()->field(), QKeySequence::SelectAll);
        QTest::keyClicks(sheet->searchBar()->field(), QStringLiteral("zzz"));
        QTRY_COMPARE(sheet->cards().size(), 1);
        // The notice for an empty result depends on the matches and not on the number of cards,
        // since the "Not selected" card is still shown here.
        QVERIFY(sheet->showsEmptySearch());
        QVERIFY(testing::clickWhenReachable(sheet->searchBar()->clearButton()));
        QTRY_COMPARE(sheet->cards().size(), 27);

        // The close button changes nothing.
        QVERIFY(testing::clickWhenReachable(sheet->closeButton()));
        QTRY_VERIFY(!selector.sheet());
        QCOMPARE(entity.primaryCategory.wrappedValue().apiID, QStringLiteral("GAMES"));

        QVERIFY(testing::clickWhenReachable(selector.card()));
        QTRY_VERIFY(selector.sheet());
        // The sheet from before is gone once selector.sheet() has become null, and opening again
        // makes another one. The old pointer must not be used past that point, so it is fetched
        // afresh.
        sheet = selector.sheet();
        // The loop runs on over the remaining cards after the click. That works because the sheet
        // and its cards outlive the pick for a moment, which the visibility check after the loop
        // also confirms.
        for (GenericCategoryOptionCard *card : sheet->cards()) {
            if (card->text() == QLatin1String("Food & Drink"))
                QVERIFY(testing::clickWhenReachable(card));
        }
        // Written at once; the sheet lingers a moment on the new choice.
        QCOMPARE(entity.primaryCategory.wrappedValue().apiID, QStringLiteral("FOOD_AND_DRINK"));
        // Not a waiting check on purpose: the value has to be written while the sheet is still
        // open. Waiting for the sheet to go comes right after.
        QVERIFY(sheet->isVisible());
        QTRY_VERIFY(!selector.sheet());
        QCOMPARE(selector.shownName(), QStringLiteral("Food & Drink"));
        QVERIFY(selector.showsChangedMark());

        QVERIFY(testing::clickWhenReachable(selector.card()));
        QTRY_VERIFY(selector.sheet());
        // The sheet opens scrolled to the current choice, so the first card may lie outside the
        // visible part of the list and has to be brought into view before it can be clicked.
        testing::scrollIntoView(selector.sheet()->cards().first());
        QVERIFY(testing::clickWhenReachable(selector.sheet()->cards().first()));
        QTRY_VERIFY(!selector.sheet());
        // For a required category, choosing none is accepted as a value and then reported as a
        // validation error, rather than being refused in the sheet. The selector shows the mark
        // and the text names the field.
        QVERIFY(entity.primaryCategory.wrappedValue().isEmpty());
        QCOMPARE(selector.shownName(), QStringLiteral("Not selected"));
        QVERIFY(selector.showsValidationMark());
        QCOMPARE(selector.validationText(), QStringLiteral("Primary category is required"));
    }

    // A pick moves the selection across the cards already shown: the same
    // cards stay, the old pick eases out and the new one in; cards not picked
    // show a faint ring, never the hovered blue.
    void aPickKeepsTheSheetCards()
    {
        // The starting choice is Games, from makeApp, so there is an old pick to ease out as the
        // new one eases in.
        AppEssentials entity(makeApp(1, QStringLiteral("en-US")), std::make_unique<MockAppEssentialsRepository>());
        TrackedCategorySelector selector(QStringLiteral("PRIMARY CATEGORY"), entity.primaryCategory,
                                         AppCategoryRegistry::allCategories(), true);
        selector.show();
        QVERIFY(testing::clickWhenReachable(selector.card()));
        QTRY_VERIFY(selector.sheet());
        GenericCategorySelectorSheet *sheet = selector.sheet();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // Kept to compare the pointers after the pick. Equal lists mean the very same card objects
        // are still there; cards rebuilt with the same texts would differ, and could not ease from
        // one look to the other.
        const QList<GenericCategoryOptionCard *> before = sheet->cards();
        GenericCategoryOptionCard *games = nullptr;
        GenericCategoryOptionCard *food = nullptr;
        // One pass finds the two cards used below and checks the ring of the others: the chosen
        // card's symbol is fully opaque, the rest stay under half opacity.
        for (GenericCategoryOptionCard *card : before) {
            const auto *state = card->findChild<kit::SymbolView *>(QStringLiteral("optionState"));
            QVERIFY(state);
            if (card->text() == QLatin1String("Games"))
                games = card;
            else if (card->text() == QLatin1String("Food & Drink"))
                food = card;
            if (card->isSelected())
                QCOMPARE(state->color().alphaF(), 1.0f);
            else
                QVERIFY2(state->color().alphaF() < 0.5f, qPrintable(card->text()));
        }
        QVERIFY(games && food);
        QVERIFY(games->isSelected());

        // Clicked directly, and the value and progress checks follow with no wait between them. A
        // wait here could let the easing run out, and the check that both cards are still between
        // their looks would then fail.
        QTest::mouseClick(food, Qt::LeftButton);
        QCOMPARE(entity.primaryCategory.wrappedValue().apiID, QStringLiteral("FOOD_AND_DRINK"));
        QCOMPARE(sheet->cards(), before);
        QVERIFY(food->isSelected());
        QVERIFY(!games->isSelected());
        // Eased, not jumped: both are still between their looks just after the click.
        QVERIFY(food->selectionProgress() < 1);
        // The progress runs from 0 for an unchosen card to 1 for the chosen one, so shortly after
        // the click the new card has not reached 1 and the old one has not reached 0.
        QVERIFY(games->selectionProgress() > 0);
        // The sheet closes 300 ms after the pick: on a busy machine one stalled
        // turn of the event loop can end the ease and close the sheet at once.
        const QPointer<GenericCategoryOptionCard> foodShown(food);
        QTRY_VERIFY(!foodShown || food->selectionProgress() == 1.0);
        // The wait above also ends when the card is gone, so the final look is checked only if the
        // sheet is still there. Both cards belong to the same sheet, so the one guarded pointer
        // covers them both.
        if (foodShown) {
            QCOMPARE(games->selectionProgress(), 0.0);
            QCOMPARE(food->findChild<kit::SymbolView *>(QStringLiteral("optionState"))->symbolName(),
                     QStringLiteral("checkmark.circle.fill"));
        }
        QTRY_VERIFY(!selector.sheet());
    }

    // The sheet opens on the current choice, however far down the list it
    // is; under the pointer a card's ring turns blue but stays empty, so
    // only the chosen card looks chosen.
    void theCategorySheetOpensOnTheChoice()
    {
        AppEssentials entity(makeApp(1, QStringLiteral("en-US")), std::make_unique<MockAppEssentialsRepository>());
        const AppCategory last = AppCategoryRegistry::allCategories().last();
        // Set before the selector is built, so the sheet already finds the last category chosen
        // when it first opens. The last one is the hardest case, being furthest from where an
        // unscrolled list would stand.
        entity.primaryCategory.setWrappedValue(last);
        TrackedCategorySelector selector(QStringLiteral("PRIMARY CATEGORY"), entity.primaryCategory,
                                         AppCategoryRegistry::allCategories(), true);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QTest::mouseClick(selector.card(), Qt::LeftButton);
        QTRY_VERIFY(selector.sheet() && selector.sheet()->isVisible());
        GenericCategorySelectorSheet *sheet = selector.sheet();
        GenericCategoryOptionCard *chosen = nullptr;
        for (GenericCategoryOptionCard *card : sheet->cards())
            if (card->isSelected())
                chosen = card;
        QVERIFY(chosen);
        QCOMPARE(chosen->text(), last.displayName);
        auto *area = sheet->findChild<QScrollArea *>();
        // Makes sure the list is longer than its viewport. If the cards all fitted, the chosen one
        // would be in sight without scrolling and the next check would say nothing.
        QVERIFY(area && area->verticalScrollBar()->maximum() > 0);
        // The card's rectangle in the viewport's coordinates, where 0 is the top edge of what can
        // be seen. A card above it would have a negative top, one below would end past the
        // viewport's height; contains demands that the whole card lies within.
        const QRect shown(chosen->mapTo(area->viewport(), QPoint(0, 0)), chosen->size());
        QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(QStringLiteral("card at %1..%2 of %3")
                                                                          .arg(shown.top())
                                                                          .arg(shown.bottom())
                                                                          .arg(area->viewport()->height())));
        // Tab from the search field enters the list on the current choice,
        // and goes on from there.
        QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chosen);
        // Going back with Shift+Tab from the chosen card reaches its neighbour in the list and not
        // the search field. The index minus one is valid because the chosen card is the last and
        // not the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), sheet->cards().at(sheet->cards().indexOf(chosen) - 1));

        GenericCategoryOptionCard *other = sheet->cards().at(1);
        QVERIFY(!other->isSelected());
        // Hovering is produced by handing the card an enter event. This does not depend on where
        // the real pointer is, which a test run cannot count on, and leaves the pointer where it
        // was.
        const QPointF centre = QRectF(other->rect()).center();
        QEnterEvent enter(centre, other->mapToGlobal(centre), other->mapToGlobal(centre));
        QCoreApplication::sendEvent(other, &enter);
        QVERIFY(other->isHovered());
        QCOMPARE(other->stateSymbol(), QStringLiteral("circle"));
        // Compared with the chosen card's symbol too, so that hovering cannot pass for choosing:
        // the ring of the card under the pointer is still the empty circle.
        QVERIFY(other->stateSymbol() != chosen->stateSymbol());
        QVERIFY(testing::clickWhenReachable(sheet->closeButton()));
        QTRY_VERIFY(!selector.sheet());
    }

    // Typing right after opening searches; Down walks the cards; Enter takes
    // the only category found ("Not selected" is no match of a search).
    void theCategorySheetByKeyboard()
    {
        AppEssentials entity(makeApp(1, QStringLiteral("en-US")), std::make_unique<MockAppEssentialsRepository>());
        TrackedCategorySelector selector(QStringLiteral("PRIMARY CATEGORY"), entity.primaryCategory,
                                         AppCategoryRegistry::allCategories(), true);
        // The selector gets a size before it is shown, since here it is clicked at once and then
        // left for its sheet, with the focus followed from there.
        selector.resize(400, 200);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QTest::mouseClick(selector.card(), Qt::LeftButton);
        QTRY_VERIFY(selector.sheet() && selector.sheet()->isVisible());
        GenericCategorySelectorSheet *sheet = selector.sheet();
        QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());

        // The keys go to whichever widget has the focus, as the system would deliver them, so the
        // test follows the real focus and not an assumed one. Down leaves the search field for the
        // first card.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sheet->cards().at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sheet->cards().at(1));
        // Two steps up from the second card: the first goes to card 0, the next leaves the list
        // and returns to the search field. Typing after that lands in the search again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), sheet->searchBar()->field());

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("DRINK"));
        QTRY_COMPARE(sheet->cards().size(), 2);
        // Return is pressed in the search field with two cards in the list, and takes "Food &
        // Drink". The card that stands for no choice is not counted as a result, so one match is
        // enough to be taken.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(entity.primaryCategory.wrappedValue().apiID, QStringLiteral("FOOD_AND_DRINK"));
        QTRY_VERIFY(!selector.sheet());
    }

    // A saved secondary category cannot be removed at App Store Connect:
    // "Not selected" is offered only while nothing is saved there.
    void theSecondaryCategoryOffersNoneOnlyWhileNoneIsSaved()
    {
        // makeApp gives no secondary category, so the entity starts with none saved. This is the
        // state in which the empty choice is still on offer.
        AppEssentials entity(makeApp(1, QStringLiteral("en-US")), std::make_unique<MockAppEssentialsRepository>());
        TrackedCategorySelector selector(QStringLiteral("SECONDARY CATEGORY"), entity.secondaryCategory,
                                         AppCategoryRegistry::allCategories(), false);
        selector.resize(400, 200);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        // Opens the sheet and returns it, or null when it has not become visible within the
        // default waiting time. The caller verifies the pointer, because a check inside the lambda
        // would leave just the lambda and not the test.
        const auto open = [&selector] {
            QTest::mouseClick(selector.card(), Qt::LeftButton);
            return QTest::qWaitFor([&selector] { return selector.sheet() && selector.sheet()->isVisible(); })
                       ? selector.sheet()
                       : nullptr;
        };
        // Reports whether a card of that name was there to be clicked. It returns straight after
        // the click and does not touch the cards again, as the pick sets the sheet closing.
        const auto pick = [](GenericCategorySelectorSheet *sheet, const QString &name) {
            for (GenericCategoryOptionCard *card : sheet->cards())
                if (card->text() == name) {
                    QTest::mouseClick(card, Qt::LeftButton);
                    return true;
                }
            return false;
        };

        GenericCategorySelectorSheet *sheet = open();
        QVERIFY(sheet);
        QVERIFY(sheet->offersEmptyOption());
        QCOMPARE(sheet->cards().first()->text(), QStringLiteral("Not selected"));
        QVERIFY(!sheet->findChild<QLabel *>(QStringLiteral("emptyOptionNote")));
        QVERIFY(pick(sheet, QStringLiteral("News")));
        QTRY_VERIFY(!selector.sheet());
        // Picked but not saved: going back to none is still possible.
        sheet = open();
        QVERIFY(sheet);
        QCOMPARE(sheet->cards().first()->text(), QStringLiteral("Not selected"));
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!selector.sheet());

        // From here on News counts as the saved category. Nothing else has changed between the two
        // openings, so the absence of the empty choice below follows from what is saved and not
        // from what is selected.
        entity.secondaryCategory.markSaved();
        sheet = open();
        QVERIFY(sheet);
        QVERIFY(!sheet->offersEmptyOption());
        const QList<GenericCategoryOptionCard *> cards = sheet->cards();
        // Looks through the whole list, not just its first card, so an empty choice moved
        // elsewhere in the list would be found as well.
        QVERIFY(std::none_of(cards.cbegin(), cards.cend(),
                             [](auto *card) { return card->text() == QLatin1String("Not selected"); }));
        auto *note = sheet->findChild<QLabel *>(QStringLiteral("emptyOptionNote"));
        QVERIFY(note && note->isVisible());
        QVERIFY(note->text().contains(QStringLiteral("cannot remove a secondary category")));
        // A saved category can still be replaced by another; only the way back to none is closed.
        QVERIFY(pick(sheet, QStringLiteral("Sports")));
        QTRY_VERIFY(!selector.sheet());
        QCOMPARE(entity.secondaryCategory.wrappedValue().apiID, QStringLiteral("SPORTS"));
    }

    // App Store Connect refuses one category in both places: the editor says so
    // and holds the save until one of them moves.
    void theSameCategoryTwiceIsRefused()
    {
        // The app comes with Games as its primary category, so picking Games for the secondary one
        // makes the clash.
        AppEssentials entity(makeApp(1, QStringLiteral("en-US")), std::make_unique<MockAppEssentialsRepository>());
        TrackedCategorySelector selector(QStringLiteral("SECONDARY CATEGORY"), entity.secondaryCategory,
                                         AppCategoryRegistry::allCategories(), false);
        selector.resize(400, 200);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QTest::mouseClick(selector.card(), Qt::LeftButton);
        QTRY_VERIFY(selector.sheet() && selector.sheet()->isVisible());
        bool picked = false;
        for (GenericCategoryOptionCard *card : selector.sheet()->cards())
            if (card->text() == QLatin1String("Games")) {
                QTest::mouseClick(card, Qt::LeftButton);
                picked = true;
            }
        QVERIFY(picked);
        QTRY_VERIFY(!selector.sheet());
        QVERIFY(selector.showsValidationMark());
        QCOMPARE(selector.validationText(), QStringLiteral("Secondary category must differ from the primary category"));
        // The validation mark is one thing, the entity's own validity another: it is the latter
        // that has to hold the save back, so both are checked.
        QVERIFY(!entity.isValid());

        // The clash is resolved from the other side. Changing the primary category has to make the
        // secondary one's rule run again, otherwise the mark would stay on a selector whose own
        // value was not touched.
        entity.primaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("NEWS")));
        QTRY_VERIFY(!selector.showsValidationMark());
        QVERIFY(entity.secondaryCategory.validationResult().isValid());
    }

    // Covers the read-only card in three states: no category, a category without a description,
    // and one whose description needs several lines in a narrow card.
    void categoryDisplays()
    {
        CategoryDisplayView empty(QStringLiteral("Main Category"), AppCategoryRegistry::emptyCategory(), true);
        QCOMPARE(empty.shownName(), QStringLiteral("Not selected"));
        QVERIFY(!empty.showsDescription());
        // A copy, so that clearing its description leaves the registry's own entry as it is for
        // the tests that follow.
        AppCategory bare = *AppCategoryRegistry::category(QStringLiteral("NEWS"));
        bare.description.clear();
        CategoryDisplayView noDescription(QStringLiteral("Second Category"), bare, false);
        QCOMPARE(noDescription.shownName(), QStringLiteral("News"));
        QVERIFY(!noDescription.showsDescription());

        // A description longer than the card's line wraps whole.
        const AppCategory weather = *AppCategoryRegistry::category(QStringLiteral("WEATHER"));
        CategoryDisplayView narrow(QStringLiteral("Main Category"), weather, true);
        // The card is given exactly the height it asks for at 260 wide, so a description that is
        // cut off means the card asked for too little. A height of 200 stands in when the card
        // reports none for its width.
        narrow.resize(260, narrow.heightForWidth(260) > 0 ? narrow.heightForWidth(260) : 200);
        narrow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&narrow));
        auto *description = narrow.findChild<QLabel *>(QStringLiteral("categoryDescription"));
        QVERIFY(description);
        QCOMPARE(description->text(), weather.description);
        QTRY_VERIFY(description->width() > 0);
        // Measures the text at the label's real width in a rectangle 1000 high, ample for the
        // words to wrap freely. The result is the height the text needs, to compare with the
        // height the label got.
        const QRect needed = description->fontMetrics().boundingRect(QRect(0, 0, description->width(), 1000),
                                                                     Qt::TextWordWrap, description->text());
        // Two conditions: the text fits its label, and it is higher than a single line. The second
        // keeps the check meaningful, since a description that happened not to wrap would fit
        // trivially.
        QVERIFY2(needed.height() <= description->height() && needed.height() > description->fontMetrics().height(),
                 qPrintable(QStringLiteral("%1 in %2").arg(needed.height()).arg(description->height())));
    }

    // Read-only cards stacked in a section wider than a card (the page after
    // a submission): each description gets every line it wraps to.
    void readOnlyCategoryCardsShowTheirWholeDescription()
    {
        // Both categories are set to ones whose descriptions are long enough to wrap at a card's
        // width; the loop below confirms that before it judges the height.
        AppEssentials entity(makeApp(1, QStringLiteral("en-US")), std::make_unique<MockAppEssentialsRepository>());
        entity.primaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("WEATHER")));
        entity.secondaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("TRAVEL")));
        // On a page, the section gets the height it asks for and no more.
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *section = new CategoriesSection(&entity, false);
        column->addWidget(section);
        column->addStretch(1);
        // The page is higher than the section needs, and the stretch under the section takes the
        // surplus. A section that got the spare height would hide a wrong height request.
        page.resize(470, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QList<QLabel *> descriptions = section->findChildren<QLabel *>(QStringLiteral("categoryDescription"));
        QCOMPARE(descriptions.size(), 2);
        for (QLabel *description : descriptions) {
            // Same measure as for the single card: the wrapped text's height at the label's width,
            // against what the stacked layout really granted.
            const QRect needed = description->fontMetrics().boundingRect(QRect(0, 0, description->width(), 1000),
                                                                         Qt::TextWordWrap, description->text());
            QVERIFY2(needed.height() > description->fontMetrics().height(), "the text wraps at a card's width");
            QVERIFY2(needed.height() <= description->height(),
                     qPrintable(QStringLiteral("%1: %2 in %3")
                                    .arg(description->text())
                                    .arg(needed.height())
                                    .arg(description->height())));
        }
    }

    // The block's title and the name being edited both depend on the language chosen in the app
    // information object, which can change, or be replaced as a whole, while the block is shown.
    void theNameBlockFollowsTheStoreLanguage()
    {
        const auto app = makeApp(1, std::nullopt);
        AppEssentials entity(app, std::make_unique<MockAppEssentialsRepository>());
        AppNameSection editing(&entity, true);
        QCOMPARE(editing.headerTitle(), QStringLiteral("App Name: English (United States)"));
        QVERIFY(editing.nameRow() && editing.subtitleRow());
        // The language is changed on the app's own object, not on the view. Both the title and the
        // entity's name have to follow, and they are awaited since the update may arrive through
        // the event loop.
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QTRY_COMPARE(editing.headerTitle(), QStringLiteral("App Name: Deutsch (Deutschland)"));
        QTRY_COMPARE(entity.appName.wrappedValue(), QStringLiteral("Ruhe"));
        // A code that has no known language name is shown as it stands, so the title is still of
        // use for a language the display names do not cover.
        app->appInfo()->setCurrentLocale(QStringLiteral("zz-ZZ"));
        QTRY_COMPARE(editing.headerTitle(), QStringLiteral("App Name: zz-ZZ"));

        // After the app information is replaced the title follows the new
        // one, and no longer the one it replaced.
        const AppStore::AppInfoPtr replaced = app->appInfo();
        // The new object takes over the fields of the old one apart from the language, so a change
        // of the title can come from nothing else. The old object is kept alive by the pointer
        // above, which is needed for the last check.
        app->setAppInfo(std::make_shared<AppStore::AppInfo>(
            replaced->appInfoId(), replaced->appInfoLocalizations(), QStringLiteral("en-US"),
            replaced->primaryCategory(), replaced->secondaryCategory(), replaced->ageRatingDeclaration(),
            replaced->appStoreAgeRating()));
        QTRY_COMPARE(editing.headerTitle(), QStringLiteral("App Name: English (United States)"));
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QTRY_COMPARE(editing.headerTitle(), QStringLiteral("App Name: Deutsch (Deutschland)"));
        // The replaced object still exists and still emits. If the view had stayed connected to
        // it, this change would put the English title back.
        replaced->setCurrentLocale(QStringLiteral("en-US"));
        // The next check expects nothing to happen, and there is nothing to wait for in that case.
        // Running the queued work first gives a stray update its chance to show before the title
        // is read.
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(editing.headerTitle(), QStringLiteral("App Name: Deutsch (Deutschland)"));
    }

    // A subtitle of a single space counts as one that is set and gets its own row, so two rows are
    // expected; with no subtitle the row is left out and one remains. The plain string literal is
    // turned into a QString by the test data stream.
    void readOnlyNamesAndSubtitles_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("rows");
        QTest::newRow("no subtitle") << QString() << 1;
        QTest::newRow("one space") << " " << 2;
    }

    void readOnlyNamesAndSubtitles()
    {
        QFETCH(QString, subtitle);
        QFETCH(int, rows);
        // The app has no name in English and no catalogue name either.
        AppEssentials entity(makeApp(1, QStringLiteral("en-US"), subtitle),
                             std::make_unique<MockAppEssentialsRepository>());
        AppNameSection reading(&entity, false);
        const auto displays = reading.findChildren<kit::InfoDisplayRow *>();
        QCOMPARE(displays.size(), rows);
        // In reading mode there is no editable row at all, so the accessor gives null. Code that
        // uses nameRow has to allow for that.
        QVERIFY(!reading.nameRow());
        const auto labels = displays.first()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *label) { return label->text() == QLatin1String("Not set"); }));
    }

    // The first version of an app has one row fewer than the other two cases: 3 against 4. No
    // version at all is listed apart because it must not be treated like the first one.
    void storeTextRowsDependOnTheVersions_data()
    {
        QTest::addColumn<int>("versions");
        QTest::addColumn<int>("rows");
        QTest::newRow("no version") << 0 << 4;
        QTest::newRow("first version") << 1 << 3;
        QTest::newRow("later version") << 2 << 4;
    }

    void storeTextRowsDependOnTheVersions()
    {
        QFETCH(int, versions);
        QFETCH(int, rows);
        // German is the current language here, which the title checks; the row count depends on
        // the number of versions alone.
        AppStoryDescription entity(makeApp(versions, QStringLiteral("de-DE")),
                                   std::make_unique<MockAppStoryDescriptionRepository>());
        AppStoryDescriptionView view(&entity, true);
        QCOMPARE(view.rows().size(), rows);
        QCOMPARE(view.headerTitle(), QStringLiteral("App Story Content: Deutsch (Deutschland)"));
        AppStoryDescriptionView reading(&entity, false);
        // isEnabledTo asks about the row relative to the view, ignoring anything above it. The
        // reading view keeps its rows and disables them, instead of leaving them out as the name
        // block does.
        for (auto *row : reading.rows())
            QVERIFY(!row->isEnabledTo(&reading));
    }

    // Goes through the real service object against the fixture's server: identifiers are loaded
    // and become names, names are edited, and the identifiers that reach the server are read back
    // from its stored resource.
    void theCategoriesEntitySavesThroughTheService()
    {
        fixtures::AppInformationFixture asc;
        QVERIFY(asc.start());
        AppDetails details(QStringLiteral("app-1"), {}, {});
        details.setPrimaryCategory(QStringLiteral("BOOKS"));
        details.setSecondaryCategory(QStringLiteral("WEATHER"));
        AppCategoriesEntity entity(QStringLiteral("info-next"), QStringLiteral("Categories"), asc.service);
        entity.load(details);
        // Every category App Store Connect has is one the entity knows by name.
        QCOMPARE(entity.primaryCategory.wrappedValue(), QStringLiteral("Books"));
        QVERIFY(entity.validationResult().isValid());
        QCOMPARE(entity.secondaryCategory.wrappedValue(), QStringLiteral("Weather"));
        QVERIFY(!entity.hasUnsavedChanges());
        // The list of names to choose from is independent of the loaded app, so it is asked of the
        // class and not of this entity.
        QVERIFY(AppCategoriesEntity::availableCategoryNames().contains(QStringLiteral("Navigation")));

        // Digs the stored category id out of the resource's relationships. A level that is not
        // there gives an empty string and so a failed comparison, but the resource itself is
        // dereferenced unchecked, so it has to exist on the server.
        const auto storedPrimary = [&asc] {
            return asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"))
                ->value("relationships")
                .toObject()
                .value("primaryCategory")
                .toObject()
                .value("data")
                .toObject()
                .value("id")
                .toString();
        };
        // " Games " has blanks around it and must still be valid and be sent as GAMES. The second
        // pair replaces the first as the saved value, so the loop also shows that a further change
        // after a save is sent.
        for (const auto &[name, id] : {std::pair{" Games ", "GAMES"}, std::pair{"Food & Drink", "FOOD_AND_DRINK"}}) {
            entity.primaryCategory.setWrappedValue(QString::fromUtf8(name));
            QVERIFY(entity.validationResult().isValid());
            QCOMPARE(entity.changeDescription(), QStringLiteral("Changed: Primary Category"));
            // Runs the event loop until the task ends and throws what the task threw. A failed
            // save therefore ends the test here, not at one of the checks after it.
            testing::waitFor(entity.saveChanges());
            QVERIFY(!entity.hasUnsavedChanges());
            QCOMPARE(storedPrimary(), QString::fromLatin1(id));
        }

        // Clearing the secondary category cannot be sent: it is refused and
        // stays a change, never reported saved while the service keeps it.
        const auto storedSecondary = [&asc] {
            return asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"))
                ->value("relationships")
                .toObject()
                .value("secondaryCategory")
                .toObject()
                .value("data")
                .toObject()
                .value("id")
                .toString();
        };
        // Read from the server right before the refused change, and checked to be there, so that
        // the comparison at the end really shows a stored category that was left alone.
        const QString keptSecondary = storedSecondary();
        QVERIFY(!keptSecondary.isEmpty());
        entity.secondaryCategory.setWrappedValue(QString());
        QCOMPARE(entity.changeDescription(), QStringLiteral("Changed: Secondary Category"));
        // The refusal has to come as an input error, which tells it apart from an answer of the
        // service. The two checks after it show the edit still pending and the server's value
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(InvalidInputError, testing::waitFor(entity.saveChanges()));
        QVERIFY(entity.secondaryCategory.hasChanged());
        QCOMPARE(storedSecondary(), keptSecondary);
        asc.stop();
    }

    // A categories save sends only the category that changed: the other one,
    // chosen since elsewhere, stays as the service holds it, here and there.
    void theCategoriesEntitySendsOnlyTheCategoryChanged()
    {
        fixtures::AppInformationFixture asc;
        QVERIFY(asc.start());
        // The entity is loaded with Books and Weather and not told of the edit made on the server
        // afterwards, so its view of the primary category is out of date when it saves.
        AppDetails details(QStringLiteral("app-1"), {}, {});
        details.setPrimaryCategory(QStringLiteral("BOOKS"));
        details.setSecondaryCategory(QStringLiteral("WEATHER"));
        AppCategoriesEntity entity(QStringLiteral("info-next"), QStringLiteral("Categories"), asc.service);
        entity.load(details);
        // Copies the stored resource, changes the primary category in the copy and puts it back,
        // which is how another person's edit would look from here.
        QJsonObject stored = *asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"));
        QJsonObject relationships = stored.value(QStringLiteral("relationships")).toObject();
        relationships.insert(
            QStringLiteral("primaryCategory"),
            fakes::FakeAscServer::toOne(QStringLiteral("appCategories"), QStringLiteral("FOOD_AND_DRINK")));
        stored.insert(QStringLiteral("relationships"), relationships);
        asc.server->put(stored);

        // Cleared after the setup so that the requests examined below come from the save alone.
        asc.server->clearRequests();
        entity.secondaryCategory.setWrappedValue(QStringLiteral("Games"));
        testing::waitFor(entity.saveChanges());
        QVERIFY(!entity.hasUnsavedChanges());
        // The entity still says Books though the server has Food & Drink by now: the save neither
        // sends the untouched side nor takes over the newer value for it.
        QCOMPARE(entity.primaryCategory.wrappedValue(), QStringLiteral("Books"));
        QList<fakes::RecordedRequest> patches;
        // Other requests may accompany the save, so only those that write are collected. There has
        // to be exactly one.
        for (const fakes::RecordedRequest &request : asc.server->requests())
            if (request.method == QLatin1String("PATCH"))
                patches.append(request);
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.first().path, QStringLiteral("/v1/appInfos/info-next"));
        const QJsonObject sent =
            patches.first().body.toObject().value("data").toObject().value("relationships").toObject();
        // Compares the full list of keys. A primary category sent along, even with its old value,
        // would add a key here and on a real store would undo the other person's choice.
        QCOMPARE(sent.keys(), QStringList{QStringLiteral("secondaryCategory")});
        const QJsonObject held = asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"))
                                     ->value("relationships")
                                     .toObject();
        // The server's final state is checked as well as the request: the other person's primary
        // category and the new secondary one stand side by side.
        QCOMPARE(held.value("primaryCategory").toObject().value("data").toObject().value("id").toString(),
                 QStringLiteral("FOOD_AND_DRINK"));
        QCOMPARE(held.value("secondaryCategory").toObject().value("data").toObject().value("id").toString(),
                 QStringLiteral("GAMES"));
        asc.stop();
    }

    // A categories write carries the sides that changed and nothing else: no
    // subcategory goes out (the store's write cannot empty one, and an empty
    // relationship changes nothing), so what the store holds of the other
    // side and of every subcategory stays as it was.
    void theCategoriesEntityWritesOnlyTheSidesChanged_data()
    {
        // A null name means that side is left untouched, not cleared; the test asks isNull before
        // it writes a value. The third column is the exact relationships object the request has to
        // carry.
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QJsonObject>("sent");
        const auto category = [](const char *id) {
            return fakes::FakeAscServer::toOne(QStringLiteral("appCategories"), QString::fromLatin1(id));
        };
        QTest::newRow("primary only") << QStringLiteral("Games") << QString()
                                      << QJsonObject{{"primaryCategory", category("GAMES")}};
        QTest::newRow("secondary only") << QString() << QStringLiteral("Music")
                                        << QJsonObject{{"secondaryCategory", category("MUSIC")}};
        QTest::newRow("both") << QStringLiteral("Games") << QStringLiteral("Music")
                              << QJsonObject{{"primaryCategory", category("GAMES")},
                                             {"secondaryCategory", category("MUSIC")}};
    }
    // Starts from a server holding both categories and a subcategory under each, changes one or
    // both sides, and compares both the request and everything the server holds afterwards with
    // what is expected.
    void theCategoriesEntityWritesOnlyTheSidesChanged()
    {
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(QJsonObject, sent);
        fixtures::AppInformationFixture asc;
        QVERIFY(asc.start());
        QJsonObject stored = *asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"));
        QJsonObject relationships = stored.value(QStringLiteral("relationships")).toObject();
        const auto category = [](const char *id) {
            return fakes::FakeAscServer::toOne(QStringLiteral("appCategories"), QString::fromLatin1(id));
        };
        // The subcategories are put in so that there is something to lose. A write that sent or
        // dropped one would show in the request or in the comparison at the end.
        relationships.insert(QStringLiteral("primaryCategory"), category("BOOKS"));
        relationships.insert(QStringLiteral("primarySubcategoryOne"), category("BOOKS_FICTION"));
        relationships.insert(QStringLiteral("secondaryCategory"), category("WEATHER"));
        relationships.insert(QStringLiteral("secondarySubcategoryOne"), category("WEATHER_RADAR"));
        stored.insert(QStringLiteral("relationships"), relationships);
        asc.server->put(stored);
        // Built with the names of the stored categories, so there is no load step and the entity
        // starts with nothing unsaved.
        AppCategoriesEntity entity(QStringLiteral("info-next"), QStringLiteral("Categories"), asc.service,
                                   QStringLiteral("Books"), QStringLiteral("Weather"));

        asc.server->clearRequests();
        if (!primary.isNull())
            entity.primaryCategory.setWrappedValue(primary);
        if (!secondary.isNull())
            entity.secondaryCategory.setWrappedValue(secondary);
        testing::waitFor(entity.saveChanges());
        QVERIFY(!entity.hasUnsavedChanges());

        QList<fakes::RecordedRequest> patches;
        for (const fakes::RecordedRequest &request : asc.server->requests())
            if (request.method == QLatin1String("PATCH"))
                patches.append(request);
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.first().path, QStringLiteral("/v1/appInfos/info-next"));
        // The whole object is compared, so an extra relationship fails as surely as a wrong one.
        // For the first row it has to be just primaryCategory with GAMES.
        QCOMPARE(patches.first().body.toObject().value("data").toObject().value("relationships").toObject(), sent);
        // The expected state is the seeded relationships with the sent ones laid over them. In the
        // first row that gives GAMES for the primary category, while BOOKS_FICTION, WEATHER and
        // WEATHER_RADAR stay as seeded.
        QJsonObject held = relationships;
        for (auto it = sent.begin(); it != sent.end(); ++it)
            held.insert(it.key(), it.value());
        const QJsonObject now = asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"))
                                    ->value("relationships")
                                    .toObject();
        // Only the data member of a relationship is compared, as that holds the category; other
        // members a stored relationship may have are of no interest here.
        for (const QString &name : held.keys())
            QCOMPARE(now.value(name).toObject().value("data"), held.value(name).toObject().value("data"));
        asc.stop();
    }

    // A name the store has no category for is refused by name before
    // anything is sent, on either side and whatever was held before.
    void theCategoriesEntityRefusesAnUnknownCategory_data()
    {
        // The secondary side appears twice because having a category before or not could lead to
        // different handling. The flag says which side gets the unknown name.
        QTest::addColumn<QString>("heldSecondary");
        QTest::addColumn<bool>("onPrimary");
        QTest::newRow("secondary, one held") << QStringLiteral("Weather") << false;
        QTest::newRow("secondary, none held") << QString() << false;
        QTest::newRow("primary") << QStringLiteral("Weather") << true;
    }
    void theCategoriesEntityRefusesAnUnknownCategory()
    {
        QFETCH(QString, heldSecondary);
        QFETCH(bool, onPrimary);
        fixtures::AppInformationFixture asc;
        QVERIFY(asc.start());
        AppCategoriesEntity entity(QStringLiteral("info-next"), QStringLiteral("Categories"), asc.service,
                                   QStringLiteral("Books"), heldSecondary);
        // Nothing has been edited yet, so whatever is recorded after this belongs to the refused
        // save.
        asc.server->clearRequests();
        (onPrimary ? entity.primaryCategory : entity.secondaryCategory).setWrappedValue(QStringLiteral("Gardening"));
        // Stays empty if the save does not throw, and the check on its text then fails. An
        // exception of a different type is not caught here and fails the test on its own.
        QString message;
        try {
            testing::waitFor(entity.saveChanges());
        } catch (const InvalidInputError &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QStringLiteral("“Gardening” is not an App Store category")),
                 qPrintable(message));
        // The refused name remains an unsaved change, so the user can correct it and is not left
        // to believe it was stored.
        QVERIFY(entity.hasUnsavedChanges());
        // Requests that read are permitted; what must not happen is a write, since the name has to
        // be refused before one goes out.
        for (const fakes::RecordedRequest &request : asc.server->requests())
            QCOMPARE_NE(request.method, QStringLiteral("PATCH"));
        asc.stop();
    }

    // A categories save whose answer came too late is read back: the
    // category the service holds is saved, one overtaken by someone else's
    // stays to send, and a read-back that fails keeps it, the answer unknown.
    void theCategoriesEntityReadsBackATimedOutSave_data()
    {
        // The first column is both a description and the switch the test branches on, so its texts
        // must match those in the test. An empty message stands for a save that ends well; the
        // others give the exact words the user is told.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::newRow("arrived") << QStringLiteral("arrived") << QString();
        QTest::newRow("changed elsewhere meanwhile")
            << QStringLiteral("changed elsewhere")
            << QStringLiteral("App Store Connect did not answer in time and has not confirmed your changes since. "
                              "They are kept here. Save again to send them.");
        QTest::newRow("read-back fails")
            << QStringLiteral("read-back fails")
            << QStringLiteral("App Store Connect did not answer in time, so your changes may or may not have been "
                              "saved. They are kept here. Save again to send them.");
    }
    // Has the server apply the write but keep its answer back until the client gives up, then lets
    // the read-back find the value there, find a different one, or fail. The outcome, its wording
    // and the entity's unsaved state have to agree in the three cases.
    void theCategoriesEntityReadsBackATimedOutSave()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        fixtures::AppInformationFixture asc;
        QVERIFY(asc.start(std::chrono::milliseconds(1000)));
        const AppStore::AppPtr listed = asc.select(QStringLiteral("app-1"));
        QVERIFY(listed);
        // The app is populated through the service first, so the id of its app information is the
        // one the server has, and the read-back after the timeout can find it under the app.
        const AppStore::AppPtr app = testing::waitFor(asc.service->populateAppDetails(listed->id()));
        QVERIFY(app && app->appInfo() && !app->appInfo()->appInfoId().isEmpty());
        const QString appInfoId = app->appInfo()->appInfoId();
        // Shared because the tracker is handed the entity too. The app's id is passed along as
        // well; the failing read-back further down is a request for that app's information.
        auto entity = std::make_shared<AppCategoriesEntity>(appInfoId, QStringLiteral("Categories"), asc.service,
                                                            QStringLiteral("Business"), QStringLiteral("Productivity"),
                                                            app->id());
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        QVERIFY(tracker->registerEntity(entity));
        entity->primaryCategory.setWrappedValue(QStringLiteral("Games"));

        const QString appInfoPath = QStringLiteral("/v1/appInfos/") + appInfoId;
        asc.server->clearRequests();
        // The write lands as it arrives; its answer is held until the client
        // has given up on it.
        asc.server->holdReplies(QStringLiteral("PATCH"), appInfoPath);
        // The task is started but not awaited yet: the save runs on while the test waits for its
        // request and alters the server. It is awaited further down, which also collects the
        // outcome.
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker);
        // The list is tested for emptiness first, as last() on an empty list would be undefined in
        // the early tries of this waiting check.
        QTRY_VERIFY(!asc.server->requests().isEmpty() && asc.server->requests().last().path == appInfoPath);
        // A held reply proves that the write has been applied. This has to come before the server
        // is altered below, otherwise the late write would overwrite the other person's category
        // and the case would turn into that of an arrived save.
        QTRY_COMPARE(asc.server->heldReplies(), 1);
        if (meanwhile == QLatin1String("changed elsewhere")) {
            QJsonObject stored = *asc.server->resource(QStringLiteral("appInfos"), appInfoId);
            QJsonObject relationships = stored.value(QStringLiteral("relationships")).toObject();
            relationships.insert(
                QStringLiteral("primaryCategory"),
                fakes::FakeAscServer::toOne(QStringLiteral("appCategories"), QStringLiteral("FOOD_AND_DRINK")));
            stored.insert(QStringLiteral("relationships"), relationships);
            asc.server->put(stored);
        } else if (meanwhile == QLatin1String("read-back fails")) {
            // Only the next request of this kind fails. The write is not affected, so the save is
            // in fact stored while the entity has no means of knowing it.
            asc.server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/apps/%1/appInfos").arg(app->id()), 500);
        }
        const kit::SaveOutcome outcome = testing::waitFor(std::move(save));
        // The answer is still held at this point, so the outcome was reached without it, through
        // the timeout and the read-back.
        QCOMPARE(asc.server->heldReplies(), 1);
        asc.server->stopHolding();

        // The expected message decides all of this: empty means success and nothing unsaved,
        // anything else means no success and the edit kept. The entity's value is Games in either
        // case.
        QCOMPARE(outcome.succeeded(), message.isEmpty());
        QCOMPARE(outcome.told(), message);
        QCOMPARE(entity->primaryCategory.wrappedValue(), QStringLiteral("Games"));
        QCOMPARE(entity->hasUnsavedChanges(), !message.isEmpty());
        asc.stop();
    }

    // The table of the test with this name near the end of the class. The save prompt goes with
    // permission to submit; the readiness element also appears for an accessory alone; the
    // button's title is left empty where no button is to be seen.
    void theModuleFrameOffersWhatTheVersionAllows_data()
    {
        QTest::addColumn<bool>("allowSubmission");
        QTest::addColumn<bool>("accessory");
        QTest::addColumn<QString>("reviewState");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<bool>("readiness");
        QTest::addColumn<QString>("button");
        QTest::newRow("read only") << false << false << QString() << false << false << QString();
        QTest::newRow("read only with accessory") << false << true << QString() << false << true << QString();
        QTest::newRow("read only, review waiting")
            << false << true << "WAITING_FOR_REVIEW" << false << true << "Cancel Review";
        QTest::newRow("editable") << true << false << QString() << true << true << "Submit for Review";
        QTest::newRow("editable with accessory") << true << true << QString() << true << true << "Submit for Review";
    }

    // A Discard that cannot be pressed reads as such beside one that can, in
    // the save prompt as on a section's bar: its label stands out from its
    // fill by far less, read off the button's picture on the card under it.
    void anUnavailableDiscardReadsAsUnavailable_data()
    {
        // The same check is made on two widgets that each have their own Discard button.
        QTest::addColumn<bool>("inPrompt");
        QTest::newRow("save prompt") << true;
        QTest::newRow("section bar") << false;
    }
    void anUnavailableDiscardReadsAsUnavailable()
    {
        QFETCH(bool, inPrompt);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // The tracker has no section registered, so nothing is unsaved. The button's enabled state
        // is set by hand further down and does not depend on it.
        const auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        QPushButton *discard = nullptr;
        if (inPrompt) {
            auto *prompt = new VantroSavePrompt(tracker, {}, &window);
            column->addWidget(prompt);
            discard = prompt->discardButton();
        } else {
            auto *bar = new kit::PendingChangesIndicator(QStringLiteral("Name"), false, false, false, &window);
            column->addWidget(bar);
            discard = bar->discardButton();
        }
        window.resize(600, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        discard->setEnabled(true);
        // Measured twice on the same button in the same place, once enabled and once not, so the
        // difference can come from the enabled state alone.
        const int available = testing::inkOnFill(discard);
        discard->setEnabled(false);
        const int unavailable = testing::inkOnFill(discard);
        // The enabled label must stand out clearly in the first place. If both measures were near
        // zero, their ratio would say nothing.
        QVERIFY2(available > 100, qPrintable(QString::number(available)));
        // At most 70 percent, written in whole numbers: with 200 measured for the enabled button,
        // the disabled one may reach 140, since 140 x 10 = 200 x 7, and 141 fails.
        QVERIFY2(unavailable * 10 <= available * 7,
                 qPrintable(QStringLiteral("label on fill %1 off, %2 on").arg(unavailable).arg(available)));
    }

    // The save prompt rises in from the foot of the frame with a fade once
    // something is unsaved, and leaves the same way, resting with no effect
    // on it in between.
    void thePromptSlidesInAndOut()
    {
        // Values is filled and then moved into the frame, so what the test needs later, such as
        // the entity and the row, is kept in variables of its own.
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto entity = std::make_shared<FakeEntity>();
        QVERIFY(values.changeTracker->registerEntity(entity));
        kit::TrackedEditableFieldRow::Options options;
        options.label = QStringLiteral("Name");
        auto *row = new kit::TrackedEditableFieldRow(entity->name, options);
        values.content = row;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        // The window has to be the active one for its field to take the focus and the keys; being
        // shown is not enough for that.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(!prompt->isVisible());

        row->inputWidget()->setFocus(Qt::MouseFocusReason);
        // End puts the caret behind the existing text, so X is appended. One Backspace further
        // down then restores exactly the saved text, which counts as no change.
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("X"));
        QTRY_VERIFY(prompt->isVisible());
        // The fade is done by a graphics effect on the prompt, so its presence tells that the
        // prompt is still moving and its absence that it has come to rest. Other tests wait for
        // that before they click or measure.
        QVERIFY(prompt->graphicsEffect());
        QTRY_VERIFY(!prompt->graphicsEffect());

        QTest::keyClick(row->inputWidget(), Qt::Key_Backspace);
        // Holds at once and without a wait: the value is compared with the saved one as it is
        // typed. The prompt follows later, as the next checks show.
        QVERIFY(!entity->hasUnsavedChanges());
        QTRY_VERIFY(prompt->graphicsEffect());
        // On its way out the prompt is still visible while the effect is on it. It is hidden at
        // the end, and the effect must be gone by then so that it is not left on the hidden
        // prompt.
        QVERIFY(prompt->isVisible());
        QTRY_VERIFY(prompt->isHidden());
        QVERIFY(!prompt->graphicsEffect());
    }

    // The line a save that ended well leaves, its tick beside it: the tick
    // stands centred on the text's first line, its capitals, wherever the
    // line stands (above the buttons, beside them on one line or on two).
    void theSavedLinesTickIsCentredOnItsText_data()
    {
        // The three sizes make the prompt lay its line out in three ways: over the buttons, beside
        // them on one line, and beside them on two. The height takes part as well: 1400 wide
        // appears twice, with 900 and with 700.
        QTest::addColumn<QSize>("size");
        QTest::newRow("above the buttons") << QSize(1400, 900);
        QTest::newRow("beside the buttons, one line") << QSize(700, 700);
        QTest::newRow("beside the buttons, two lines") << QSize(1400, 700);
    }
    void theSavedLinesTickIsCentredOnItsText()
    {
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto entity = std::make_shared<FakeEntity>();
        QVERIFY(values.changeTracker->registerEntity(entity));
        kit::TrackedEditableFieldRow::Options options;
        options.label = QStringLiteral("Name");
        auto *row = new kit::TrackedEditableFieldRow(entity->name, options);
        values.content = row;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        // Sized before it is shown, so the prompt's first layout is already the one under test.
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("X"));
        // Waits for three things: the prompt is there, Save can be pressed, and the slide is over.
        // A click sent while the prompt is still moving could miss the button.
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(prompt->messageText(), QStringLiteral("Your changes are saved."));
        // Confirms that the symbol measured below is the tick, and not the warning that the prompt
        // showed before the save.
        QCOMPARE(prompt->statusSymbol()->symbolName(), QStringLiteral("checkmark.circle.fill"));
        QVERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        // The label is found by its object name, here and in many tests below. Renaming it in the
        // prompt makes this lookup give null, which the check after it reports.
        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(line);

        const auto apart = [prompt, line] { return symbolOffItsLine(prompt, prompt->statusSymbol(), line); };
        // At rest with the saved line, before it leaves.
        qreal last = 0;
        // The assignment inside the condition keeps the last distance for the failure message. The
        // prompt's state is tested first, so that its picture is taken only while it is visible
        // and at rest, before the saved line leaves.
        QTRY_VERIFY2(prompt->isVisible() && !prompt->graphicsEffect() && std::abs(last = apart()) <= 1.0,
                     qPrintable(QStringLiteral("the tick's middle %1 px below the text's").arg(last)));
    }

    // The prompt's warning stands centred on the first line of the words
    // beside it, at every width the prompt takes: the one that something is
    // unsaved on its message, a failed save's on its headline.
    void thePromptsWarningIsCentredOnItsText_data()
    {
        // Four sizes with two states each give eight rows. The size is part of the row's name, so
        // a failure tells at which layout it happened.
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1400, 900), QSize(700, 700), QSize(1400, 700), QSize(560, 420)}) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::addRow("unsaved, %s", qPrintable(at)) << false << size;
            QTest::addRow("save failed, %s", qPrintable(at)) << true << size;
        }
    }
    void thePromptsWarningIsCentredOnItsText()
    {
        QFETCH(bool, saveFails);
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto story = std::make_shared<FailingNamedFakeEntity>(QStringLiteral("App Story & Description"));
        // The failure is set for the unsaved rows too, but has no effect there, since Save is not
        // pressed in them.
        story->thrown = std::make_exception_ptr(AscError(AscError::Kind::Transport, QStringLiteral("Connection refused")));
        QVERIFY(values.changeTracker->registerEntity(story));
        kit::TrackedEditableFieldRow::Options options;
        options.label = story->entityName();
        auto *row = new kit::TrackedEditableFieldRow(story->name, options);
        values.content = row;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        // The symbol and text for the unsaved state. For a failed save both are replaced below,
        // because the prompt then speaks through a different label and a different symbol.
        const QWidget *warning = prompt->statusSymbol();
        auto *text = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        if (saveFails) {
            // The spy is created before the click, so that an end of the save that comes quickly
            // is still counted.
            QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE(finished.size(), 1);
            QTRY_VERIFY(prompt->isErrorRowShown() && prompt->isVisible() && !prompt->graphicsEffect());
            text = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
            // Reset first, so that finding no visible warning triangle leaves null and is caught
            // below, instead of measuring the symbol of the other state against the headline.
            warning = nullptr;
            for (const kit::SymbolView *each : prompt->findChildren<kit::SymbolView *>())
                if (each->symbolName() == QStringLiteral("exclamationmark.triangle.fill") && each->isVisible())
                    warning = each;
        }
        QVERIFY(text && text->isVisible() && warning);
        qreal last = 0;
        // A waiting check, as the layout may still settle after the headline appears. The
        // tolerance is one unit either way.
        QTRY_VERIFY2(std::abs(last = symbolOffItsLine(prompt, warning, text)) <= 1.0,
                     qPrintable(QStringLiteral("the warning's middle %1 px below its text's").arg(last)));
    }

    // The line after a save that was answered late says what arrived and
    // what is new since: said once, it is read whole where it stands, at
    // every line it takes, not cut to the prompt's usual lines with the rest
    // in a tooltip.
    void aLateSaveLineIsReadWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(900, 700);
        QTest::newRow("narrow") << QSize(560, 700);
    }
    void aLateSaveLineIsReadWhole()
    {
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto story = std::make_shared<LateNamedFakeEntity>(QStringLiteral("App Story & Description"));
        // Holds the save until release is emitted, which gives the test time to type on while it
        // is out.
        story->gated = true;
        QVERIFY(values.changeTracker->registerEntity(story));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        kit::TrackedEditableFieldRow::Options options;
        options.label = story->entityName();
        auto *row = new kit::TrackedEditableFieldRow(story->name, options);
        column->addWidget(row);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(story->saveCalls, 1);
        // Save's place within the frame as it is while the save runs. It is compared with the
        // place after the longer message has arrived, when the card has had to grow.
        const QPoint savePlace = prompt->saveButton()->mapTo(&frame, QPoint());
        // Typed on while the save is out; its answer never comes, but what it sent arrived.
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        // The value sent was the text with "er" added; this extra letter comes after it. The
        // read-back confirms the first and leaves the second pending, which is why the message has
        // two sentences.
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("s"));
        // Lets the held save go on into its timeout. The read-back that follows reports the sent
        // value as arrived, so no error row is expected.
        emit story->release();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!prompt->isErrorRowShown());
        QCOMPARE(prompt->messageText(),
                 QStringLiteral("App Store Connect answered late, but has since confirmed your changes to App Story & "
                                "Description. What you changed in App Story & Description after pressing Save is not "
                                "saved yet."));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());

        auto *message = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(message);
        // What the whole text needs at the message's width, measured apart.
        QLabel measure(message->text());
        // The separate label takes over the font and the wrapping of the real one. Its height for
        // a width is then what the text needs, independent of what the prompt's layout granted.
        measure.setFont(message->font());
        measure.setWordWrap(true);
        QTRY_VERIFY2(measure.heightForWidth(message->contentsRect().width()) <= message->contentsRect().height(),
                     qPrintable(QStringLiteral("needs %1 px, has %2 at %3 px wide")
                                    .arg(measure.heightForWidth(message->contentsRect().width()))
                                    .arg(message->contentsRect().height())
                                    .arg(message->contentsRect().width())));
        // The prompt's own opinion is checked beside the measurement: it must not consider the
        // message cut, since it would then move the rest into a tooltip.
        QVERIFY2(!prompt->isMessageCut(), qPrintable(message->text()));
        // Across the card, not squeezed into a column beside its buttons.
        QVERIFY2(message->width() * 3 >= prompt->contentsRect().width() * 2,
                 qPrintable(QStringLiteral("%1 px of the card's %2").arg(message->width()).arg(prompt->contentsRect().width())));
        // Within the card, not run past its edge.
        QVERIFY(message->mapTo(prompt, message->rect().bottomLeft()).y() < prompt->height());
        // Nor does Save, just pressed, move away from where it was.
        QCOMPARE(prompt->saveButton()->mapTo(&frame, QPoint()), savePlace);
        // The page keeps the room the whole card takes: none of the page, the
        // field just typed in least of all, lies under it.
        const auto placeOf = [&frame](const QWidget *part) {
            return QRect(part->mapTo(&frame, QPoint()), part->size());
        };
        // QRect::bottom is the last row inside the rectangle, so strictly less means that not a
        // single row is shared between the page's view and the card.
        QTRY_VERIFY2(placeOf(frame.page()->viewport()).bottom() < placeOf(prompt).top(),
                     qPrintable(QStringLiteral("the page's foot at %1, the card's top at %2")
                                    .arg(placeOf(frame.page()->viewport()).bottom())
                                    .arg(placeOf(prompt).top())));
        // Checked for the field itself too, as it was typed in last and is the part of the page
        // the user is most likely to go back to.
        QVERIFY(!placeOf(row->inputWidget()).intersects(placeOf(prompt)));
    }

    // The failure's headline says only what is known of the save: a save
    // whose answer never came is not told as failed beside words that it may
    // have been saved. It is read whole in the card however narrow the card,
    // with Details after it, not above it.
    void aSaveFailuresHeadlineSaysWhatIsKnown_data()
    {
        QTest::addColumn<std::exception_ptr>("thrown");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QSize>("size");
        // The exceptions are made once and shared by the rows, since copying an exception_ptr
        // copies a reference to the same exception. Four kinds of failure are set against three
        // headlines.
        const auto noAnswer = std::make_exception_ptr(AscError(AscError::Kind::Timeout, QString()));
        // An answer of the service that refuses the change, with a title long enough to take
        // several lines in the narrow window. It is a known failure, unlike the timeout above.
        const auto refused = std::make_exception_ptr(AscError::fromStatus(
            409,
            QByteArrayLiteral(R"({"errors":[{"status":"409","code":"ENTITY_ERROR","title":"The name is already in )"
                              R"(use by another app in App Store Connect, so it cannot be given to this one"}]})"),
            std::nullopt));
        const auto unreachable =
            std::make_exception_ptr(AscError(AscError::Kind::Transport, QStringLiteral("Connection refused")));
        // Stopped before anything was sent, with no error of the service.
        const auto unsent = std::make_exception_ptr(vantro::ChangeTrackingError::submissionBlocked(
            QStringLiteral("The name is held back until its language is added."), {}));
        // Four failures at two sizes give eight rows. The narrow size is the one that puts
        // pressure on the headline and on Details after it.
        for (const QSize size : {QSize(900, 700), QSize(560, 420)}) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::addRow("no answer, %s", qPrintable(at)) << noAnswer << QStringLiteral("Not known whether saved")
                                                           << size;
            QTest::addRow("refused, %s", qPrintable(at)) << refused << QStringLiteral("Save failed") << size;
            QTest::addRow("unreachable, %s", qPrintable(at)) << unreachable << QStringLiteral("Save failed") << size;
            QTest::addRow("not sent, %s", qPrintable(at)) << unsent << QStringLiteral("Not saved") << size;
        }
    }
    // Saves a section that fails in the given way and reads the card: the headline's words, that
    // the headline is fully visible, and that Details stands below it where it is shown.
    void aSaveFailuresHeadlineSaysWhatIsKnown()
    {
        QFETCH(std::exception_ptr, thrown);
        QFETCH(QString, headline);
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto story = std::make_shared<FailingNamedFakeEntity>(QStringLiteral("App Story & Description"));
        story->thrown = thrown;
        QVERIFY(values.changeTracker->registerEntity(story));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        kit::TrackedEditableFieldRow::Options options;
        options.label = story->entityName();
        auto *row = new kit::TrackedEditableFieldRow(story->name, options);
        column->addWidget(row);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(prompt->isErrorRowShown() && prompt->isVisible() && !prompt->graphicsEffect());

        auto *shown = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        QVERIFY(shown);
        QCOMPARE(shown->text(), headline);
        // The error text is the headline, a colon and a blank, then the reason. Other tests depend
        // on this form when they cut the reason out by skipping the headline's length plus two.
        QVERIFY2(prompt->errorText().startsWith(headline + QStringLiteral(": ")), qPrintable(prompt->errorText()));
        // Whole: every row it takes at its width is shown, within the card.
        QTRY_VERIFY2(shown->heightForWidth(shown->contentsRect().width()) <= shown->contentsRect().height(),
                     qPrintable(QStringLiteral("needs %1 px, has %2 at %3 px wide")
                                    .arg(shown->heightForWidth(shown->contentsRect().width()))
                                    .arg(shown->contentsRect().height())
                                    .arg(shown->contentsRect().width())));
        // In the prompt's own coordinates, so that rect().contains can tell whether the headline
        // runs past the card's edge.
        const QRect headlinePlace(shown->mapTo(prompt, QPoint()), shown->size());
        QVERIFY(prompt->rect().contains(headlinePlace));
        // Not each failure comes with a visible Details button, so its place is checked only where
        // there is one.
        if (QPushButton *details = prompt->detailsButton(); details && details->isVisible()) {
            const QRect detailsPlace(details->mapTo(prompt, QPoint()), details->size());
            QVERIFY2(detailsPlace.top() > headlinePlace.bottom(),
                     qPrintable(QStringLiteral("Details at %1, the headline's foot at %2")
                                    .arg(detailsPlace.top())
                                    .arg(headlinePlace.bottom())));
        }
    }

    // A save started elsewhere in the same moment as the first edit, before
    // the card was ever laid out, keeps the room for the outcome it may
    // tell at the card's own width: the page's foot takes it once, and is
    // not pulled up past that first while the card has no width yet.
    void aSaveBeforeTheCardsFirstLayoutKeepsItsRoomAtItsWidth()
    {
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        // A copy of the pointer, taken before values is moved into the frame. The test still needs
        // the tracker afterwards to start a save that does not come from the card.
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = values.changeTracker;
        const auto story = std::make_shared<NamedFakeEntity>(QStringLiteral("Story"));
        // Keeps the save running until release, so that the card can be watched while it has not
        // yet been told the outcome.
        story->gated = true;
        QVERIFY(tracker->registerEntity(story));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        kit::TrackedEditableFieldRow::Options options;
        options.label = story->entityName();
        column->addWidget(new kit::TrackedEditableFieldRow(story->name, options));
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Lets the frame settle before recording starts. The prompt is hidden through this, so it
        // has not been laid out for its real width when the edit comes.
        const auto rest = testing::waitUntilIdle(&frame);
        QVERIFY2(rest.idle, qPrintable(rest.report));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(prompt->isHidden());
        QWidget *viewport = frame.page()->viewport();
        // Recording has to begin before the edit, because the height that must not occur would be
        // a short one, right at the start.
        testing::PlaceLog log(viewport, testing::PlaceLog::At::ownChanges);
        story->name.setWrappedValue(QStringLiteral("Newer"));
        // Follows the edit with no turn of the event loop between them. The prompt thus learns of
        // the change and of the running save together, before its first layout.
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker);
        // Its spinner turns while the save runs: the frame never rests.
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        testing::runQueuedWork();
        // The height the view ends up with while the save runs. It serves as the lower bound for
        // the recorded heights.
        const int kept = viewport->height();
        // The view may shrink from its full height to the final one but not go below it. With 560
        // kept at the end, a recorded 500 would mean the page was pulled up too far and let down
        // again.
        for (const QRect &place : log.trail())
            QVERIFY2(place.height() >= kept, qPrintable(QStringLiteral("the page %1 px high for a moment, %2 after")
                                                            .arg(place.height())
                                                            .arg(kept)));
        emit story->release();
        QTRY_VERIFY(!prompt->isSubmitting());
        // The task is awaited before the test's objects go out of scope, and a failure of the save
        // would surface here.
        testing::waitFor(std::move(save));
    }


    // A field typed in, the card's Save pressed while its answer is held,
    // and the pointer rested on the next field down, just above the card's
    // band: whatever the answer (saved, refused, none), the page's view and
    // that field stay where they stood, and a click where the field stood
    // takes what is typed next.
    void aClickWhereAFieldStoodAsTheSaveEndsReachesIt_data()
    {
        // An empty exception_ptr is the row in which the save goes through. Three outcomes at two
        // sizes give six rows.
        QTest::addColumn<std::exception_ptr>("thrown");
        QTest::addColumn<QSize>("size");
        const auto refused = std::make_exception_ptr(AscError::fromStatus(
            409,
            QByteArrayLiteral(R"({"errors":[{"status":"409","code":"ENTITY_ERROR","title":"The name is already in )"
                              R"(use by another app in App Store Connect, so it cannot be given to this one"}]})"),
            std::nullopt));
        const auto noAnswer = std::make_exception_ptr(AscError(AscError::Kind::Timeout, QString()));
        for (const QSize size : {QSize(900, 600), QSize(720, 450)}) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::addRow("saved, %s", qPrintable(at)) << std::exception_ptr() << size;
            QTest::addRow("refused, %s", qPrintable(at)) << refused << size;
            QTest::addRow("no answer, %s", qPrintable(at)) << noAnswer << size;
        }
    }
    // Watches the page through the end of a save. The view and the next field are recorded frame
    // by frame, then compared with where they stood, and last a click is sent to the place the
    // field had before.
    void aClickWhereAFieldStoodAsTheSaveEndsReachesIt()
    {
        QFETCH(std::exception_ptr, thrown);
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto name = std::make_shared<HeldOutcomeEntity>(QStringLiteral("Name"));
        name->thrown = thrown;
        // The second section is not edited before the save, so it takes no part in it and its
        // field is free to be typed in at the end.
        const auto subtitle = std::make_shared<NamedFakeEntity>(QStringLiteral("Subtitle"));
        QVERIFY(values.changeTracker->registerEntity(name));
        QVERIFY(values.changeTracker->registerEntity(subtitle));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // The page goes on below, so that it scrolls.
        kit::TrackedEditableFieldRow::Options options;
        options.label = name->entityName();
        auto *nameRow = new kit::TrackedEditableFieldRow(name->name, options);
        column->addWidget(nameRow);
        options.label = subtitle->entityName();
        auto *subtitleRow = new kit::TrackedEditableFieldRow(subtitle->name, options);
        column->addWidget(subtitleRow);
        // Empty space twice the window's height, so that the page can be scrolled in both sizes
        // and the field brought to the foot of the view.
        column->addSpacing(2 * size.height());
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QWidget *field = subtitleRow->inputWidget();
        QVERIFY(testing::clickWhenReachable(nameRow->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), nameRow->inputWidget());
        QTest::keyClick(nameRow->inputWidget(), Qt::Key_End);
        QTest::keyClicks(nameRow->inputWidget(), QStringLiteral("er"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        // Proof that the save is running and waiting for release. If release were emitted before
        // this, it would be missed and the save would not end.
        QTRY_COMPARE(name->saveCalls, 1);
        // The card tells the save running, as the hand leaves Save.
        QVERIFY(testing::runQueuedWork());
        QWidget *viewport = frame.page()->viewport();
        const auto placeOf = [&frame](const QWidget *part) {
            return QRect(part->mapTo(&frame, QPoint()), part->size());
        };
        // The next field just above the foot of the view as it stands while saving.
        QVERIFY(testing::wheelBy(frame.page(), placeOf(field).bottom() - placeOf(viewport).bottom() + 2));
        // The wheel distance above is the field's foot minus the view's foot, plus 2. With the
        // field ending at 700 and the view at 500 this scrolls by 202, so that the field comes to
        // lie whole and just inside the lower edge.
        QTRY_VERIFY(placeOf(viewport).contains(placeOf(field)));
        const QRect viewBefore = placeOf(viewport);
        const QRect fieldBefore = placeOf(field);
        // Low on it, where a hand reaching for it from below rests.
        const QPoint aim(fieldBefore.center().x(), fieldBefore.bottom() - 3);
        // The pointer is moved through the window and left there. Where it rests may matter to
        // what the frame is willing to move, so it is in place before the save ends.
        QTest::mouseMove(frame.windowHandle(), aim);
        // Records both places frame after frame, starting before release. Comparing only the start
        // and the end would overlook a jump that is taken back.
        testing::PlaceLog trail(&frame, testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{QStringLiteral("view"), testing::placeOf(viewport)},
                                             {QStringLiteral("next field"), testing::placeOf(field)}};
        });
        emit name->release();
        QTRY_COMPARE(finished.size(), 1);
        // The end of the save and the end of the card's animation are different moments; the
        // places are compared after both.
        QTRY_VERIFY(!prompt->isSubmitting() && !prompt->graphicsEffect());
        testing::runQueuedWork();
        QCOMPARE(placeOf(viewport), viewBefore);
        QCOMPARE(placeOf(field), fieldBefore);
        // Empty when neither place changed; otherwise it holds a description of the moves, which
        // is used as the failure message.
        const QString moved = trail.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        // Through the window, as the system delivers it: to whatever stands there now.
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, aim);
        // The focus shows that the click reached the field and was not taken by the card or by
        // another part of the page that had moved there.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral(" and valleys"));
        // The fake's text starts as "Old", and End was pressed before typing, so the new words
        // follow it. This shows that the field takes the keys and not just the focus.
        QCOMPARE(subtitle->name.wrappedValue(), QStringLiteral("Old and valleys"));
    }

    // A field worked in left cut by the view's foot (a build's card chosen
    // by a click), then the card's Save pressed and the pointer left resting
    // on it while the answer is held: the page stays where the user left it
    // as the save starts, runs and ends; nothing of it slides under the card.
    void theSavePressedOnTheCardMovesNoPageUnderIt_data()
    {
        // Two window sizes; the smaller one leaves the page less height above the card, so a field
        // at the foot of the view has less room.
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x600") << QSize(900, 600);
        QTest::newRow("720x450") << QSize(720, 450);
    }
    void theSavePressedOnTheCardMovesNoPageUnderIt()
    {
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        // Held until released, which splits the save into three phases that can be looked at: its
        // start, its run and its end.
        const auto build = std::make_shared<HeldOutcomeEntity>(QStringLiteral("Build"));
        QVERIFY(values.changeTracker->registerEntity(build));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        kit::TrackedEditableFieldRow::Options options;
        options.label = build->entityName();
        auto *row = new kit::TrackedEditableFieldRow(build->name, options);
        // The page goes on above and below, so that it scrolls either way.
        column->addSpacing(size.height());
        column->addWidget(row);
        column->addSpacing(2 * size.height());
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QWidget *field = row->inputWidget();
        // The page begins with empty space of a window's height, so the field has to be scrolled
        // into sight before it can be clicked.
        QVERIFY(testing::wheelIntoView(field));
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("er"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        QVERIFY(testing::runQueuedWork());
        QWidget *viewport = frame.page()->viewport();
        const auto placeOf = [&frame](const QWidget *part) {
            return QRect(part->mapTo(&frame, QPoint()), part->size());
        };
        // The field's foot below the view's, as the user scrolled it.
        QScrollBar *scroll = frame.page()->verticalScrollBar();
        // Scrolls until about half of the field is below the view. With a field 40 high ending at
        // 700 and a view ending at 500, the distance is 200 - 20 = 180 and the field's foot lands
        // at 520, 20 under the edge.
        QVERIFY(testing::wheelBy(frame.page(),
                                 placeOf(field).bottom() - placeOf(viewport).bottom() - placeOf(field).height() / 2));
        // The field's top is above the view's foot and its own foot below it: it is cut, as
        // intended. Were it whole in sight, the page would have no reason to move and the test
        // would prove little.
        QTRY_VERIFY(placeOf(field).top() < placeOf(viewport).bottom() &&
                    placeOf(field).bottom() > placeOf(viewport).bottom());
        QVERIFY(testing::runQueuedWork());
        // The scroll position the user chose. It has to be the same after the save has begun and
        // after it has ended.
        const int scrolled = scroll->value();
        const QPoint aim = placeOf(prompt->saveButton()).center();
        QTest::mouseMove(frame.windowHandle(), aim);
        // Begins before Save is pressed, so the recording covers the press itself, the wait and
        // the end of the save.
        testing::PlaceLog trail(&frame, testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{QStringLiteral("field"), testing::placeOf(field)}};
        });
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(build->saveCalls, 1);
        QVERIFY(testing::runQueuedWork());
        // First comparison, with the save still held: the change in the card from offering a save
        // to running one must not have scrolled the page.
        QCOMPARE(scroll->value(), scrolled);
        emit build->release();
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(!prompt->isSubmitting() && !prompt->graphicsEffect());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(scroll->value(), scrolled);
        const QString moved = trail.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    // After a save that failed in two sections, Details clicked on the card
    // and the pointer left resting on it: the list opens without moving
    // Details from under the pointer, and closes the same way.
    void detailsStaysUnderThePointerThatOpenedIt_data()
    {
        // The same two sizes as in the tests before, since the room for the open list differs
        // between them.
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x600") << QSize(900, 600);
        QTest::newRow("720x450") << QSize(720, 450);
    }
    void detailsStaysUnderThePointerThatOpenedIt()
    {
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<kit::TrackedEditableFieldRow *> rows;
        // Holds the sections for the length of the test, alongside the tracker they are registered
        // with.
        QList<std::shared_ptr<FailingNamedFakeEntity>> sections;
        for (const QString &name : {QStringLiteral("Names"), QStringLiteral("Texts")}) {
            const auto section = std::make_shared<FailingNamedFakeEntity>(name);
            section->thrown =
                std::make_exception_ptr(AscError(AscError::Kind::Transport, QStringLiteral("Connection refused")));
            QVERIFY(values.changeTracker->registerEntity(section));
            kit::TrackedEditableFieldRow::Options options;
            options.label = name;
            rows.append(new kit::TrackedEditableFieldRow(section->name, options));
            column->addWidget(rows.constLast());
            sections.append(section);
        }
        column->addSpacing(2 * size.height());
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        // as_const keeps the loop from detaching the list. The fields are edited one after the
        // other, each brought into sight first, so that both sections are in the save and fail
        // together.
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            QVERIFY(testing::wheelIntoView(row->inputWidget()));
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        }
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(prompt->detailsButton() && prompt->detailsButton()->isVisible() && !prompt->graphicsEffect());
        QVERIFY(testing::runQueuedWork());
        const auto placeOf = [&frame](const QWidget *part) {
            return QRect(part->mapTo(&frame, QPoint()), part->size());
        };
        QPushButton *details = prompt->detailsButton();
        const QRect before = placeOf(details);
        const QPoint aim = before.center();
        // The pointer is set on the middle of Details before the click and stays there, as a hand
        // would leave it.
        QTest::mouseMove(frame.windowHandle(), aim);
        QVERIFY(testing::clickWhenReachable(details));
        QTRY_COMPARE(details->text(), QStringLiteral("Hide Details"));
        QVERIFY(testing::runQueuedWork());
        // Waits for the frame to come to rest, so that a slow opening of the list is not measured
        // halfway. The report says what was still going on if it does not.
        const auto open = testing::waitUntilIdle(&frame);
        QVERIFY2(open.idle, qPrintable(open.report));
        // Only top and bottom are compared exactly, because the label changes from "Details" to
        // "Hide Details" and the button may become wider. That the pointer is still on it is
        // checked separately below.
        QCOMPARE(placeOf(details).top(), before.top());
        QCOMPARE(placeOf(details).bottom(), before.bottom());
        QVERIFY(placeOf(details).contains(aim));
        // The second click closes the list. It works without moving the pointer, which is the use
        // this guards: opening and closing again on the same spot.
        QVERIFY(testing::clickWhenReachable(details));
        QTRY_COMPARE(details->text(), QStringLiteral("Details"));
        QVERIFY(testing::runQueuedWork());
        const auto closed = testing::waitUntilIdle(&frame);
        QVERIFY2(closed.idle, qPrintable(closed.report));
        QCOMPARE(placeOf(details).top(), before.top());
        QCOMPARE(placeOf(details).bottom(), before.bottom());
        QVERIFY(placeOf(details).contains(aim));
    }


    // After a save that failed in two sections, Details opened on the card
    // lists them: the field typed in last, by the foot of the view, stays
    // whole in sight and clear of the card, at the window sizes testers use.
    void openingDetailsKeepsTheFieldTypedInInSight_data()
    {
        // Opening the list makes the card higher and takes room from the page, more noticeably in
        // the smaller window.
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x600") << QSize(900, 600);
        QTest::newRow("720x450") << QSize(720, 450);
    }
    void openingDetailsKeepsTheFieldTypedInInSight()
    {
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<kit::TrackedEditableFieldRow *> rows;
        QList<std::shared_ptr<FailingNamedFakeEntity>> sections;
        for (const QString &name : {QStringLiteral("Names"), QStringLiteral("Texts")}) {
            const auto section = std::make_shared<FailingNamedFakeEntity>(name);
            section->thrown =
                std::make_exception_ptr(AscError(AscError::Kind::Transport, QStringLiteral("Connection refused")));
            QVERIFY(values.changeTracker->registerEntity(section));
            kit::TrackedEditableFieldRow::Options options;
            options.label = name;
            rows.append(new kit::TrackedEditableFieldRow(section->name, options));
            column->addWidget(rows.constLast());
            sections.append(section);
        }
        column->addSpacing(2 * size.height());
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            QVERIFY(testing::wheelIntoView(row->inputWidget()));
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        }
        // The second field is the one typed in last, so it is the one that has to stay visible
        // when the card grows.
        QWidget *field = rows.constLast()->inputWidget();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        QWidget *viewport = frame.page()->viewport();
        const auto placeOf = [&frame](const QWidget *part) {
            return QRect(part->mapTo(&frame, QPoint()), part->size());
        };
        // The part of the frame the bar really covers: its mask is in the bar's own coordinates
        // and is shifted by the bar's position. Gaps between the cards in the bar are not in the
        // mask, so a field seen through one does not count as covered.
        const auto cards = [&frame] {
            return frame.floatingBar()->mask().translated(frame.floatingBar()->pos());
        };
        // The field typed in just above the foot of the view.
        QVERIFY(testing::wheelBy(frame.page(), placeOf(field).bottom() - placeOf(viewport).bottom() + 2));
        // Confirms the starting point: the field is whole, at the lower edge of the view, where a
        // card that grows would cover it first.
        QTRY_VERIFY(placeOf(viewport).contains(placeOf(field)));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(prompt->detailsButton() && prompt->detailsButton()->isVisible() && !prompt->graphicsEffect());
        QVERIFY(testing::runQueuedWork());
        // Still in sight after the failed save and before Details is pressed, so a field lost
        // further down is lost because of the list.
        QVERIFY(placeOf(viewport).contains(placeOf(field)));
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_COMPARE(prompt->detailsButton()->text(), QStringLiteral("Hide Details"));
        QVERIFY(testing::runQueuedWork());
        // Waits for both conditions together, the field whole within the view and free of the
        // cards. The page may need a moment to scroll after the card has taken its new height.
        QTRY_VERIFY2(placeOf(viewport).contains(placeOf(field)) && !cards().intersects(placeOf(field)),
                     qPrintable(QStringLiteral("the field at %1..%2, the view's foot at %3, the cards from %4")
                                    .arg(placeOf(field).top())
                                    .arg(placeOf(field).bottom())
                                    .arg(placeOf(viewport).bottom())
                                    .arg(cards().boundingRect().top())));
    }

    // A Discard from the card after a save whose answer never came checks
    // what is stored first; a save that takes the changes as that check
    // ends refuses the discard, and the card tells it as a section's
    // Discard does, the edits kept. Once that save is over, Discard goes.
    void aRefusedDiscardFromTheCardIsTold()
    {
        // Another save is slipped in at the one moment when it matters, between the end of the
        // read-back and the discard itself. The card then has to tell the refusal and keep the
        // edits, and a second attempt without a rival has to succeed.
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = values.changeTracker;
        const auto story = std::make_shared<FailingNamedFakeEntity>(QStringLiteral("Story"));
        story->thrown = std::make_exception_ptr(AscError(AscError::Kind::Timeout, QString()));
        QVERIFY(tracker->registerEntity(story));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        kit::TrackedEditableFieldRow::Options options;
        options.label = story->entityName();
        auto *row = new kit::TrackedEditableFieldRow(story->name, options);
        column->addWidget(row);
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        // After a timeout it is unknown whether the changes were stored. This state is what makes
        // Discard check the stored values before it throws the edits away.
        QVERIFY(kit::outcomeUnknown(*tracker));
        // Another save takes the tracker the moment the check lets it go.
        std::unique_ptr<vantro::UnifiedChangeTracker::Submission> elsewhere;
        // Set while the read-back runs. It makes the handler below wait for the end of that check
        // and not act on an earlier moment when the tracker was idle.
        bool checked = false;
        // Called at changes of the tracker's submitting state. During the read-back it only notes
        // that; at the next call with the tracker free it begins a submission of its own. Testing
        // elsewhere as well keeps it from taking the tracker twice.
        const QMetaObject::Connection taking =
            connect(tracker.get(), &vantro::UnifiedChangeTracker::submittingChanged, this, [&] {
                if (kit::isReadingBack(*tracker))
                    checked = true;
                else if (checked && !elsewhere && !tracker->isSubmitting())
                    elsewhere = tracker->beginSubmission();
            });
        // The handler refers to local variables, so it must be gone before they are, also when a
        // failed check leaves the test early. Disconnecting a second time, after the explicit call
        // below, does no harm.
        const auto untake = qScopeGuard([taking] { disconnect(taking); });
        // Presses Discard and then the button of the question that follows. Used twice, for the
        // attempt that is refused and for the one that goes through.
        const auto confirmDiscard = [&] {
            QTRY_VERIFY(prompt->discardButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
            QPushButton *confirm = nullptr;
            // The button belongs to a dialog that may take a moment to appear, so it is looked for
            // again and again. The extra parentheses mark the assignment in the condition as
            // intended.
            QTRY_VERIFY((confirm = frame.window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
            QVERIFY(testing::clickWhenReachable(confirm));
        };
        confirmDiscard();
        QMessageBox *alert = nullptr;
        QTRY_VERIFY((alert = frame.window()->findChild<QMessageBox *>(QStringLiteral("discardErrorAlert"))));
        QTRY_VERIFY(alert->isVisible());
        QCOMPARE(alert->windowTitle(), QStringLiteral("Could Not Discard"));
        QCOMPARE(alert->text(), QStringLiteral("Not discarded"));
        // In the words a section's own Discard uses.
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("Another save runs; your changes can be discarded once it ends."));
        // The refusal must not cost the user anything: the edit is still pending while the message
        // is shown.
        QVERIFY(story->name.hasChanged());
        QVERIFY(testing::clickWhenReachable(alert->button(QMessageBox::Ok)));
        QTRY_VERIFY(!frame.window()->findChild<QMessageBox *>(QStringLiteral("discardErrorAlert")));
        // Disconnected before the submission is let go. reset empties the pointer before it
        // destroys the object, so a handler still connected could see the tracker free and no
        // submission held, and take it again.
        disconnect(taking);
        elsewhere.reset();
        // The end of the rival save alone does not carry out the refused discard afterwards; the
        // edits go only when the user asks again.
        QVERIFY(story->name.hasChanged());
        confirmDiscard();
        QTRY_VERIFY(!story->name.hasChanged());
    }

    // After a failed save the card says what is known in its headline and
    // why, and keeps saying it as rules break since: each rule, or how many,
    // is told on a line under the reason, never in its place. The band kept
    // for it at the page's foot does not grow as a second rule breaks. With
    // Save off, what stops the save now heads the card, and no advice of the
    // failure asks for a save, whichever it is, in the line or its tooltip.
    void aFailureStaysToldAsRulesBreakSince_data()
    {
        // The kind is passed as a plain number and cast back in the test, so the enum needs no
        // meta type. The advice is the last sentence of the failure, which has to disappear once a
        // rule keeps Save off.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("advice");
        QTest::newRow("not reached") << int(AscError::Kind::Transport) << QStringLiteral("Try saving again.");
        QTest::newRow("no answer") << int(AscError::Kind::Timeout) << QStringLiteral("Save again to send them.");
    }
    // Fails a save in two sections, then empties the two fields in turn. The card's text is
    // compared after each rule that breaks, along with the room the page keeps for the card, which
    // may not grow from the first to the second.
    void aFailureStaysToldAsRulesBreakSince()
    {
        QFETCH(int, kind);
        QFETCH(QString, advice);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = values.changeTracker;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<kit::TrackedEditableFieldRow *> rows;
        QList<std::shared_ptr<FailingNamedFakeEntity>> sections;
        for (const QString &name : {QStringLiteral("Names"), QStringLiteral("Texts")}) {
            const auto section = std::make_shared<FailingNamedFakeEntity>(name);
            section->thrown =
                std::make_exception_ptr(AscError(AscError::Kind(kind), QStringLiteral("Connection refused")));
            QVERIFY(values.changeTracker->registerEntity(section));
            kit::TrackedEditableFieldRow::Options options;
            options.label = name;
            rows.append(new kit::TrackedEditableFieldRow(section->name, options));
            column->addWidget(rows.constLast());
            sections.append(section);
        }
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // A still caret, so the frame comes to rest between the looks below.
        const int flash = QApplication::cursorFlashTime();
        // The caret's blinking is set for the whole application, so the old value is put back by
        // the guard below, also when a check ends the test early.
        QApplication::setCursorFlashTime(0);
        const auto flashBack = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        VantroSavePrompt *prompt = frame.savePrompt();
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        }
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(prompt->isErrorRowShown() && prompt->isVisible() && !prompt->graphicsEffect());
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        // Both labels are needed: the headline says what the state is, the reason why. They change
        // separately as the rules break.
        QVERIFY(headline && reason);
        const QString failedHeadline = headline->text();
        // Skips the headline and the two characters after it. For "Save failed" that is 11 + 2 =
        // 13, so the text starts with the first word of the reason.
        const QString failure = prompt->errorText().mid(failedHeadline.size() + 2);
        QVERIFY(!failedHeadline.isEmpty() && !failure.isEmpty());
        const auto placeOf = [&frame](const QWidget *part) {
            return QRect(part->mapTo(&frame, QPoint()), part->size());
        };
        // The room between the page's foot and the card, once both have
        // taken the heights the card asks for.
        const auto band = [&] { return placeOf(prompt).top() - placeOf(frame.page()->viewport()).bottom() - 1; };
        // Each field emptied in turn: one item at fault, then two.
        const auto empty = [&](kit::TrackedEditableFieldRow *row) {
            // Empties a field by keyboard, which breaks its rule that a value is required. Each
            // call adds one item at fault to those the tracker reports.
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(row->inputWidget(), Qt::Key_Delete);
        };
        // Save off for a rule broken since: that heads the card, why comes
        // first where the capped line is read, and the failure follows as
        // what it was, without its advice to save again.
        QVERIFY2(failure.endsWith(u' ' + advice), qPrintable(failure));
        // The expected headline while a rule stands in the way of saving; it takes the place of
        // the failure's own headline, which moves down to the line below.
        const QString ruled = QStringLiteral("Fix before saving");
        // The failure as it is to be told from now on: its headline, a colon and its reason
        // without the closing advice. One more than the advice's length is cut, for the blank in
        // front of it.
        const QString was = failedHeadline + QStringLiteral(": ") + failure.chopped(advice.size() + 1);
        // Searches the full text, the visible line and its tooltip for advice to save again, in
        // either wording and whatever the case. With Save disabled such advice could not be
        // followed.
        const auto asksNoSave = [&] {
            for (const QString &said : {prompt->errorText(), reason->text(), reason->toolTip()})
                if (said.contains(QStringLiteral("save again"), Qt::CaseInsensitive) ||
                    said.contains(QStringLiteral("saving again"), Qt::CaseInsensitive))
                    return false;
            return true;
        };
        empty(rows.at(0));
        QTRY_COMPARE(tracker->validationErrors().size(), 1);
        // The rule comes first and the failure after a line break. With one rule broken its own
        // words are used; with two, further down, the number of items stands in their place.
        QTRY_COMPARE(prompt->errorText(),
                     ruled + QStringLiteral(": ") + tracker->validationErrors().first() + u'\n' + was);
        QCOMPARE(headline->text(), ruled);
        QVERIFY(reason->text().startsWith(tracker->validationErrors().first()));
        QTRY_VERIFY(reason->isVisible());
        QVERIFY2(!prompt->isErrorCut(), qPrintable(reason->text()));
        QVERIFY2(asksNoSave(), qPrintable(prompt->errorText()));
        const auto rest = testing::waitUntilIdle(&frame);
        QVERIFY2(rest.idle, qPrintable(rest.report));
        // Rows between the page's foot and the card. With the view ending on row 549 and the card
        // starting at 560, the result is 560 - 549 - 1 = 10. Taken after the frame came to rest,
        // as the page and the card change height separately.
        const int withReason = band();
        empty(rows.at(1));
        // Now that two rules are broken, the line gives their number instead of their texts. It
        // thereby stays as short as before and the failure still has room under it.
        QTRY_COMPARE(prompt->errorText(),
                     ruled + QStringLiteral(": 2 items need fixing before saving\n") + was);
        QCOMPARE(headline->text(), ruled);
        QVERIFY(reason->isVisible());
        QVERIFY2(!prompt->isErrorCut(), qPrintable(reason->text()));
        QVERIFY2(asksNoSave(), qPrintable(prompt->errorText()));
        const auto restAlone = testing::waitUntilIdle(&frame);
        QVERIFY2(restAlone.idle, qPrintable(restAlone.report));
        // The band may shrink but not grow, so the page is not pushed up further because the user
        // emptied another field.
        QVERIFY2(band() <= withReason,
                 qPrintable(QStringLiteral("%1 px between the page and the card with two rules, %2 with one")
                                .arg(band())
                                .arg(withReason)));
        QVERIFY(placeOf(frame.page()->viewport()).bottom() < placeOf(prompt).top());
    }

    // The prompt's Save sends two sections and the user stops one of them in
    // a question of its own: what the other stored is told as saved, the
    // stop as no failure, and what was stopped stays to be saved. Typed on
    // in a section the line names, the line still says only what is true.
    void aSaveStoppedInOneSectionSaysWhatWasSaved_data()
    {
        QTest::addColumn<bool>("namesStopped");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("logged");
        // The section typed in once the save ended, and the line then.
        QTest::addColumn<int>("typedAfter");
        QTest::addColumn<QString>("lineAfter");
        // The saved section answers late, and is typed on while it is sent.
        QTest::addColumn<bool>("lateTypedOn");
        // The sentence for a mixed result names both sections and what became of them, and tells
        // the stop as the user's choice.
        const QString partly = QStringLiteral("Your changes to Names are saved; those to Texts are not, as you chose.");
        const QString partlyLogged = QStringLiteral("Save ended by the user's choice: ") + partly;
        // Beside the buttons of the card at this size the whole sentence
        // takes its two rows.
        const QString both = QStringLiteral("You have unsaved changes to Names and Texts.");
        QTest::newRow("one of two stopped") << false << partly << partlyLogged << -1 << partly << false;
        QTest::newRow("both stopped") << true << both
                                      << QStringLiteral("Save ended by the user's choice; nothing was stored") << -1
                                      << both << false;
        // The numbers -1, 0 and 1 stand for typing nowhere, in Names and in Texts, as an index
        // into the rows. After typing in Names the line may no longer call it saved, so it goes
        // back to the general sentence; after typing in Texts it stays true and is kept.
        QTest::newRow("the saved section edited again") << false << partly << partlyLogged << 0 << both << false;
        QTest::newRow("the stopped section edited on") << false << partly << partlyLogged << 1 << partly << false;
        const QString lateTypedOn = partly + QStringLiteral(" What you changed in Names after pressing Save is not "
                                                            "saved yet.");
        QTest::newRow("the saved section answered late, typed on meanwhile")
            << false << lateTypedOn << QStringLiteral("Save ended by the user's choice: ") + lateTypedOn << -1
            << lateTypedOn << true;
    }
    // Two sections are saved together; one or both end by the user's own choice. The card's line,
    // the unsaved state of the sections and the log are compared, and for some rows one of the
    // fields is then typed in again.
    void aSaveStoppedInOneSectionSaysWhatWasSaved()
    {
        QFETCH(bool, namesStopped);
        QFETCH(QString, line);
        QFETCH(QString, logged);
        QFETCH(int, typedAfter);
        QFETCH(QString, lineAfter);
        QFETCH(bool, lateTypedOn);
        // Made before the frame so that it takes in the prompt's messages from the start. The log
        // must tell a stop by the user apart from a failure.
        LogCapture log(QStringLiteral("Vantro.SavePrompt"));
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        // Held through the common base, so the rest of the test treats both kinds alike. The late
        // kind ends in a timeout and is confirmed by reading back, the plain one behaves as the
        // shared fake does.
        const std::shared_ptr<NamedFakeEntity> names =
            lateTypedOn ? std::make_shared<LateNamedFakeEntity>(QStringLiteral("Names"))
                        : std::make_shared<NamedFakeEntity>(QStringLiteral("Names"));
        // Only the late case needs to be held, as it is the only one in which something is typed
        // while the save is out.
        names->gated = lateTypedOn;
        const auto texts = std::make_shared<NamedFakeEntity>(QStringLiteral("Texts"));
        names->endedByChoice = namesStopped;
        texts->endedByChoice = true;
        QList<kit::TrackedEditableFieldRow *> rows;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        for (const auto &entity : {names, texts}) {
            QVERIFY(values.changeTracker->registerEntity(entity));
            kit::TrackedEditableFieldRow::Options options;
            options.label = entity->entityName();
            rows.append(new kit::TrackedEditableFieldRow(entity->name, options));
            column->addWidget(rows.last());
        }
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // A still caret, so the frame comes to rest between the looks below.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto flashBack = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        VantroSavePrompt *prompt = frame.savePrompt();
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        }
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        if (lateTypedOn) {
            // Typed on while the save is out, then the answer never comes.
            QTRY_COMPARE(names->saveCalls, 1);
            QVERIFY(testing::clickWhenReachable(rows.first()->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), rows.first()->inputWidget());
            QTest::keyClick(rows.first()->inputWidget(), Qt::Key_End);
            QTest::keyClicks(rows.first()->inputWidget(), QStringLiteral("s"));
            // Makes sure the extra letter is in the field before the save is let go. The value
            // sent was "Older", so "Olders" leaves one change that the confirmed save does not
            // cover.
            QTRY_COMPARE(names->name.wrappedValue(), QStringLiteral("Olders"));
            emit names->release();
        }
        QTRY_COMPARE(finished.size(), 1);
        // The signal reports no full success even where one of the two sections was stored,
        // because something is still unsaved.
        QCOMPARE(finished.first().first().toBool(), false);
        // Names is left unsaved in two cases: when it was itself stopped, and when it was typed in
        // while its save was out.
        QCOMPARE(names->hasUnsavedChanges(), namesStopped || lateTypedOn);
        QVERIFY(texts->hasUnsavedChanges());
        QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        QCOMPARE(prompt->messageText(), line);
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY2(log.contains(logged), qPrintable(log.messages().join(u'\n')));
        QVERIFY(!log.messages().join(u'\n').contains(QStringLiteral("Failed to save")));
        // For these rows the check ends here; the rest concerns what the line says once the user
        // types on.
        if (typedAfter < 0)
            return;
        QLineEdit *input = qobject_cast<QLineEdit *>(rows.at(typedAfter)->inputWidget());
        QVERIFY(input);
        QVERIFY(testing::clickWhenReachable(input));
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClicks(input, QStringLiteral("s"));
        // The typing is awaited before the line is read. In the row for Texts the line is not to
        // change, so without this the comparison could pass before the key had any effect.
        QTRY_VERIFY(input->text().endsWith(QStringLiteral("ers")));
        QTRY_COMPARE(prompt->messageText(), lineAfter);
        QVERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
    }

    // The card's line of unsaved changes is worded for the room the card
    // stands in, not for the width the card had before: after a save the
    // user stopped, when the card was only as wide as its "Saving…", and
    // after a narrow window that got it in fewer words, widened again.
    void theCardLineTakesBackItsWholeSentenceWhenWidened()
    {
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto names = std::make_shared<NamedFakeEntity>(QStringLiteral("Names and Subtitles"));
        // The save ends by the user's choice, so the changes stay and the card has to word its
        // line again after it was narrow for the time of saving.
        names->endedByChoice = true;
        QVERIFY(values.changeTracker->registerEntity(names));
        kit::TrackedEditableFieldRow::Options options;
        options.label = names->entityName();
        auto *row = new kit::TrackedEditableFieldRow(names->name, options);
        auto *content = new QWidget;
        (new QVBoxLayout(content))->addWidget(row);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        const int wide = 900;
        frame.resize(wide, 600);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        const QString whole = QStringLiteral("You have unsaved changes to Names and Subtitles.");
        QTRY_VERIFY(prompt->isVisible());
        // The full sentence at this width is the reference for the two later comparisons.
        QTRY_COMPARE(prompt->messageText(), whole);
        QTRY_VERIFY(prompt->saveButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(names->hasUnsavedChanges());
        // Back to the full sentence although the card has just been narrower. Had the wording been
        // chosen for the card's momentary width, the short form would be here.
        QTRY_COMPARE(prompt->messageText(), whole);
        // At 500 wide the sentence loses its opening words but still names the section. Widening
        // again has to bring the whole one back, so the choice is made anew and not kept from the
        // narrow state.
        frame.resize(500, 600);
        QTRY_COMPARE(prompt->messageText(), QStringLiteral("Unsaved changes to Names and Subtitles."));
        frame.resize(wide, 600);
        QTRY_COMPARE(prompt->messageText(), whole);
        QVERIFY(prompt->isVisible());
    }

    // Two sections unsaved, in a window of the size testers use and a narrow
    // one: the card's line is read whole where it stands, worded for its
    // room, never cut with the whole only in its tooltip.
    void theCardLineOfTwoSectionsIsReadWhole_data()
    {
        // Two sizes that differ in width only, so the wording is what has to adapt.
        QTest::addColumn<QSize>("size");
        QTest::newRow("900 by 600") << QSize(900, 600);
        QTest::newRow("narrow") << QSize(520, 600);
    }
    void theCardLineOfTwoSectionsIsReadWhole()
    {
        QFETCH(QSize, size);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<kit::TrackedEditableFieldRow *> rows;
        QList<std::shared_ptr<NamedFakeEntity>> sections;
        for (const QString &name : {QStringLiteral("Version & Release"), QStringLiteral("Privacy & Compliance")}) {
            const auto section = std::make_shared<NamedFakeEntity>(name);
            QVERIFY(values.changeTracker->registerEntity(section));
            kit::TrackedEditableFieldRow::Options options;
            options.label = name;
            rows.append(new kit::TrackedEditableFieldRow(section->name, options));
            column->addWidget(rows.constLast());
            sections.append(section);
        }
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        const int flash = QApplication::cursorFlashTime();
        // With the caret not blinking the frame can come to rest, which waitUntilIdle below
        // depends on. The guard restores the application's setting.
        QApplication::setCursorFlashTime(0);
        const auto flashBack = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        VantroSavePrompt *prompt = frame.savePrompt();
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        }
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        const auto rest = testing::waitUntilIdle(&frame);
        QVERIFY2(rest.idle, qPrintable(rest.report));
        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(line);
        QVERIFY2(!prompt->isMessageCut(), qPrintable(line->text()));
        // Either wording will do here, the names or their number; what counts is that the line
        // shown is complete. Which one belongs to which size is the matter of the next test.
        QVERIFY2(line->text().contains(QStringLiteral("Privacy & Compliance")) ||
                     line->text().contains(QStringLiteral("2 sections")),
                 qPrintable(line->text()));
    }

    // Two sections in a card too narrow to name them: the pending line and
    // the saving line follow one rule, the names while they are read whole,
    // else a count; the line's tooltip names them always, and the list
    // Details opens names each section beside its rule.
    void theCardNamesTheSectionsItCounts_data()
    {
        // The second column says whether the line is to give a number instead of names. At 900
        // wide this depends on the height: names at 720, a number at 600.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("counted");
        QTest::newRow("900 by 720") << QSize(900, 720) << false;
        QTest::newRow("900 by 600") << QSize(900, 600) << true;
        QTest::newRow("narrow") << QSize(440, 600) << true;
    }
    void theCardNamesTheSectionsItCounts()
    {
        QFETCH(QSize, size);
        QFETCH(bool, counted);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<kit::TrackedEditableFieldRow *> rows;
        QList<std::shared_ptr<NamedFakeEntity>> sections;
        const QStringList names{QStringLiteral("Version & Release"), QStringLiteral("Privacy & Compliance")};
        for (const QString &name : names) {
            const auto section = std::make_shared<NamedFakeEntity>(name);
            // Both saves are held, so that the saving line stays up long enough to be read,
            // measured and hovered.
            section->gated = true;
            QVERIFY(values.changeTracker->registerEntity(section));
            kit::TrackedEditableFieldRow::Options options;
            options.label = name + QStringLiteral(" Name");
            rows.append(new kit::TrackedEditableFieldRow(section->name, options));
            column->addWidget(rows.constLast());
            sections.append(section);
        }
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        }
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(line);
        // The two names as the card joins them. Looking for this whole phrase makes sure that both
        // are there, in order, and not just one of them.
        const QString both = names.join(QStringLiteral(" and "));
        const auto namesBoth = [&](const QString &text) { return text.contains(both); };
        QTRY_VERIFY2(!prompt->isMessageCut(), qPrintable(line->text()));
        // The number has to appear exactly where the table says so, in both directions: a counted
        // line where the names would fit is as wrong as the reverse.
        QCOMPARE(line->text().contains(QStringLiteral("2 sections")), counted);
        QVERIFY2(counted || namesBoth(line->text()), qPrintable(line->text()));
        // The names show where the pointer rests on the line, whatever its
        // wording; on a part of the card with no tooltip of its own, none.
        const auto tipAt = [prompt](QPoint at) {
            // Gone first: a tooltip told to hide lingers a moment.
            QToolTip::hideText();
            // An old tooltip still on screen could be mistaken for a new one. If it does not go, a
            // text is returned that names neither section and is not empty, so both kinds of check
            // on the result fail.
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(a tooltip stays)");
            // The event goes to the innermost widget at the point, or to the prompt itself where
            // there is none, as it would from the system. It is sent directly, so there is no
            // hovering delay to wait for.
            QWidget *under = prompt->childAt(at) ? prompt->childAt(at) : prompt;
            QHelpEvent help(QEvent::ToolTip, under->mapFrom(prompt, at), prompt->mapToGlobal(at));
            QApplication::sendEvent(under, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QPoint onLine = line->mapTo(prompt, line->rect().center());
        // A spot in the card's left margin, 4 to the left of where its contents begin, at half
        // height. The check after it confirms that no child lies there, so a tooltip seen at that
        // point would come from the card itself.
        const QPoint onPanel(prompt->layout()->contentsMargins().left() - 4, prompt->height() / 2);
        QVERIFY(!prompt->childAt(onPanel));
        QVERIFY2(namesBoth(tipAt(onLine)), qPrintable(tipAt(onLine)));
        QVERIFY2(tipAt(onPanel).isEmpty(), qPrintable(tipAt(onPanel)));

        // Every paint of the saving line is of words read whole: it is worded
        // for its room before it is first painted, not after.
        QStringList paintedCut;
        // Counts the paints of the line during the save. It is checked to be more than zero below,
        // as an empty list of cut lines would also result from a line that was not painted at all.
        int paintedSaving = 0;
        const PaintWatch watch(line, [&] {
            // Paints of the pending line, before Save is pressed, are left out; its wording has
            // been checked already.
            if (!prompt->isSubmitting())
                return;
            ++paintedSaving;
            // Asked in the moment of painting, so a line that is cut for one frame and corrected
            // in the next is caught. The text and width are kept for the message.
            if (prompt->isMessageCut())
                paintedCut.append(QStringLiteral("%1 (%2 px)").arg(line->text()).arg(line->width()));
        });
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(prompt->isSubmitting());
        QTRY_VERIFY2(line->text().startsWith(QStringLiteral("Saving ")), qPrintable(line->text()));
        QTRY_VERIFY2(!prompt->isMessageCut(), qPrintable(line->text()));
        QTRY_VERIFY(paintedSaving > 0);
        QVERIFY2(paintedCut.isEmpty(), qPrintable(paintedCut.join(QStringLiteral(" | "))));
        // Its shorter wording names them while they fit: the saving line
        // is shorter than the pending one.
        if (size.width() < 500)
            QCOMPARE(line->text(), QStringLiteral("Saving changes to 2 sections\u2026"));
        else if (!counted)
            QCOMPARE(line->text(), QStringLiteral("Saving changes to %1\u2026").arg(both));
        else
            QVERIFY2(namesBoth(line->text()) || line->text() == QStringLiteral("Saving changes to 2 sections\u2026"),
                     qPrintable(line->text()));
        // The tooltip is tried again during the save, since the line has a different text now and
        // may give just the number.
        QVERIFY2(namesBoth(tipAt(line->mapTo(prompt, line->rect().center()))), qPrintable(line->toolTip()));
        QVERIFY2(tipAt(onPanel).isEmpty(), qPrintable(tipAt(onPanel)));
        // Both sections were held, so both need their signal for the save as a whole to end.
        for (const auto &section : std::as_const(sections))
            emit section->release();
        QTRY_VERIFY(!prompt->isSubmitting());

        // Both typed in again, one of them emptied: Details names the
        // section of the rule it lists.
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("s"));
        }
        // Only the second field is emptied, so a single rule is broken while both sections have
        // changes. The list must then have one line, and it has to name the second section.
        QTest::keyClick(rows.at(1)->inputWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(rows.at(1)->inputWidget(), Qt::Key_Delete);
        // Save being disabled is the sign that the broken rule has reached the card.
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && !prompt->saveButton()->isEnabled());
        QTRY_VERIFY(prompt->detailsButton() && prompt->detailsButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_VERIFY(prompt->isBlockerListShown());
        QTRY_COMPARE(prompt->blockerLines().size(), 1);
        // The line in the list is rich text, in which a name like "Privacy & Compliance" may be
        // written with an entity and have markup around it. A text document turns it into the
        // plain words the user reads.
        QTextDocument listed;
        listed.setHtml(prompt->blockerLines().first()->text());
        QVERIFY2(listed.toPlainText().startsWith(names.at(1) + QStringLiteral(": ")),
                 qPrintable(listed.toPlainText()));
    }

    // A failure told on the card's issue line reads whole there at the
    // sizes testers use: in fewer words where the whole would be cut (the
    // sections that failed named, or counted), the whole in its tooltip and
    // in Details, which opens it where it stands.
    void aCollapsedFailureLineIsReadWhole_data()
    {
        // Three sizes with one or two sections and two kinds of failure give twelve rows. The kind
        // travels as a number and is cast back in the test.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("kind");
        for (const QSize size : {QSize(900, 600), QSize(720, 450), QSize(900, 720)}) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::addRow("one not reached, %s", qPrintable(at)) << size << 1 << int(AscError::Kind::Transport);
            QTest::addRow("one no answer, %s", qPrintable(at)) << size << 1 << int(AscError::Kind::Timeout);
            QTest::addRow("two not reached, %s", qPrintable(at)) << size << 2 << int(AscError::Kind::Transport);
            QTest::addRow("two no answer, %s", qPrintable(at)) << size << 2 << int(AscError::Kind::Timeout);
        }
    }
    // Saves the given number of failing sections and checks that the line shown is complete. Where
    // it is a shortened one, the full text must be in the tooltip and appear in place when Details
    // is opened, and closing has to restore the card as it was.
    void aCollapsedFailureLineIsReadWhole()
    {
        QFETCH(QSize, size);
        QFETCH(int, sections);
        QFETCH(int, kind);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<kit::TrackedEditableFieldRow *> rows;
        // mid takes the first one or two names, so the rows with one section use "Version &
        // Release" alone.
        const QStringList names =
            QStringList{QStringLiteral("Version & Release"), QStringLiteral("Privacy & Compliance")}.mid(0, sections);
        QList<std::shared_ptr<FailingNamedFakeEntity>> failing;
        for (const QString &name : names) {
            const auto section = std::make_shared<FailingNamedFakeEntity>(name);
            section->thrown =
                std::make_exception_ptr(AscError(AscError::Kind(kind), QStringLiteral("Connection refused")));
            QVERIFY(values.changeTracker->registerEntity(section));
            kit::TrackedEditableFieldRow::Options options;
            options.label = name;
            rows.append(new kit::TrackedEditableFieldRow(section->name, options));
            column->addWidget(rows.constLast());
            failing.append(section);
        }
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(size);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto flashBack = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(rows.first()->inputWidget()));
        for (kit::TrackedEditableFieldRow *row : std::as_const(rows)) {
            // The next row by Tab: in a short window the card may stand over it.
            for (int tab = 0; tab < 6 && QApplication::focusWidget() != row->inputWidget(); ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The loop above stops as soon as the wanted field has the focus. For the first row it
            // does not press Tab at all, since the click has put the focus there; the limit of six
            // keeps a broken tab order from looping for ever.
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        }
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(prompt->isErrorRowShown() && prompt->isVisible() && !prompt->graphicsEffect());
        const auto rest = testing::waitUntilIdle(&frame);
        QVERIFY2(rest.idle, qPrintable(rest.report));
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        QVERIFY(headline && reason);
        // The full reason, cut out of the error text behind the headline, colon and blank. It is
        // the same whether the line shows it whole or in fewer words.
        const QString whole = prompt->errorText().mid(headline->text().size() + 2);
        QVERIFY2(!prompt->isErrorCut(), qPrintable(reason->text()));
        // With two sections the line either names both or gives their number; one name alone would
        // leave the other failure untold.
        if (sections > 1)
            QVERIFY2((reason->text().contains(names.at(0)) && reason->text().contains(names.at(1))) ||
                         reason->text().contains(QStringLiteral("2 sections")),
                     qPrintable(reason->text()));
        // Where the whole reason fits, there is nothing shortened to open, and the rest of the
        // test does not apply.
        if (reason->text() == whole)
            return;
        QCOMPARE(reason->toolTip(), whole);
        QPushButton *details = prompt->detailsButton();
        QVERIFY(details && details->isVisible());
        // Taken while the list is closed, to see at the end that closing brings back the same
        // height.
        const int cardHeight = prompt->height();
        QVERIFY(testing::clickWhenReachable(details));
        QTRY_COMPARE(reason->text(), whole);
        QTRY_COMPARE(details->text(), QStringLiteral("Hide Details"));
        QVERIFY(testing::clickWhenReachable(details));
        QTRY_COMPARE(details->text(), QStringLiteral("Details"));
        // The short wording has to return once Details is closed, and again without being cut.
        QTRY_VERIFY2(reason->text() != whole && !prompt->isErrorCut(), qPrintable(reason->text()));
        const auto closed = testing::waitUntilIdle(&frame);
        QVERIFY2(closed.idle, qPrintable(closed.report));
        QCOMPARE(prompt->height(), cardHeight);
    }

    // The card's line that says which rule keeps Save off leads to its
    // field as the section bar's line and the list's lines do: by a click,
    // or by the keys (Tab to it, then Enter), before a save and after one
    // that failed.
    void theCardsRuleLineLeadsToItsField_data()
    {
        // Two yes or no choices give four rows: with or without a failed save before, and by
        // pointer or by keys.
        QTest::addColumn<bool>("failedFirst");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("before a save, click") << false << false;
        QTest::newRow("before a save, keys") << false << true;
        QTest::newRow("after a failed save, click") << true << false;
        QTest::newRow("after a failed save, keys") << true << true;
    }
    // Empties the field so that its rule keeps Save off, moves the focus elsewhere, and then uses
    // the card's line to get back to the field.
    void theCardsRuleLineLeadsToItsField()
    {
        QFETCH(bool, failedFirst);
        QFETCH(bool, byKeys);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = values.changeTracker;
        const auto story = std::make_shared<FailingNamedFakeEntity>(QStringLiteral("Story"));
        story->thrown =
            std::make_exception_ptr(AscError(AscError::Kind::Transport, QStringLiteral("Connection refused")));
        QVERIFY(values.changeTracker->registerEntity(story));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        kit::TrackedEditableFieldRow::Options options;
        options.label = QStringLiteral("Story Title");
        auto *row = new kit::TrackedEditableFieldRow(story->name, options);
        column->addWidget(row);
        // A second input with nothing tracked in it. It gives the focus a place away from the
        // field under test and changes nothing in the card.
        auto *elsewhere = new QLineEdit;
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        column->addWidget(elsewhere);
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        // Puts the card into the state after a failure first, in which the line carries the rule
        // and the earlier failure together. It has to lead to the field there as well.
        if (failedFirst) {
            QTest::keyClick(row->inputWidget(), Qt::Key_End);
            QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
            QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
            QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE(finished.size(), 1);
            QTRY_VERIFY(prompt->isErrorRowShown());
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        }
        QTest::keyClick(row->inputWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(row->inputWidget(), Qt::Key_Delete);
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && !prompt->saveButton()->isEnabled());
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        QVERIFY(reason);
        QTRY_VERIFY(reason->isVisible());
        QVERIFY2(reason->text().startsWith(tracker->validationErrors().value(0)),
                 qPrintable(reason->text()));
        // Without this the focus could still be in the field from the typing, and the final check
        // would hold without the line having done anything.
        QVERIFY(testing::clickWhenReachable(elsewhere));
        QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
        if (byKeys) {
            // Tab is pressed until the line has the focus, at most twelve times. That it can be
            // reached this way is part of what is checked, so the focus is not set directly.
            for (int tab = 0; tab < 12 && QApplication::focusWidget() != reason; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), reason);
            QTest::keyClick(reason, Qt::Key_Return);
        } else {
            QVERIFY(testing::clickWhenReachable(reason));
        }
        // Both ways end in the same place: the input whose rule the line tells, ready to be typed
        // in.
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
    }

    // Tab crosses the card as it is read: the issue row above the buttons
    // (the rule's line, the list Details opens, Details) before Discard and
    // Save; a line that is hidden, or leads nowhere, is no stop.
    void tabCrossesTheCardAsItIsRead_data()
    {
        QTest::addColumn<bool>("failedFirst");
        QTest::addColumn<bool>("ruleBroken");
        QTest::addColumn<bool>("listOpen");
        QTest::addColumn<QStringList>("stops");
        const QString reason = QStringLiteral("savePromptError");
        const QString details = QStringLiteral("Details");
        const QString discard = QStringLiteral("savePromptDiscard");
        const QString save = QStringLiteral("savePromptSave");
        // Save is not among the stops where a rule is broken, because it is disabled then. Without
        // a broken rule the reason's line is no stop, even after a failed save, when Details still
        // is one.
        QTest::newRow("rule broken") << false << true << false << QStringList{reason, details, discard};
        QTest::newRow("rule broken, list open")
            << false << true << true << QStringList{QStringLiteral("list line"), QStringLiteral("Hide Details"), discard};
        QTest::newRow("rule broken after a failed save")
            << true << true << false << QStringList{reason, details, discard};
        QTest::newRow("nothing broken") << false << false << false << QStringList{discard, save};
        QTest::newRow("nothing broken after a failed save")
            << true << false << false << QStringList{details, discard, save};
    }
    // Brings the card into the state the row describes, starts from an input on the page and
    // presses Tab through the card, noting the name of each stop. The resulting list has to equal
    // the expected one, order included.
    void tabCrossesTheCardAsItIsRead()
    {
        QFETCH(bool, failedFirst);
        QFETCH(bool, ruleBroken);
        QFETCH(bool, listOpen);
        QFETCH(QStringList, stops);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto story = std::make_shared<FailingNamedFakeEntity>(QStringLiteral("Story"));
        story->thrown =
            std::make_exception_ptr(AscError(AscError::Kind::Transport, QStringLiteral("Connection refused")));
        QVERIFY(values.changeTracker->registerEntity(story));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        kit::TrackedEditableFieldRow::Options options;
        options.label = QStringLiteral("Story Title");
        auto *row = new kit::TrackedEditableFieldRow(story->name, options);
        column->addWidget(row);
        auto *elsewhere = new QLineEdit;
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        column->addWidget(elsewhere);
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // A still caret, so the frame comes to rest before the keys go.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto flashBack = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        if (failedFirst) {
            QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
            QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE(finished.size(), 1);
            QTRY_VERIFY(prompt->isErrorRowShown());
            // Back into the field after the click on Save, since the keys that break the rule are
            // sent to it.
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        }
        if (ruleBroken) {
            QTest::keyClick(row->inputWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(row->inputWidget(), Qt::Key_Delete);
            // The two branches wait for opposite states of Save, so the walk starts only after the
            // card has taken notice of the last edit.
            QTRY_VERIFY(!prompt->saveButton()->isEnabled());
        } else {
            QTRY_VERIFY(prompt->saveButton()->isEnabled());
        }
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        if (listOpen) {
            QTRY_VERIFY(prompt->detailsButton() && prompt->detailsButton()->isVisible());
            QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
            QTRY_VERIFY(prompt->isBlockerListShown());
        }
        const auto rest = testing::waitUntilIdle(&frame);
        QVERIFY2(rest.idle, qPrintable(rest.report));
        QVERIFY(testing::clickWhenReachable(elsewhere));
        QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
        // Each stop inside the card, by Tab from the field, until the keys
        // leave it again.
        QStringList seen;
        // Tells the stops on the way to the card from those behind it: outside the card the loop
        // goes on until it has been in, and ends once it has left.
        bool entered = false;
        QWidget *previous = nullptr;
        // The limit ends the walk even if the focus were to stay inside the card and go round in
        // it.
        for (int tab = 0; tab < 16; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            // Takes the focus of the step before and stores the present one in one go, so that a
            // Tab which stays on the same widget can be recognised below.
            QWidget *const before = std::exchange(previous, at);
            // The focus widget can be null, so it is tested before the prompt is asked about it.
            const bool inCard = at && prompt->isAncestorOf(at);
            if (!inCard) {
                if (entered)
                    break;
                continue;
            }
            entered = true;
            // A hidden widget must not take the focus: to someone working by keys it would have
            // vanished.
            QVERIFY2(at->isVisible(), qPrintable(at->objectName()));
            // A line's link may take a Tab of its own after the line, the focus staying on
            // the line: one stop. The next line is a stop of its own.
            if (at == before && !seen.isEmpty() && prompt->blockerLines().contains(at) &&
                seen.constLast() == QStringLiteral("list line"))
                continue;
            // Details is noted by its text, since that tells whether the list is open. The rest go
            // by object name, and a stop without one by its class, so that an unexpected stop can
            // be recognised in the failure message.
            if (auto *button = qobject_cast<QPushButton *>(at); button && at == prompt->detailsButton())
                seen.append(button->text());
            else if (prompt->blockerLines().contains(at))
                seen.append(QStringLiteral("list line"));
            else
                seen.append(at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className())
                                                       : at->objectName());
        }
        QVERIFY2(seen == stops, qPrintable(seen.join(QStringLiteral(", "))));
    }

    // Details opened beside one broken rule: the reason's line says only
    // how many, in the width it was shown at, so neither the card nor
    // Details under the pointer moves.
    void openingDetailsKeepsTheReasonsWidth()
    {
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        // A long section name makes for a long reason, so the line is wide while it names the
        // rule. The short text after opening would then make a card that follows its text shrink
        // visibly.
        const auto section = std::make_shared<NamedFakeEntity>(
            QStringLiteral("Release Schedule, Phased Availability and Earliest Date"));
        QVERIFY(values.changeTracker->registerEntity(section));
        kit::TrackedEditableFieldRow::Options options;
        options.label = QStringLiteral("Name");
        auto *row = new kit::TrackedEditableFieldRow(section->name, options);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(row);
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto flashBack = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        VantroSavePrompt *prompt = frame.savePrompt();
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(row->inputWidget(), Qt::Key_Delete);
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && !prompt->saveButton()->isEnabled());
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        QVERIFY(reason);
        QTRY_VERIFY(reason->isVisible() && prompt->detailsButton() && prompt->detailsButton()->isVisible());
        const auto rest = testing::waitUntilIdle(&frame);
        QVERIFY2(rest.idle, qPrintable(rest.report));
        // The width with the rule's own words in the line, to be kept when the shorter text
        // replaces them.
        const int shownWidth = reason->width();
        const auto placeOf = [&frame](const QWidget *part) {
            return QRect(part->mapTo(&frame, QPoint()), part->size());
        };
        const QRect card = placeOf(prompt);
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_COMPARE(prompt->detailsButton()->text(), QStringLiteral("Hide Details"));
        // With the list open the rule is told there, and the line gives the number, in the
        // singular for one.
        QTRY_COMPARE(reason->text(), QStringLiteral("1 item needs fixing before saving"));
        const auto open = testing::waitUntilIdle(&frame);
        QVERIFY2(open.idle, qPrintable(open.report));
        QCOMPARE(reason->width(), shownWidth);
        // The card's left edge and width are compared, not its height: the opened list has to take
        // room somewhere, but sideways nothing may move.
        QCOMPARE(placeOf(prompt).width(), card.width());
        QCOMPARE(placeOf(prompt).left(), card.left());
    }

    // A save from the card that a section's own save failed in: the
    // section's bar says so too, where the user looks at the section, with
    // what is known of it, until its changes are saved or gone: what is
    // typed after a save that went through, or after a Discard, is pending.
    void aSectionsBarTellsItsFailedSave_data()
    {
        // The kind of failure, the headline it has to give, and what the user does next. The last
        // column is the switch for the branches of the test, so its texts have to match those
        // there.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("headline");
        // What the user does after the failure, before typing on.
        QTest::addColumn<QString>("then");
        // Four continuations for two kinds of failure and one further row give nine in all.
        for (const QString &then : {QStringLiteral("nothing"), QStringLiteral("save again"), QStringLiteral("discard"),
                                    QStringLiteral("break a rule")}) {
            QTest::addRow("not reached, then %s", qPrintable(then))
                << int(AscError::Kind::Transport) << QStringLiteral("Save failed") << then;
            QTest::addRow("no answer, then %s", qPrintable(then))
                << int(AscError::Kind::Timeout) << QStringLiteral("Not known whether saved") << then;
        }
        // The latest save heads: what is still not known of the first is
        // told in Details.
        QTest::addRow("no answer, then not reached")
            << int(AscError::Kind::Timeout) << QStringLiteral("Not known whether saved")
            << QStringLiteral("fail otherwise");
    }
    // A section inside its own container is saved from the card and fails. The bar in the section
    // must take over the card's headline, and then, depending on the row, keep it, give way to a
    // broken rule and come back, change with the next failure, or be gone after a save or discard.
    void aSectionsBarTellsItsFailedSave()
    {
        QFETCH(int, kind);
        QFETCH(QString, headline);
        QFETCH(QString, then);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        const auto story = std::make_shared<FailingNamedFakeEntity>(QStringLiteral("Story"));
        story->thrown = std::make_exception_ptr(AscError(AscError::Kind(kind), QStringLiteral("Connection refused")));
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = values.changeTracker;
        QVERIFY(values.changeTracker->registerEntity(story));
        kit::TrackedEditableFieldRow::Options options;
        options.label = story->entityName();
        auto *row = new kit::TrackedEditableFieldRow(story->name, options);
        // The container gets a plain pointer to the section. The section is declared before the
        // frame that holds the container, so it is destroyed after it and the pointer stays valid.
        auto *section = new kit::TrackedFormContainer(story.get(), kit::TrackedFormContainer::Mode::edit, row);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(section);
        column->addStretch(1);
        values.content = content;
        values.allowSubmission = true;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        VantroSavePrompt *prompt = frame.savePrompt();
        kit::PendingChangesIndicator *bar = section->pendingChanges();
        QVERIFY(bar);
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("er"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && bar->isVisible());
        // The bar's title before a save is tried. At the end of the test the bar has to be back at
        // this title and at the symbol that goes with it.
        QCOMPARE(bar->title(), QStringLiteral("Pending Changes"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QTRY_COMPARE(bar->title(), headline);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->statusSymbol(), QStringLiteral("exclamationmark.triangle.fill"));
        if (then == QStringLiteral("nothing")) {
            // Typed on, the changes still wait for a save that did not go through.
            QTest::keyClicks(row->inputWidget(), QStringLiteral("s"));
            // One more letter does not turn the failed change into a fresh one, since nothing has
            // been saved or discarded since. The title therefore stays with the failure.
            QTRY_COMPARE(bar->title(), headline);
            return;
        }
        if (then == QStringLiteral("break a rule")) {
            // What stops the save now heads the bar and the card: the rule,
            // not the failure before it; mended, the failure heads again.
            // Typed back to no value that was saved: the failure holds on.
            const QString typed = QStringLiteral("Newer");
            QVERIFY(testing::clickWhenReachable(row->inputWidget()));
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keyClick(row->inputWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(row->inputWidget(), Qt::Key_Delete);
            // The bar's own text for what blocks the save shows that the rule has reached it. From
            // then on the title speaks of pending changes again, as the failure is not what holds
            // the save back now.
            QTRY_VERIFY(!bar->saveBlockerText().isEmpty());
            QTRY_COMPARE(bar->title(), QStringLiteral("Pending Changes"));
            QCOMPARE(bar->statusSymbol(), QStringLiteral("clock.fill"));
            auto *cardHeadline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
            QVERIFY(cardHeadline);
            QTRY_COMPARE(cardHeadline->text(), QStringLiteral("Fix before saving"));
            // The failure is pushed down in the card, not forgotten: its headline is still part of
            // the text under the rule.
            QVERIFY2(prompt->errorText().contains(headline + QStringLiteral(": ")), qPrintable(prompt->errorText()));
            QTest::keyClicks(row->inputWidget(), typed);
            // Typing a value mends the rule, and the failure heads both places again. "Newer" is
            // neither the saved text nor the one sent, so the field stays changed and the failure
            // goes on applying to it.
            QTRY_COMPARE(bar->title(), headline);
            QTRY_COMPARE(cardHeadline->text(), headline);
            return;
        }
        if (then == QStringLiteral("fail otherwise")) {
            // The second save fails in another way than the first. The exception is replaced
            // between the two, as the fake reads it when a save begins.
            story->thrown =
                std::make_exception_ptr(AscError(AscError::Kind::Transport, QStringLiteral("Connection refused")));
            QTRY_VERIFY(prompt->saveButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE(finished.size(), 2);
            QTRY_COMPARE(bar->title(), QStringLiteral("Save failed"));
            auto *cardHeadline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
            QVERIFY(cardHeadline);
            QTRY_COMPARE(cardHeadline->text(), QStringLiteral("Save failed"));
            // The second failure says nothing about the first save, whose outcome is still open.
            // The tracker has to keep that apart from the latest headline, and the card's text
            // mentions it.
            QVERIFY(kit::outcomeUnknown(*tracker));
            QVERIFY2(prompt->errorText().contains(
                         QStringLiteral("Whether an earlier save of Story arrived is still not known.")),
                     qPrintable(prompt->errorText()));
            return;
        }
        if (then == QStringLiteral("save again")) {
            // Cleared, so that the repeated save goes through and marks the field as saved.
            story->thrown = nullptr;
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE(finished.size(), 2);
        } else {
            QTRY_VERIFY(prompt->discardButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
            QPushButton *confirm = nullptr;
            QTRY_VERIFY((confirm = frame.window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
            QVERIFY(testing::clickWhenReachable(confirm));
        }
        // Both ways arrive here: nothing changed any more and no save or read-back running. Typing
        // earlier could fall into the discard, which may still be checking what is stored.
        QTRY_VERIFY(!story->name.hasChanged() && !tracker->isSubmitting());
        // New typing is a change of its own, not the one that failed.
        QVERIFY(testing::clickWhenReachable(row->inputWidget()));
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QTest::keyClick(row->inputWidget(), Qt::Key_End);
        QTest::keyClicks(row->inputWidget(), QStringLiteral("s"));
        QTRY_VERIFY(story->name.hasChanged() && bar->isVisible());
        // The earlier failure must not stick to the section. A change typed after everything was
        // saved or discarded starts out as an ordinary pending one.
        QTRY_COMPARE(bar->title(), QStringLiteral("Pending Changes"));
        QCOMPARE(bar->statusSymbol(), QStringLiteral("clock.fill"));
    }

    // Takes its rows from the table near the middle of the class. Builds a frame with the given
    // permission, accessory and version state and checks which of the prompt, the readiness
    // element and its buttons are there.
    void theModuleFrameOffersWhatTheVersionAllows()
    {
        QFETCH(bool, allowSubmission);
        QFETCH(bool, accessory);
        QFETCH(QString, reviewState);
        QFETCH(bool, prompt);
        QFETCH(bool, readiness);
        QFETCH(QString, button);
        GenericModuleView::Values values;
        values.businessTitle = QStringLiteral("App Information");
        values.changeTracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        values.content = new QWidget;
        // The accessory is a plain button, as only its presence matters to the frame here.
        if (accessory)
            values.submissionAccessory = new QPushButton(QStringLiteral("English"));
        // With no state given, the version stays a null pointer, so most rows also show that the
        // frame can do without one.
        if (!reviewState.isEmpty())
            values.version = std::make_shared<AppStore::AppStoreVersion>(
                QStringLiteral("ver-1"), QStringLiteral("1.0"), QStringLiteral("IOS"), std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{},
                AppStore::ReviewSubmissionInfo{QStringLiteral("rs-1"), reviewState, QStringLiteral("IOS"),
                                               QDateTime::currentDateTimeUtc()});
        values.allowSubmission = allowSubmission;
        GenericModuleView frame(std::move(values));
        frame.resize(900, 700);
        frame.show();
        // Compared as presence: the accessors give null for parts the frame did not create, and
        // the table says for which rows that is.
        QCOMPARE(frame.savePrompt() != nullptr, prompt);
        QCOMPARE(frame.readinessElement() != nullptr, readiness);
        if (!readiness) {
            // No card at all: the page keeps no room at its foot for one.
            QVERIFY(testing::runQueuedWork());
            // Room at the foot is kept for a card that floats over the page. Without one it has to
            // be zero, or the end of the page would show an empty strip.
            QCOMPARE(frame.page()->footRoom(), 0);
            return;
        }
        auto *element = qobject_cast<SubmissionReadinessView *>(frame.readinessElement());
        QVERIFY(element);
        const bool cancel = button == QLatin1String("Cancel Review");
        // isVisibleTo asks about the button's own state within the element, whether or not the
        // element is on screen at this moment. The two buttons exclude each other: cancelling is
        // shown for a waiting submission, the other one where a title is expected that is not the
        // cancelling one.
        QCOMPARE(element->cancelButton()->isVisibleTo(element), cancel);
        QCOMPARE(element->floatingButton()->isVisibleTo(element), !button.isEmpty() && !cancel);
        if (cancel)
            QCOMPARE(element->cancelButton()->titleText(), button);
        else if (!button.isEmpty())
            QCOMPARE(element->floatingButton()->titleText(), button);
        // The bar sits in the bottom trailing corner, 16 from both edges.
        QTRY_COMPARE(frame.floatingBar()->geometry().right(), frame.width() - 16 - 1);
        // QRect counts the last row as inside, so the extra 1 is taken off. In a frame 700 high
        // the bar's last row is 700 - 16 - 1 = 683, and in a width of 900 its last column is 883.
        QCOMPARE(frame.floatingBar()->geometry().bottom(), frame.height() - 16 - 1);
        // The function needs no frame and is called on the class. The list is written in brackets,
        // with quotes around the entries and a comma between them; an empty list still gives the
        // brackets.
        QCOMPARE(GenericModuleView::validationErrorsLine({}), QStringLiteral("Show validation errors: []"));
        QCOMPARE(GenericModuleView::validationErrorsLine({QStringLiteral("A: x"), QStringLiteral("B: y")}),
                 QStringLiteral("Show validation errors: [\"A: x\", \"B: y\"]"));
    }
};

// Makes the main function, with an application object for the widgets, and runs the slots of the
// class. The generated moc file is included below because the class with Q_OBJECT is declared in a
// source file and not in a header, so its meta-object code has to be compiled here.
QTEST_MAIN(TstAppInformationViews)
#include "tst_app_information_views.moc"
