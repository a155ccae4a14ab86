#include "ai_enhance_modifier.h"
#include "ai_enhance_presets.h"
#include "ai_enhancement_preview_sheet.h"
#include "ai_enhancement_registry.h"
#include "ai_enhancement_usage_examples.h"
#include "ai_fixture.h"
#include "character_count_view.h"
#include "event_turns.h"
#include "field_frame.h"
#include "frozen_hand_over_clock.h"
#include "local_enhancements.h"
#include "openai_enhancements.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "symbol_view.h"
#include "text_language.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace tessaro;

namespace {

class NameEntity final : public vantro::TrackableEntity {
public:
    vantro::Tracked<QString> name{this, QStringLiteral("_name"), QStringLiteral("Focus Timer Pro Plus for Teams")};
    QString entityId() const override { return QStringLiteral("essentials"); }
    QString entityName() const override { return QStringLiteral("App Essentials"); }
    bool hasUnsavedChanges() const override { return name.hasChanged(); }
    QString changeDescription() const override { return name.changeDescription(); }
    vantro::ValidationResult validationResult() const override { return name.validationResult(); }
};

// A window with one name row in a tracked form, the way an editor shows it.
struct NameForm {
    NameEntity entity;
    QWidget window;
    kit::TrackedEditableFieldRow *row = nullptr;
    QLineEdit *other = nullptr;
    AIEnhanceModifier *menu = nullptr;

    // `scrolled`: the form sits in a scroll area, as every editor's does
    // (a scroll area takes the focus of clicks that land on nothing focusable).
    explicit NameForm(
        const std::function<AIEnhanceModifier *(kit::TrackedEditableFieldRow *, vantro::Tracked<QString> &)> &attach,
        bool scrolled = false, kit::TrackedFieldType type = kit::TrackedFieldType::singleLine())
    {
        auto *fields = new QWidget;
        auto *layout = new QVBoxLayout(fields);
        kit::TrackedEditableFieldRow::Options options;
        options.label = QStringLiteral("App Name");
        options.characterLimit = 30;
        options.fieldType = type;
        row = new kit::TrackedEditableFieldRow(entity.name, options);
        layout->addWidget(row);
        other = new QLineEdit;
        other->setObjectName(QStringLiteral("otherField"));
        layout->addWidget(other);
        auto *outer = new QVBoxLayout(&window);
        auto *form = new kit::TrackedFormContainer(&entity, kit::TrackedFormContainer::Mode::edit, fields);
        if (scrolled) {
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(form);
            outer->addWidget(scroll);
        } else {
            outer->addWidget(form);
        }
        menu = attach(row, entity.name);
        window.resize(640, 360);
        window.show();
        window.activateWindow();
    }

    bool focusField()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        row->inputWidget()->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([this] { return menu->enhanceButton()->isVisible(); });
    }

    EnhancementOptionRow *menuRow(const QString &title) const
    {
        if (!menu->menu())
            return nullptr;
        for (EnhancementOptionRow *option : menu->menu()->rows())
            if (option->title() == title)
                return option;
        return nullptr;
    }

    // Runs the kind titled `title` as the user does: AI Enhance, then its row.
    bool choose(const QString &title)
    {
        QTest::mouseClick(menu->enhanceButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return menu->menu() && menu->menu()->isVisible(); }))
            return false;
        EnhancementOptionRow *option = menuRow(title);
        if (!option)
            return false;
        QTest::mouseClick(option, Qt::LeftButton);
        return QTest::qWaitFor([this] { return !menu->menu(); });
    }
};

const QString optimizeName = QStringLiteral("Optimize App Name (30 chars)");

AIEnhanceModifier *appNameMenu(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field)
{
    return presets::aiEnhanceAppName(row, field, QStringLiteral("en-US"),
                                     AppContext{QStringLiteral("Focus Timer"), QStringLiteral("A timer for focus"),
                                                std::nullopt, QStringLiteral("Productivity"), std::nullopt,
                                                std::nullopt});
}

// Where a click into a field lands: a text editor takes clicks on its viewport.
QWidget *clickTarget(QWidget *input)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(input))
        return area->viewport();
    return input;
}

QStringList titles(const AIEnhanceModifier &menu)
{
    QStringList result;
    for (const auto &[category, kinds] : menu.groupedEnhancements())
        for (const auto &kind : kinds)
            result.append(EnhancementOptionRow::title(kind, menu.options().targetLanguage));
    return result;
}

QStringList sections(const AIEnhanceModifier &menu)
{
    QStringList result;
    for (const auto &[category, kinds] : menu.groupedEnhancements())
        result.append(rawValue(category));
    return result;
}

} // namespace

class TstAIEnhanceMenu : public QObject {
    Q_OBJECT
private slots:
    void optimizeAppNameIsPreviewedThenWrittenOnAccept()
    {
        AIFixture ai;
        // The model ignores the limit; the kind cuts to 30 characters.
        ai.server.setAnswer(QStringLiteral("FocusFlow: Deep Work Timer and Planner ⏱️"));
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QCOMPARE(form.menu->enhanceButton()->text(), QStringLiteral("AI Enhance"));

        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        // English text may still be in another English than the field's.
        QCOMPARE(form.menu->menu()->sectionTitles(), (QStringList{"TRANSLATE", "IMPROVE TEXT"}));
        QCOMPARE(form.menu->menu()->dividerCount(), 1);
        EnhancementOptionRow *optimize = form.menuRow(QStringLiteral("Optimize App Name (30 chars)"));
        QVERIFY(form.menuRow(QStringLiteral("Translate to English (United States)")));
        QVERIFY(optimize);
        QTest::mouseClick(optimize, Qt::LeftButton);

        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        AIEnhancementPreviewSheet *sheet = form.menu->previewSheet();
        const QString shown = sheet->enhancedTextShown();
        QVERIFY(graphemeCount(shown) <= 30);
        QCOMPARE(shown, QStringLiteral("FocusFlow: Deep Work Timer and"));
        QVERIFY(ai.lastPrompt().contains(u"App Purpose: A timer for focus\nApp Category: Productivity"));
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for Teams"));
        QVERIFY(!form.entity.hasUnsavedChanges());

        QTest::mouseClick(sheet->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
        QCOMPARE(form.entity.name.wrappedValue(), shown);
        QCOMPARE(qobject_cast<QLineEdit *>(form.row->inputWidget())->text(), shown);
        QVERIFY(form.entity.hasUnsavedChanges());
        auto *pending = form.window.findChild<kit::PendingChangesIndicator *>();
        QVERIFY(pending);
        QTRY_VERIFY(pending->isVisible());
    }

    // The editor rebuilds its rows on changes that arrive from the network,
    // also while a preview is open: the sheet's choices must not reach the
    // destroyed row's menu.
    void aPreviewOutlivingItsRowTouchesNothing()
    {
        AIFixture ai;
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu());
        QTest::mouseClick(form.menuRow(QStringLiteral("Optimize App Name (30 chars)")), Qt::LeftButton);
        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        const QPointer<AIEnhancementPreviewSheet> sheet = form.menu->previewSheet();

        delete form.row;
        if (sheet && sheet->isVisible())
            QTest::mouseClick(sheet->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for Teams"));
        QVERIFY(!form.entity.hasUnsavedChanges());
    }

    // Driven as a user drives it: a click into the field shows the pill, a
    // click on the pill opens the menu. In a scroll area (every editor has
    // one) a press that lands on nothing focusable gives the focus to the
    // scroll area, which would hide the pill before the click lands.
    void aClickOnThePillOpensTheMenu_data()
    {
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<bool>("textEditor");
        QTest::newRow("line") << false << false;
        QTest::newRow("line in a scroll area") << true << false;
        QTest::newRow("text editor in a scroll area") << true << true;
    }
    void aClickOnThePillOpensTheMenu()
    {
        QFETCH(bool, scrolled);
        QFETCH(bool, textEditor);
        AIFixture ai;
        NameForm form(appNameMenu, scrolled,
                      textEditor ? kit::TrackedFieldType::textEditor(80, 160) : kit::TrackedFieldType::singleLine());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        QTest::mouseClick(clickTarget(input), Qt::LeftButton);
        QTRY_VERIFY(input->hasFocus());
        QPushButton *pill = form.menu->enhanceButton();
        QTRY_VERIFY(pill->isVisible());

        QTest::mouseMove(pill);
        QTest::mouseClick(pill, Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu());
        QTRY_COMPARE(QApplication::activePopupWidget(), form.menu->menu());
        QVERIFY(pill->isVisible());
        // Escape closes the menu; typing goes on in the field.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // A window manager hands the activation back to the window; the
        // offscreen platform leaves no window active once a popup closes.
        QTRY_VERIFY(!form.menu->menu());
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(input->hasFocus());
        QVERIFY(pill->isVisible());
    }

    // Tab goes from the field to the pill; Space or Return opens the menu
    // with its first kind focused, and Return on a kind runs it.
    void theKeyboardOpensTheMenu_data()
    {
        QTest::addColumn<bool>("textEditor");
        QTest::addColumn<int>("key");
        QTest::newRow("line, space") << false << int(Qt::Key_Space);
        QTest::newRow("line, return") << false << int(Qt::Key_Return);
        QTest::newRow("text editor, space") << true << int(Qt::Key_Space);
    }
    void theKeyboardOpensTheMenu()
    {
        QFETCH(bool, textEditor);
        QFETCH(int, key);
        AIFixture ai;
        NameForm form(appNameMenu, true,
                      textEditor ? kit::TrackedFieldType::textEditor(80, 160) : kit::TrackedFieldType::singleLine());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        QTest::mouseClick(clickTarget(input), Qt::LeftButton);
        QTRY_VERIFY(input->hasFocus());
        QPushButton *pill = form.menu->enhanceButton();
        QTRY_VERIFY(pill->isVisible());

        QTest::keyClick(input, Qt::Key_Tab);
        QTRY_VERIFY(pill->hasFocus());
        QVERIFY(pill->isVisible());
        QTest::keyClick(pill, Qt::Key(key));
        QTRY_VERIFY(form.menu->menu());
        QTRY_COMPARE(QApplication::activePopupWidget(), form.menu->menu());
        QTRY_VERIFY(QApplication::focusWidget() == form.menu->menu()->rows().first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        QTest::mouseClick(form.menu->previewSheet()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
    }

    // A menu closed with Escape, however it was opened, leaves the keys to
    // the field: what is typed next lands there, not on nothing.
    void afterEscapeTypingGoesIntoTheField_data()
    {
        QTest::addColumn<bool>("byPointer");
        QTest::newRow("opened by pointer") << true;
        QTest::newRow("opened by keyboard") << false;
    }
    void afterEscapeTypingGoesIntoTheField()
    {
        QFETCH(bool, byPointer);
        AIFixture ai;
        NameForm form(appNameMenu, true);
        QVERIFY(form.focusField());
        QWidget *input = form.row->inputWidget();
        QTest::keyClick(input, Qt::Key_End);
        QPushButton *pill = form.menu->enhanceButton();
        QTRY_VERIFY(pill->isVisible());
        if (byPointer) {
            QTest::mouseMove(pill);
            QTest::mouseClick(pill, Qt::LeftButton);
        } else {
            QTest::keyClick(input, Qt::Key_Tab);
            QTRY_VERIFY(pill->hasFocus());
            QTest::keyClick(pill, Qt::Key_Space);
        }
        QTRY_VERIFY(form.menu->menu());
        QTRY_COMPARE(QApplication::activePopupWidget(), form.menu->menu());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!form.menu->menu());
        // (The offscreen platform leaves no window active once a popup closes.)
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // Typed at the window, as the keyboard does: it goes wherever the focus is.
        QTest::keyClick(form.window.windowHandle(), ' ');
        QTest::keyClick(form.window.windowHandle(), 'x');
        QTRY_COMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for Teams x"));
        QVERIFY(ai.server.requests().isEmpty());
        // The pointer is shared by the tests: it leaves the pill, as the others leave it.
        QTest::mouseMove(form.other);
    }

    // Chosen from the keyboard, a kind runs and the focus goes back to the
    // field: what the user types next goes into it, and no Space stops the
    // request or reopens the menu. Stop is still one Tab away.
    void afterAKeyboardChoiceTypingGoesIntoTheField()
    {
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("FocusFlow Timer"));
        // The request stays out until the test lets it go, however long the checks take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu, true);
        QVERIFY(form.focusField());
        QWidget *input = form.row->inputWidget();
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClick(input, Qt::Key_Tab);
        QPushButton *pill = form.menu->enhanceButton();
        QTRY_VERIFY(pill->hasFocus());
        QTest::keyClick(pill, Qt::Key_Space);
        QTRY_VERIFY(form.menu->menu() && QApplication::focusWidget() == form.menu->menu()->rows().first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!form.menu->menu());
        QVERIFY(form.menu->isProcessing());
        // (The offscreen platform leaves no window active once a popup closes.)
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Go"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for Teams Go "));
        QVERIFY(form.menu->isProcessing());
        QVERIFY(!form.menu->menu());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), pill);
        QCOMPARE(pill->text(), QStringLiteral("Stop"));
        QTest::keyClick(pill, Qt::Key_Space);
        QTRY_VERIFY(!form.menu->isProcessing());
    }

    // A field low on the screen opens its menu above the pill, wholly on the
    // screen; one high up opens it below.
    void theMenuOpensOnTheScreen_data()
    {
        QTest::addColumn<bool>("low");
        QTest::newRow("low") << true;
        QTest::newRow("high") << false;
    }
    void theMenuOpensOnTheScreen()
    {
        QFETCH(bool, low);
        AIFixture ai;
        NameForm form(appNameMenu);
        const QRect area = form.window.screen()->availableGeometry();
        form.window.resize(640, 220);
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        form.window.move(area.left(), low ? area.bottom() + 1 - form.window.frameGeometry().height() : area.top());
        QVERIFY(form.focusField());
        QPushButton *pill = form.menu->enhanceButton();
        QTest::mouseClick(pill, Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        const QRect menu = form.menu->menu()->frameGeometry();
        const QRect at(pill->mapToGlobal(QPoint(0, 0)), pill->size());
        const auto where = [&] {
            return QStringLiteral("menu %1,%2 %3x%4, pill at %5, screen to %6")
                .arg(menu.x())
                .arg(menu.y())
                .arg(menu.width())
                .arg(menu.height())
                .arg(at.y())
                .arg(area.bottom());
        };
        QVERIFY2(area.contains(menu), qPrintable(where()));
        if (low)
            QVERIFY2(menu.bottom() < at.top(), qPrintable(where()));
        else
            QVERIFY2(menu.top() > at.bottom(), qPrintable(where()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!form.menu->menu());
    }

    // A menu with more kinds than the screen is tall stays on the screen,
    // and its kinds scroll: the last one is there to be chosen.
    void aMenuTallerThanTheScreenScrolls()
    {
        AIFixture ai;
        // Every kind there is, and again, as a long list of a field's own.
        const AIEnhancementList every = AIEnhancementRegistry::shared().enhancements();
        const AIEnhancementList many = every + every + every;
        NameForm form([&many](kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field) {
            return AIEnhanceModifier::attach(row, field, AIEnhanceOptions{QStringLiteral("en-US"), true, many, {}, {}, {}});
        });
        const QRect area = form.window.screen()->availableGeometry();
        form.window.resize(640, 220);
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        form.window.move(area.topLeft());
        QVERIFY(form.focusField());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        EnhancementMenu *menu = form.menu->menu();
        EnhancementOptionRow *last = menu->rows().last();
        QVERIFY2(last->mapTo(menu, QPoint(0, last->height())).y() > area.height(),
                 "the kinds must not fit the screen for this to mean anything");
        QVERIFY2(area.contains(menu->frameGeometry()),
                 qPrintable(QStringLiteral("menu %1 px tall from %2, screen to %3")
                                .arg(menu->frameGeometry().height())
                                .arg(menu->frameGeometry().top())
                                .arg(area.bottom())));
        auto *scroll = menu->findChild<QScrollArea *>();
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(last, 0, 0);
        QVERIFY(testing::reachable(last));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!form.menu->menu());
    }

    // A click into the field where the pill will show is aimed at the text:
    // it puts the caret there, the pill waits until the pointer has left its
    // place, and a second click there still lands in the text. A menu the
    // pointer opened gives no kind the keys: a Space runs nothing.
    void aClickOnTheTextNeverReachesThePill_data()
    {
        QTest::addColumn<bool>("textEditor");
        QTest::newRow("line") << false;
        QTest::newRow("text editor") << true;
    }
    void aClickOnTheTextNeverReachesThePill()
    {
        QFETCH(bool, textEditor);
        AIFixture ai;
        NameForm form(appNameMenu, true,
                      textEditor ? kit::TrackedFieldType::textEditor(80, 160) : kit::TrackedFieldType::singleLine());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        QPushButton *pill = form.menu->enhanceButton();
        // Where the pill sits once the field has the focus.
        QVERIFY(form.focusField());
        QTRY_VERIFY(!pill->graphicsEffect());
        const QPoint onPill = pill->mapTo(&form.window, pill->rect().center());
        QWindow *window = form.window.windowHandle();
        QTest::mouseMove(window, form.other->mapTo(&form.window, form.other->rect().center()));
        QTest::mouseClick(form.other, Qt::LeftButton);
        QTRY_VERIFY(!pill->isVisible());

        for (int click = 0; click < 2; ++click) {
            QTest::mouseMove(window, onPill);
            QTest::mouseClick(window, Qt::LeftButton, {}, onPill);
            QTRY_VERIFY(input->hasFocus());
            // What the press and the focus queued (the pill's own refresh among it) has run.
            QVERIFY(testing::runQueuedWork());
            QVERIFY(!pill->isVisible());
            QVERIFY(!form.menu->menu());
        }
        // The caret went to the end, where the clicks were.
        QTest::keyClicks(input, QStringLiteral(" Go"));
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for Teams Go"));
        // Once the pointer leaves, the pill shows.
        const QPoint away = input->mapTo(&form.window, QPoint(4, input->height() / 2));
        QTest::mouseMove(window, away);
        QTRY_VERIFY(pill->isVisible());

        QTest::mouseClick(pill, Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(form.menu->menu());
        QVERIFY(!form.menu->isProcessing());
        QVERIFY(ai.server.requests().isEmpty());
        // The arrows reach the kinds.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_COMPARE(QApplication::focusWidget(), form.menu->menu()->rows().first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!form.menu->menu());
    }

    // The field left while the pill still waits for the pointer to move off
    // it: the moves it asked to hear stop with the wait.
    void leavingTheFieldEndsThePointerWatch_data() { aClickOnTheTextNeverReachesThePill_data(); }
    void leavingTheFieldEndsThePointerWatch()
    {
        QFETCH(bool, textEditor);
        AIFixture ai;
        NameForm form(appNameMenu, true,
                      textEditor ? kit::TrackedFieldType::textEditor(80, 160) : kit::TrackedFieldType::singleLine());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        QPushButton *pill = form.menu->enhanceButton();
        const auto tracking = [&form] {
            QList<QWidget *> tracked;
            for (QWidget *widget : form.row->findChildren<QWidget *>())
                if (widget->hasMouseTracking())
                    tracked.append(widget);
            return tracked;
        };
        const QList<QWidget *> before = tracking();
        QVERIFY(form.focusField());
        QTRY_VERIFY(!pill->graphicsEffect());
        const QPoint onPill = pill->mapTo(&form.window, pill->rect().center());
        QWindow *window = form.window.windowHandle();
        QTest::mouseMove(window, form.other->mapTo(&form.window, form.other->rect().center()));
        QTest::mouseClick(form.other, Qt::LeftButton);
        QTRY_VERIFY(!pill->isVisible());
        QTest::mouseMove(window, onPill);
        QTest::mouseClick(window, Qt::LeftButton, {}, onPill);
        QTRY_VERIFY(input->hasFocus());
        QVERIFY(tracking() != before);
        QTest::mouseClick(form.other, Qt::LeftButton);
        QTRY_VERIFY(!input->hasFocus());
        QTRY_COMPARE(tracking(), before);
    }

    // A failure that comes back at once, before the closing menu has handed
    // the window back: what the user types in the alert's first moment still
    // goes into the field.
    void aQuickFailureLeavesTheTypingInTheField_data()
    {
        QTest::addColumn<bool>("serviceMissing");
        QTest::newRow("the service answers an error") << false;
        QTest::newRow("no service: it fails before any request") << true;
    }
    void aQuickFailureLeavesTheTypingInTheField()
    {
        QFETCH(bool, serviceMissing);
        AIFixture ai;
        ai.server.failNext(QStringLiteral("/v1/chat/completions"), 500, QStringLiteral("The server had an error."));
        if (serviceMissing)
            OpenAIEnhancementService::installShared(nullptr);
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        auto *input = qobject_cast<QLineEdit *>(form.row->inputWidget());
        input->end(false);
        QVERIFY(form.choose(optimizeName));
        QTRY_VERIFY(form.menu->errorAlert() && form.menu->errorAlert()->isVisible());
        const QPointer<QMessageBox> alert = form.menu->errorAlert();
        QVERIFY(QTest::qWaitForWindowActive(alert));
        const QPointer<QWidget> typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && typedAt->window() == alert);
        QTest::keyClick(typedAt, Qt::Key_Space);
        QVERIFY(alert && alert->isVisible());
        QTest::keyClicks(typedAt, QStringLiteral("Go"));
        QCOMPARE(input->text(), QStringLiteral("Focus Timer Pro Plus for Teams Go"));
        QVERIFY(alert && alert->isVisible());
        QVERIFY(testing::clickWhenReachable(alert->button(QMessageBox::Ok)));
        QTRY_VERIFY(!form.menu->errorAlert());
    }

    // The pill stays while the pointer rests on it, even once the focus has
    // gone on (here: tabbed past it to the next field).
    void thePillStaysUnderThePointer()
    {
        AIFixture ai;
        NameForm form(appNameMenu, true);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        QTest::mouseClick(input, Qt::LeftButton);
        QPushButton *pill = form.menu->enhanceButton();
        QTRY_VERIFY(pill->isVisible());
        QTest::mouseMove(pill);
        QTRY_VERIFY(pill->underMouse());
        QTest::keyClick(input, Qt::Key_Tab);
        QTRY_VERIFY(pill->hasFocus());
        QTest::keyClick(pill, Qt::Key_Tab);
        QTRY_VERIFY(form.other->hasFocus());
        // Still offered once the focus change has been dealt with: a pill on
        // its way out would still be visible for the length of its ease.
        QVERIFY(testing::runQueuedWork());
        QVERIFY(form.menu->isButtonOffered());
        QVERIFY(pill->isVisible());
        // Once the pointer leaves, so does the pill.
        QTest::mouseMove(form.other);
        QTRY_VERIFY(!pill->isVisible());
    }

    // A withdrawn pill shrinks and fades out rather than vanishing; on its way
    // out it is no button any more: a click there lands in the field beneath.
    void aWithdrawnPillLeavesWithoutTakingClicks()
    {
        AIFixture ai;
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QPushButton *pill = form.menu->enhanceButton();
        QTRY_VERIFY(!pill->graphicsEffect());
        const QPoint onPill = pill->mapTo(&form.window, pill->rect().center());

        QTest::mouseClick(form.other, Qt::LeftButton);
        QTRY_VERIFY(form.other->hasFocus());
        QVERIFY(!form.menu->isButtonOffered());
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->focusPolicy(), Qt::NoFocus);
        // Through the window, which hands the click to whatever takes it there.
        QTest::mouseClick(form.window.windowHandle(), Qt::LeftButton, {}, onPill);
        QVERIFY(!form.menu->menu());
        // It went to the field beneath, which offers the pill again.
        QTRY_VERIFY(form.row->inputWidget()->hasFocus());
        QVERIFY(form.menu->isButtonOffered());
    }

    // While the pill shows, no line of text runs under it: the text area
    // ends before the pill begins, and is the same once it hides.
    void theTextKeepsClearOfThePill_data()
    {
        QTest::addColumn<bool>("textEditor");
        QTest::newRow("line") << false;
        QTest::newRow("text editor") << true;
    }
    void theTextKeepsClearOfThePill()
    {
        QFETCH(bool, textEditor);
        AIFixture ai;
        NameForm form(appNameMenu, true,
                      textEditor ? kit::TrackedFieldType::textEditor(80, 160) : kit::TrackedFieldType::singleLine());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        const auto textRight = [&] {
            if (auto *editor = qobject_cast<QTextEdit *>(input)) {
                QWidget *area = editor->viewport();
                return area->mapTo(form.row, QPoint(area->width(), 0)).x();
            }
            auto *line = qobject_cast<QLineEdit *>(input);
            return line->mapTo(form.row, QPoint(line->width() - line->textMargins().right(), 0)).x();
        };
        const int fullRight = textRight();
        QTest::mouseClick(clickTarget(input), Qt::LeftButton);
        QPushButton *pill = form.menu->enhanceButton();
        QTRY_VERIFY(pill->isVisible());
        QTRY_VERIFY2(textRight() <= pill->x(),
                     qPrintable(QStringLiteral("text ends at %1, pill starts at %2").arg(textRight()).arg(pill->x())));
        // The pill lies over the field's first line, not above or below it.
        const QRect field(input->mapTo(form.row, QPoint(0, 0)), input->size());
        QVERIFY(field.intersects(pill->geometry()));

        QTest::mouseClick(form.other, Qt::LeftButton);
        QTRY_VERIFY(!pill->isVisible());
        QVERIFY(!pill->graphicsEffect());
        QTRY_COMPARE(textRight(), fullRight);
    }

    // However narrow the window, the place the field draws its text in (and
    // the caret at the end of a text longer than the field) stays clear of
    // the pill, and of the spinner beside Stop while a request runs.
    void noTextRunsUnderThePillAtAnyWidth_data()
    {
        QTest::addColumn<bool>("textEditor");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("running");
        for (const int width : {300, 420, 640, 900})
            QTest::addRow("line, %d", width) << false << width << false;
        for (const int width : {300, 900})
            QTest::addRow("text editor, %d", width) << true << width << false;
        for (const int width : {300, 640})
            QTest::addRow("line, running, %d", width) << false << width << true;
    }
    void noTextRunsUnderThePillAtAnyWidth()
    {
        QFETCH(bool, textEditor);
        QFETCH(int, width);
        QFETCH(bool, running);
        AIFixture ai;
        // The request stays out until the test lets it go, however long the checks take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu, true,
                      textEditor ? kit::TrackedFieldType::textEditor(80, 160) : kit::TrackedFieldType::singleLine());
        form.window.resize(width, 360);
        // Tabbed into: a click may land where the pill comes, which holds it back.
        QVERIFY(form.focusField());
        QWidget *input = form.row->inputWidget();
        QPushButton *pill = form.menu->enhanceButton();
        // A text too long for the field, typed to its end: the caret is where
        // the text runs up to the pill.
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClicks(input, QStringLiteral(" Weather Pro X"));
        if (running) {
            QVERIFY(form.choose(optimizeName));
            QTRY_VERIFY(form.menu->progressIndicator()->isVisible());
            // (The offscreen platform leaves no window active once a popup closes.)
            form.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form.window));
            input->setFocus();
            QTRY_VERIFY(input->hasFocus());
        }
        QRect textArea;
        QRect caret;
        if (auto *editor = qobject_cast<QTextEdit *>(input)) {
            textArea = QRect(editor->viewport()->mapTo(form.row, QPoint(0, 0)), editor->viewport()->size());
            caret = editor->cursorRect().translated(editor->viewport()->mapTo(form.row, QPoint(0, 0)));
        } else {
            auto *line = qobject_cast<QLineEdit *>(input);
            QStyleOptionFrame option;
            option.initFrom(line);
            option.rect = line->contentsRect();
            option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
            const QRect contents =
                line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).marginsRemoved(line->textMargins());
            textArea = contents.translated(line->mapTo(form.row, QPoint(0, 0)));
            caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(line->mapTo(form.row, QPoint(0, 0)));
        }
        const auto clear = [&](const QRect &covering) {
            return !covering.intersects(textArea) && !covering.intersects(caret);
        };
        const auto text = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QTRY_VERIFY2(clear(pill->geometry()), qPrintable(QStringLiteral("text %1, caret %2, pill %3")
                                                             .arg(text(textArea), text(caret), text(pill->geometry()))));
        if (running) {
            QWidget *spinner = form.menu->progressIndicator();
            QTRY_VERIFY2(clear(spinner->geometry()), qPrintable(QStringLiteral("text %1, spinner %2")
                                                                    .arg(text(textArea), text(spinner->geometry()))));
            QTest::mouseClick(pill, Qt::LeftButton);
            QTRY_VERIFY(!form.menu->isProcessing());
        }
        QVERIFY(textArea.width() > 0);
    }

    void useEnhancedIsOneUndoableEdit_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::newRow("line") << false;
        QTest::newRow("text editor") << true;
    }
    void useEnhancedIsOneUndoableEdit()
    {
        QFETCH(bool, editor);
        const kit::TrackedFieldType type =
            editor ? kit::TrackedFieldType::textEditor(60, 200) : kit::TrackedFieldType::singleLine();
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("FocusFlow Timer"));
        NameForm form(appNameMenu, false, type);
        QVERIFY(form.focusField());
        QWidget *input = form.row->inputWidget();
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClicks(input, QStringLiteral(" X"));
        const QString typed = QStringLiteral("Focus Timer Pro Plus for Teams X");
        QCOMPARE(form.entity.name.wrappedValue(), typed);

        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::mouseClick(form.menuRow(QStringLiteral("Optimize App Name (30 chars)")), Qt::LeftButton);
        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        QTest::mouseClick(form.menu->previewSheet()->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("FocusFlow Timer"));

        // One Ctrl+Z in the field takes back the replacement, and only it. (The
        // offscreen platform leaves no window active once a dialog closes.)
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        input->setFocus();
        QTRY_VERIFY(input->hasFocus() || input->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.entity.name.wrappedValue(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("FocusFlow Timer"));
    }

    void aRunningRequestShowsItsProgress()
    {
        AIFixture ai;
        // The request stays out until the test lets it go, however long the checks take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QVERIFY(form.menu->progressIndicator()->isHidden());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::mouseClick(form.menuRow(QStringLiteral("Optimize App Name (30 chars)")), Qt::LeftButton);
        QTRY_VERIFY(form.menu->progressIndicator()->isVisible());
        QCOMPARE(form.menu->progressText(), QStringLiteral("Optimize App Name (30 chars)…"));
        QCOMPARE(form.menu->enhanceButton()->text(), QStringLiteral("Stop"));
        // Beside Stop, not under it.
        QVERIFY(form.menu->progressIndicator()->geometry().right() < form.menu->enhanceButton()->x());
        QTRY_COMPARE(ai.server.heldReplies(), 1);
        ai.server.releaseReplies();
        QTRY_VERIFY(form.menu->previewSheet());
        QVERIFY(form.menu->progressIndicator()->isHidden());
        QTest::mouseClick(form.menu->previewSheet()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
    }

    // While a request runs in a narrow field, the spinner's words give way
    // before the field's text does: at least half the field shows its text.
    void aRunningRequestLeavesTheTextReadable_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("words");
        QTest::newRow("narrow") << 380 << false;
        QTest::newRow("wide") << 900 << true;
    }
    void aRunningRequestLeavesTheTextReadable()
    {
        QFETCH(int, width);
        QFETCH(bool, words);
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("FocusFlow Timer"));
        // The request stays out until the test lets it go, however long the checks take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu);
        form.window.resize(width, 360);
        QVERIFY(form.focusField());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::mouseClick(form.menuRow(QStringLiteral("Optimize App Name (30 chars)")), Qt::LeftButton);
        QTRY_VERIFY(form.menu->isProcessing());
        QTRY_VERIFY(form.menu->progressIndicator()->isVisible());
        auto *line = qobject_cast<QLineEdit *>(form.row->inputWidget());
        QVERIFY(line);
        const int textWidth = line->width() - line->textMargins().left() - line->textMargins().right();
        QVERIFY2(textWidth >= form.row->fieldFrame()->width() / 2 - 8,
                 qPrintable(QStringLiteral("%1 of %2").arg(textWidth).arg(line->width())));
        auto *label = form.menu->progressIndicator()->findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->isVisible(), words);
        QCOMPARE(form.menu->enhanceButton()->toolTip(), form.menu->progressText());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->isProcessing());
    }

    // A field of several lines keeps one width whatever the control shows:
    // the text does not rewrap under the pointer as a click brings the button, as a run turns it
    // to Stop with its spinner, nor as Stop ends the run. The spinner's words
    // show only where they fit in that room, and stay in Stop's tooltip.
    void theFieldKeepsItsWidthWhateverTheControlShows_data()
    {
        QTest::addColumn<bool>("textEditor");
        QTest::addColumn<int>("width");
        QTest::newRow("text editor, narrow") << true << 380;
        QTest::newRow("text editor") << true << 640;
    }
    void theFieldKeepsItsWidthWhateverTheControlShows()
    {
        QFETCH(bool, textEditor);
        QFETCH(int, width);
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("FocusFlow Timer"));
        // The request stays out until the user cancels, however long the checks take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu, true,
                      textEditor ? kit::TrackedFieldType::textEditor(80, 160) : kit::TrackedFieldType::singleLine());
        form.window.resize(width, 360);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        const auto textArea = [&] {
            if (auto *editor = qobject_cast<QTextEdit *>(input))
                return QRect(editor->viewport()->mapTo(form.row, QPoint(0, 0)), editor->viewport()->size());
            auto *line = qobject_cast<QLineEdit *>(input);
            return QRect(line->mapTo(form.row, QPoint(0, 0)), line->size()).marginsRemoved(line->textMargins());
        };
        QTRY_VERIFY(form.row->fieldFrame()->width() > 0);
        const QRect before = textArea();
        QPushButton *pill = form.menu->enhanceButton();
        QVERIFY(!pill->isVisible());

        QTest::mouseClick(clickTarget(input), Qt::LeftButton, {}, QPoint(12, 12));
        QTRY_VERIFY(pill->isVisible());
        QCOMPARE(textArea(), before);
        QVERIFY(textArea().right() < pill->x());

        QVERIFY(form.choose(optimizeName));
        QTRY_VERIFY(form.menu->isProcessing());
        QTRY_COMPARE(ai.server.heldReplies(), 1);
        QTRY_VERIFY(form.menu->progressIndicator()->isVisible());
        QCOMPARE(textArea(), before);
        QWidget *spinner = form.menu->progressIndicator();
        QVERIFY2(textArea().right() < spinner->x(), qPrintable(QStringLiteral("text ends at %1, spinner starts at %2")
                                                                   .arg(textArea().right())
                                                                   .arg(spinner->x())));
        QCOMPARE(pill->toolTip(), form.menu->progressText());

        QTest::mouseClick(pill, Qt::LeftButton);
        QTRY_VERIFY(!form.menu->isProcessing());
        QTRY_VERIFY(!spinner->isVisible());
        QCOMPARE(textArea(), before);
        // The cancelled request's late answer changes nothing either. The
        // client has had it by the time it has the answer to a request sent
        // after it, which alone comes up.
        ai.server.releaseReplies();
        QTRY_COMPARE(ai.server.completedCount(), int(ai.server.requests().size()));
        ai.server.stopHolding();
        ai.server.setAnswer(QStringLiteral("Focus Timer Pro"));
        QVERIFY(!form.menu->isProcessing());
        QVERIFY(!form.menu->previewSheet());
        QCOMPARE(textArea(), before);
        QVERIFY(form.choose(optimizeName));
        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        QCOMPARE(form.menu->previewSheet()->enhancedTextShown(), QStringLiteral("Focus Timer Pro"));
        QTest::mouseClick(form.menu->previewSheet()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
        QCOMPARE(textArea(), before);
        QTest::mouseClick(form.other, Qt::LeftButton);
        QTRY_VERIFY(!pill->isVisible());
        QCOMPARE(textArea(), before);
    }

    // Typing on in the field while a slow reply is out: the Space typed as
    // the reply arrives goes into the field, and so does every other key. The
    // suggestion waits behind "Suggestion ready" until the user opens it.
    void aSpaceTypedAsTheReplyArrivesStaysInTheField()
    {
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("FocusFlow Timer"));
        // The reply stays out until the test lets it go, however long the steps before take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QWidget *input = form.row->inputWidget();
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::mouseClick(form.menuRow(QStringLiteral("Optimize App Name (30 chars)")), Qt::LeftButton);
        QTRY_VERIFY(form.menu->isProcessing());
        QTRY_VERIFY(!form.menu->menu());
        // (The offscreen platform leaves no window active once a popup closes.)
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClicks(input, QStringLiteral(" Go"));
        QVERIFY(form.menu->isProcessing());
        QTRY_COMPARE(ai.server.heldReplies(), 1);
        ai.server.releaseReplies();

        // The moment the reply is in, the next key goes wherever the keyboard
        // focus is then.
        QTRY_VERIFY(!form.menu->isProcessing());
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Now"));
        const QString typed = QStringLiteral("Focus Timer Pro Plus for Teams Go Now");
        QCOMPARE(form.entity.name.wrappedValue(), typed);
        QVERIFY(!form.menu->previewSheet());
        QVERIFY(form.menu->isSuggestionWaiting());
        QPushButton *notice = form.menu->enhanceButton();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Suggestion ready"));

        // Opened when the user chooses; accepting still takes its own click.
        QTest::mouseClick(notice, Qt::LeftButton);
        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        AIEnhancementPreviewSheet *sheet = form.menu->previewSheet();
        QVERIFY(!form.menu->isSuggestionWaiting());
        QCOMPARE(form.entity.name.wrappedValue(), typed);
        // It compares with the text as it reads now, and says the suggestion
        // was made for the text before the typing.
        const QString note = sheet->earlierTextNote();
        QVERIFY2(note.contains(QStringLiteral("\u201cFocus Timer Pro Plus for Teams\u201d")), qPrintable(note));
        QVERIFY(sheet->findChild<QWidget *>(QStringLiteral("earlierTextNote"))->isVisible());
        QTest::mouseClick(sheet->modeButton(), Qt::LeftButton);
        const QList<QPlainTextEdit *> columns = sheet->comparisonView()->findChildren<QPlainTextEdit *>();
        QCOMPARE(columns.size(), 2);
        QCOMPARE(columns.first()->toPlainText(), typed);
        QTest::mouseClick(sheet->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("FocusFlow Timer"));

        // The field has the focus back, so Ctrl+Z takes the replacement back.
        // (The offscreen platform leaves no window active once a dialog closes.)
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.entity.name.wrappedValue(), typed);
    }

    // A sheet that opens by itself comes while the user may be typing: in
    // this field after they stopped for a moment, or in another field of the
    // window. What they type in its first moment goes on where they were
    // typing, and decides nothing in the sheet. It has no default button and
    // no focused choice, so Space and Return typed at it later decide nothing
    // either; a deliberate Tab to "Use Enhanced" and Return accept.
    void aSheetThatOpensByItselfTakesNoKey_data()
    {
        QTest::addColumn<bool>("inOtherField");
        QTest::newRow("the field, typing paused") << false;
        QTest::newRow("another field, typing on") << true;
    }
    void aSheetThatOpensByItselfTakesNoKey()
    {
        QFETCH(bool, inOtherField);
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("FocusFlow Timer"));
        // The reply stays out until the test lets it go, however long the steps before take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::mouseClick(form.menuRow(QStringLiteral("Optimize App Name (30 chars)")), Qt::LeftButton);
        QTRY_VERIFY(form.menu->isProcessing());
        QTRY_VERIFY(!form.menu->menu());
        // (The offscreen platform leaves no window active once a popup closes.)
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        auto *typedInto = inOtherField ? form.other : qobject_cast<QLineEdit *>(form.row->inputWidget());
        QVERIFY(typedInto);
        typedInto->setFocus();
        QTRY_VERIFY(typedInto->hasFocus());
        // A key in the field while the run is out keeps the reply waiting
        // behind the button; in another field it does not.
        if (inOtherField)
            QTest::keyClicks(typedInto, QStringLiteral("Alpine"));
        const QString before = typedInto->text();
        QVERIFY(form.menu->isProcessing());
        QTRY_COMPARE(ai.server.heldReplies(), 1);
        ai.server.releaseReplies();

        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        AIEnhancementPreviewSheet *sheet = form.menu->previewSheet();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QCOMPARE(QApplication::focusWidget(), sheet);
        for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
            QVERIFY2(!button->isDefault(), qPrintable(button->text()));
            QVERIFY2(!button->hasFocus(), qPrintable(button->text()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Go"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(typedInto->text(), before + QStringLiteral(" Go"));
        QVERIFY(sheet->isVisible());
        QCOMPARE(form.entity.name.wrappedValue(), inOtherField ? QStringLiteral("Focus Timer Pro Plus for Teams")
                                                               : QStringLiteral("Focus Timer Pro Plus for Teams Go"));

        QTRY_VERIFY(!sheet->isPassingKeysOn());
        for (int key : {int(Qt::Key_Space), int(Qt::Key_Return)})
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(sheet->isVisible());
        QCOMPARE(typedInto->text(), before + QStringLiteral(" Go"));
        QVERIFY(form.entity.name.wrappedValue() != QStringLiteral("FocusFlow Timer"));

        for (int tabs = 0; tabs < 6 && QApplication::focusWidget() != sheet->acceptButton(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sheet->acceptButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (!inOtherField) {
            // The keys it passed on changed the field since it opened: the first
            // press shows the field as it reads now and says the suggestion was
            // made for the earlier text; only a second one replaces it.
            QVERIFY(sheet->isVisible());
            QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for Teams Go"));
            QVERIFY2(sheet->earlierTextNote().contains(QStringLiteral("\u201cFocus Timer Pro Plus for Teams\u201d")),
                     qPrintable(sheet->earlierTextNote()));
            const QList<QPlainTextEdit *> columns = sheet->comparisonView()->findChildren<QPlainTextEdit *>();
            QCOMPARE(columns.first()->toPlainText(), QStringLiteral("Focus Timer Pro Plus for Teams Go"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTRY_VERIFY(!form.menu->previewSheet());
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("FocusFlow Timer"));
    }

    // The reply may come while no window of the application is active (a
    // popup has just closed and the desktop has not handed the activation
    // back): keys typed at the sheet in its first moment, at once or after a
    // pause, still reach the field the window keeps the focus for.
    void aSheetOpeningWhileNoWindowIsActivePassesTheFirstKeysOn_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("typed at once") << 0;
        QTest::newRow("after a pause") << 800;
    }
    void aSheetOpeningWhileNoWindowIsActivePassesTheFirstKeysOn()
    {
        QFETCH(int, pauseMs);
        // The sheet's first moment is counted on a clock the test moves, so
        // the pause is exact however busy the machine is.
        testing::FrozenHandOverClock clock;
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("FocusFlow Timer"));
        // The reply stays out until the test lets it go, however long the steps before take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        auto *input = qobject_cast<QLineEdit *>(form.row->inputWidget());
        QVERIFY(input);
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::mouseClick(form.menuRow(optimizeName), Qt::LeftButton);
        QTRY_VERIFY(form.menu->isProcessing());
        QTRY_VERIFY(!form.menu->menu());
        // The window holds the focus for the field while it is not active.
        QTRY_COMPARE(form.window.focusWidget(), input);
        QVERIFY(!QApplication::activeWindow());
        QTRY_COMPARE(ai.server.heldReplies(), 1);
        ai.server.releaseReplies();

        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        AIEnhancementPreviewSheet *sheet = form.menu->previewSheet();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        clock.advance(std::chrono::milliseconds(pauseMs));
        QVERIFY(sheet->isPassingKeysOn());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("QW"));
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for TeamsQW"));
        QVERIFY(sheet->isVisible());
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for TeamsQW"));
    }

    // A failure arrives by itself too: its alert passes on what is typed in
    // its first moment, so a Space meant for the field closes nothing unread.
    void anAlertThatOpensByItselfTakesNoKey()
    {
        AIFixture ai;
        // The reply stays out until the test lets it go, however long the steps before take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        ai.server.failNext(QStringLiteral("/v1/chat/completions"), 500, QStringLiteral("The server had an error."));
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QTest::mouseClick(form.menuRow(QStringLiteral("Optimize App Name (30 chars)")), Qt::LeftButton);
        QTRY_VERIFY(form.menu->isProcessing());
        QTRY_VERIFY(!form.menu->menu());
        // (The offscreen platform leaves no window active once a popup closes.)
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        auto *input = qobject_cast<QLineEdit *>(form.row->inputWidget());
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        QTRY_COMPARE(ai.server.heldReplies(), 1);
        ai.server.releaseReplies();

        QTRY_VERIFY(form.menu->errorAlert() && form.menu->errorAlert()->isVisible());
        const QPointer<QMessageBox> alert = form.menu->errorAlert();
        QVERIFY(QTest::qWaitForWindowActive(alert));
        const QPointer<QWidget> typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && typedAt->window() == alert);
        QTest::keyClick(typedAt, Qt::Key_Space);
        QTest::keyClicks(typedAt, QStringLiteral("Go"));
        QCOMPARE(input->text(), QStringLiteral("Focus Timer Pro Plus for Teams Go"));
        QVERIFY(alert && alert->isVisible());
        QVERIFY(testing::clickWhenReachable(alert->button(QMessageBox::Ok)));
        QTRY_VERIFY(!form.menu->errorAlert());
    }

    // A suggestion cut to the kind's limit ends at a word and says so; one
    // over the field's limit (a translation, which no kind cuts) shows its
    // count marked as the field marks typed text.
    void theSheetSaysWhatBecameOfTheLength_data()
    {
        QTest::addColumn<bool>("translate");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("shortened");
        QTest::addColumn<int>("countRole");
        QTest::newRow("cut inside a word") << false << "Calm forecasts for every mountain trail"
                                           << "Calm forecasts for every" << true << int(ColorRole::SecondaryText);
        QTest::newRow("cut after a dangling separator")
            << false << "FocusFlow Deep Work Timer: Plan"
            << "FocusFlow Deep Work Timer" << true << int(ColorRole::Orange);
        // The cut goes by blanks and marks alone, in any language: a short
        // word before it stays, as no rule of one language's grammar is guessed.
        QTest::newRow("cut after a short word") << false << "FocusFlow Deep Work Timer and Planner"
                                                << "FocusFlow Deep Work Timer and" << true << int(ColorRole::Orange);
        QTest::newRow("cut after a dash between blanks")
            << false << "FocusFlow Deep Work Timer - Plan"
            << "FocusFlow Deep Work Timer" << true << int(ColorRole::Orange);
        QTest::newRow("one long word") << false << QString(40, QLatin1Char('x')) << QString(30, QLatin1Char('x'))
                                       << true << int(ColorRole::Orange);
        QTest::newRow("within the limit") << false << "FocusFlow Timer"
                                          << "FocusFlow Timer" << false << int(ColorRole::SecondaryText);
        QTest::newRow("translation over the limit")
            << true << "Konzentrations-Timer f\u00fcr Ihre Teams"
            << "Konzentrations-Timer f\u00fcr Ihre Teams" << false << int(ColorRole::Red);
    }
    void theSheetSaysWhatBecameOfTheLength()
    {
        QFETCH(bool, translate);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QFETCH(bool, shortened);
        QFETCH(int, countRole);
        AIFixture ai;
        ai.server.setAnswer(answer);
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QVERIFY(form.choose(translate ? QStringLiteral("Translate to English (United States)") : optimizeName));
        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        AIEnhancementPreviewSheet *sheet = form.menu->previewSheet();
        QCOMPARE(sheet->enhancedTextShown(), shown);
        QCOMPARE(!sheet->shortenedNote().isEmpty(), shortened);
        if (shortened)
            QVERIFY2(sheet->shortenedNote().contains(QString::number(graphemeCount(answer))),
                     qPrintable(sheet->shortenedNote()));
        kit::CharacterCountView *count = sheet->characterCount();
        QVERIFY(count && count->isVisible());
        QCOMPARE(count->count(), graphemeCount(shown));
        QCOMPARE(count->limit(), 30);
        QCOMPARE(int(count->colorRole()), countRole);
        // A short text wraps in its box, with no bar to scroll it sideways.
        for (QPlainTextEdit *box : sheet->findChildren<QPlainTextEdit *>())
            QVERIFY(!box->horizontalScrollBar()->isVisible());
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
    }

    // The row names the target language; it is hidden only where the text
    // is known to be in that language already.
    void translationIsOfferedOnlyIntoAnotherLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("offered");
        const QString english = QStringLiteral("Focus Timer Pro Plus for Teams");
        const QString german = QStringLiteral("Ruhige Notizen f\u00fcr jeden Tag");
        const QString japanese = QStringLiteral("\u96c6\u4e2d\u30bf\u30a4\u30de\u30fc");
        // German keywords typed without umlauts: nothing tells the language.
        const QString keywords = QStringLiteral("zeitmesser,konzentration,arbeitszeit,pomodoro");
        // German with a few English words: no clear guess, so it may well need translating.
        const QString mixed = QStringLiteral("Fokus-Timer for your Team: konzentriert arbeiten, jeden Tag");
        const QString usEnglish = QStringLiteral("Translate to English (United States)");
        // Regional variants are targets of their own, and a text does not tell its region.
        QTest::newRow("English into en-US") << english << "en-US" << usEnglish << true;
        QTest::newRow("English into en-GB") << english << "en-GB"
                                            << "Translate to English (United Kingdom)" << true;
        QTest::newRow("English into en") << english << "en"
                                         << "Translate to English" << false;
        QTest::newRow("Portuguese into pt-PT") << QStringLiteral("Organize as suas notas para cada dia, com um toque")
                                               << "pt-PT"
                                               << "Translate to Portuguese (Portugal)" << true;
        QTest::newRow("Spanish into es-MX") << QStringLiteral("Organiza tus notas para cada día con el equipo")
                                            << "es-MX"
                                            << "Translate to Spanish (Mexico)" << true;
        QTest::newRow("English into de-DE") << english << "de-DE"
                                            << "Translate to German" << true;
        // No common word, yet English letter groups ("th" in "Weather").
        QTest::newRow("English name into en") << "Alpine Weather"
                                              << "en"
                                              << "Translate to English" << false;
        QTest::newRow("English name into en-US") << "Alpine Weather"
                                                 << "en-US" << usEnglish << true;
        QTest::newRow("English name into de-DE") << "Alpine Weather"
                                                 << "de-DE"
                                                 << "Translate to German" << true;
        QTest::newRow("German into de-DE") << german << "de-DE"
                                           << "Translate to German" << false;
        QTest::newRow("German into en-US") << german << "en-US" << usEnglish << true;
        QTest::newRow("German with English words into en-US") << mixed << "en-US" << usEnglish << true;
        QTest::newRow("Japanese into ja") << japanese << "ja"
                                          << "Translate to Japanese" << false;
        QTest::newRow("Japanese into fr-FR") << japanese << "fr-FR"
                                             << "Translate to French (France)" << true;
        QTest::newRow("nothing typed") << QString() << "en-US" << usEnglish << true;
        QTest::newRow("unknown keywords into en-US") << keywords << "en-US" << usEnglish << true;
        QTest::newRow("unknown keywords into de-DE") << keywords << "de-DE"
                                                     << "Translate to German" << true;
        QTest::newRow("unknown code") << english << "xx-YY"
                                      << "Translate to xx-YY" << true;
        // Chinese in two scripts, which its characters tell apart.
        const QString simplified = QStringLiteral("\u8fd9\u4e2a\u8ba1\u65f6\u5668\u8ba9\u4f60\u4e13\u6ce8\u5de5\u4f5c");
        const QString traditional = QStringLiteral("\u9019\u500b\u8a08\u6642\u5668\u8b93\u4f60\u5c08\u6ce8\u5de5\u4f5c");
        QTest::newRow("Simplified Chinese into zh-Hant") << simplified << "zh-Hant"
                                                         << "Translate to Chinese (Traditional)" << true;
        QTest::newRow("Simplified Chinese into zh-Hans") << simplified << "zh-Hans"
                                                         << "Translate to Chinese (Simplified)" << false;
        QTest::newRow("Traditional Chinese into zh-Hant") << traditional << "zh-Hant"
                                                          << "Translate to Chinese (Traditional)" << false;
        QTest::newRow("Traditional Chinese into zh-Hans") << traditional << "zh-Hans"
                                                          << "Translate to Chinese (Simplified)" << true;
        // One language in two scripts or regions: the row names which.
        QTest::newRow("Simplified Chinese") << english << "zh-Hans"
                                            << "Translate to Chinese (Simplified)" << true;
        QTest::newRow("Traditional Chinese") << english << "zh-Hant"
                                             << "Translate to Chinese (Traditional)" << true;
        QTest::newRow("Brazilian Portuguese") << english << "pt-BR"
                                              << "Translate to Portuguese (Brazil)" << true;
        QTest::newRow("European Portuguese") << english << "pt-PT"
                                             << "Translate to Portuguese (Portugal)" << true;
    }
    void translationIsOfferedOnlyIntoAnotherLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(bool, offered);
        NameEntity entity;
        entity.name.setWrappedValue(text);
        kit::TrackedEditableFieldRow row(entity.name, {});
        AIEnhanceModifier *menu = presets::aiEnhance(
            &row, entity.name, language, {AIEnhancementCategory::translation, AIEnhancementCategory::writing});
        QCOMPARE(titles(*menu).contains(title), offered);
        QVERIFY(titles(*menu).contains(QStringLiteral("Improve Writing")));
    }

    // A text cannot tell its region, but the app can: where the target is
    // the app's only variant of the text's language, the text is in it
    // already. Another variant of it in the app keeps the translation offered.
    void translationIntoTheAppsOnlyVariantIsNotOffered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("appLanguages");
        QTest::addColumn<bool>("offered");
        const QString english = QStringLiteral("Focus Timer Pro Plus for Teams");
        const QString german = QStringLiteral("Ruhige Notizen f\u00fcr jeden Tag");
        const QString simplified = QStringLiteral("\u8fd9\u4e2a\u8ba1\u65f6\u5668\u8ba9\u4f60\u4e13\u6ce8\u5de5\u4f5c");
        QTest::newRow("English, the app's only English") << english << "en-US" << QStringList{"en-US"} << false;
        QTest::newRow("English, beside German") << english << "en-US" << QStringList{"de-DE", "en-US"} << false;
        QTest::newRow("English, beside British English")
            << english << "en-US" << QStringList{"en-US", "en-GB"} << true;
        QTest::newRow("English into British English, the only one")
            << english << "en-GB" << QStringList{"en-GB", "fr-FR"} << false;
        QTest::newRow("German into the only English") << german << "en-US" << QStringList{"en-US"} << true;
        QTest::newRow("Portuguese, the only Portuguese")
            << QStringLiteral("Organize as suas notas para cada dia, com um toque") << "pt-BR"
            << QStringList{"en-US", "pt-BR"} << false;
        QTest::newRow("Portuguese, beside European Portuguese")
            << QStringLiteral("Organize as suas notas para cada dia, com um toque") << "pt-BR"
            << QStringList{"pt-PT", "pt-BR"} << true;
        // The scripts of Chinese are told by the text, not by the app.
        QTest::newRow("Simplified Chinese into the only Chinese, Traditional")
            << simplified << "zh-Hant" << QStringList{"zh-Hant"} << true;
        QTest::newRow("languages not known") << english << "en-US" << QStringList{} << true;
    }
    void translationIntoTheAppsOnlyVariantIsNotOffered()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QStringList, appLanguages);
        QFETCH(bool, offered);
        AIFixture ai;
        NameForm form([&](kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field) {
            return presets::aiEnhance(row, field,
                                      presets::Live{[language] { return language; }, {},
                                                    [appLanguages] { return appLanguages; }},
                                      {AIEnhancementCategory::translation, AIEnhancementCategory::writing});
        });
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget *input = form.row->inputWidget();
        QTest::mouseClick(clickTarget(input), Qt::LeftButton, {}, QPoint(12, 12));
        // Pasted in, as text in any script comes.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(form.entity.name.wrappedValue(), text);
        QTest::keyClick(input, Qt::Key_Tab);
        QTRY_VERIFY(form.menu->enhanceButton()->hasFocus());
        QTest::keyClick(form.menu->enhanceButton(), Qt::Key_Space);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        const QString title = QStringLiteral("Translate to ") + languageVariantName(language);
        QCOMPARE(bool(form.menuRow(title)), offered);
        QVERIFY(form.menuRow(QStringLiteral("Improve Writing")));
        QTest::keyClick(form.menu->menu(), Qt::Key_Escape);
        QTRY_VERIFY(!form.menu->menu() || !form.menu->menu()->isVisible());
    }

    // A menu with nothing to offer says why, and offers again once the text
    // allows it.
    void anEmptyMenuSaysWhy_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("note");
        QTest::newRow("German text into de-DE") << "translate"
                                                << "This text is already in German, so there is nothing to translate.";
        QTest::newRow("no kind for the field") << "none"
                                               << "No AI enhancements are available for this field.";
    }
    void anEmptyMenuSaysWhy()
    {
        QFETCH(QString, setup);
        QFETCH(QString, note);
        AIFixture ai;
        NameForm form([setup](kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field) {
            if (setup == u"translate")
                return AIEnhanceModifier::attach(row, field,
                                                 {QStringLiteral("de-DE"),
                                                  true,
                                                  AIEnhancementList{std::make_shared<OpenAITranslationEnhancement>()},
                                                  std::nullopt,
                                                  {},
                                                  {}});
            return presets::aiEnhance(row, field, QStringLiteral("fr-FR"), presets::Categories{});
        });
        QVERIFY(form.focusField());
        QWidget *input = form.row->inputWidget();
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, QStringLiteral("Werkzeuge und Notizen mit deinem Team"));
        QTRY_VERIFY(form.menu->enhanceButton()->isVisible());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QVERIFY(form.menu->menu()->rows().isEmpty());
        QCOMPARE(form.menu->menu()->note(), note);
        auto *shown = form.menu->menu()->findChild<QLabel *>(QStringLiteral("EnhancementMenuNote"));
        QVERIFY(shown && shown->isVisible());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!form.menu->menu());
        if (setup != u"translate")
            return;

        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        input->setFocus();
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, QStringLiteral("Focus for your team"));
        QTRY_VERIFY(form.menu->enhanceButton()->isVisible());
        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(form.menu->menu() && form.menu->menu()->isVisible());
        QVERIFY(form.menuRow(QStringLiteral("Translate to German")));
        QCOMPARE(form.menu->menu()->note(), QString());
    }

    void keepOriginalAndCloseLeaveTheField()
    {
        AIFixture ai;
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QVERIFY(form.choose(optimizeName));
        QTRY_VERIFY(form.menu->previewSheet());
        QTest::mouseClick(form.menu->previewSheet()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
        QVERIFY(!form.menu->enhancementResult());
        QVERIFY(!form.entity.hasUnsavedChanges());

        QVERIFY(form.choose(optimizeName));
        QTRY_VERIFY(form.menu->previewSheet());
        QTest::mouseClick(form.menu->previewSheet()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.menu->previewSheet());
        // Closing is neither accept nor cancel: the result waits for the next run.
        QVERIFY(form.menu->enhancementResult());
        QVERIFY(!form.entity.hasUnsavedChanges());
    }

    void stopCancelsTheRequestAndNothingArrivesLater()
    {
        AIFixture ai;
        // The reply stays out until the test lets it go, however long the steps before take.
        ai.server.holdReplies(QStringLiteral("/v1/chat/completions"));
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QVERIFY(form.choose(optimizeName));
        QVERIFY(form.menu->isProcessing());
        QCOMPARE(form.menu->enhanceButton()->text(), QStringLiteral("Stop"));
        // The button grows to 1.05 and holds there while the run is out.
        QTRY_COMPARE(form.menu->buttonScale(), 1.05);
        QTRY_COMPARE(ai.server.requests().size(), 1);
        QCOMPARE(form.menu->buttonScale(), 1.05);

        QTest::mouseClick(form.menu->enhanceButton(), Qt::LeftButton);
        QVERIFY(!form.menu->isProcessing());
        QCOMPARE(form.menu->enhanceButton()->text(), QStringLiteral("AI Enhance"));
        QTRY_COMPARE(form.menu->buttonScale(), 1.0);
        QTRY_VERIFY(!form.menu->enhanceButton()->graphicsEffect());
        form.row->inputWidget()->setFocus();
        QTest::keyClicks(form.row->inputWidget(), QStringLiteral(" typed"));
        // The slow answer is past once the server has given it; a second run
        // over the same client, asked for after that, then answers behind it.
        ai.server.stopHolding();
        QTRY_COMPARE_WITH_TIMEOUT(ai.server.completedCount(), 1, 10000);
        QVERIFY(!form.menu->previewSheet());
        QVERIFY(!form.menu->errorAlert());
        ai.server.setAnswer(QStringLiteral("Focus Timer Pro"));
        QVERIFY(form.choose(optimizeName));
        QTRY_VERIFY(form.menu->previewSheet() && form.menu->previewSheet()->isVisible());
        // The sheet is the second run's: nothing of the stopped one arrived.
        QCOMPARE(form.menu->previewSheet()->enhancedTextShown(), QStringLiteral("Focus Timer Pro"));
        QVERIFY(!form.menu->errorAlert());
        QCOMPARE(form.entity.name.wrappedValue(), QStringLiteral("Focus Timer Pro Plus for Teams typed"));
    }

    void failuresOpenTheAlert_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("wrong key") << 401 << QByteArray() << "The API key was rejected (HTTP 401)";
        QTest::newRow("blank answer") << 0
                                      << QByteArray(
                                             "{\"model\":\"m\",\"choices\":[{\"message\":{\"content\":\"  \"}}]}")
                                      << "No response from 127.0.0.1:";
    }
    void failuresOpenTheAlert()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        QFETCH(QString, shown);
        AIFixture ai;
        if (status)
            ai.server.failNext(QStringLiteral("/v1/chat/completions"), status,
                               QStringLiteral("Incorrect API key provided."));
        else
            ai.server.replyRawNext(raw);
        NameForm form(appNameMenu);
        QVERIFY(form.focusField());
        QVERIFY(form.choose(optimizeName));
        QTRY_VERIFY(form.menu->errorAlert());
        QCOMPARE(form.menu->errorAlert()->windowTitle(), QStringLiteral("Enhancement Error"));
        QVERIFY2(form.menu->errorAlert()->text().contains(shown), qPrintable(form.menu->errorAlert()->text()));
        QVERIFY(!form.menu->isProcessing());
        QVERIFY(!form.menu->previewSheet());
        QVERIFY(!form.entity.hasUnsavedChanges());
        QVERIFY(testing::clickWhenReachable(form.menu->errorAlert()->button(QMessageBox::Ok)));
        QTRY_VERIFY(!form.menu->errorAlert());
    }

    void offeredKinds_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("expectedSections");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::newRow("description: registry narrowed to translate and writing")
            << "description" << QStringList{"TRANSLATE", "IMPROVE TEXT"}
            << QStringList{"Translate to German", "Improve Writing", "Make Concise", "Make Engaging", "Fix Grammar"};
        QTest::newRow("seo without keywords")
            << "seo-excluding" << QStringList{"SEO OPTIMIZATION"} << QStringList{"SEO Optimization"};
        QTest::newRow("no category") << "empty-categories" << QStringList{} << QStringList{};
        QTest::newRow("custom list ignores categories and order of sections")
            << "custom" << QStringList{"TRANSLATE", "IMPROVE TEXT", "MARKETING"}
            << QStringList{"Translate to German", "Fix Grammar", "Make Concise", "Add Call-to-Action"};
        QTest::newRow("local translation titles by language")
            << "local" << QStringList{"TRANSLATE"} << QStringList{"Translate to French"};
    }
    void offeredKinds()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, expectedSections);
        QFETCH(QStringList, expectedTitles);
        NameEntity entity;
        kit::TrackedEditableFieldRow row(entity.name, {});
        const QString de = QStringLiteral("de");
        AIEnhanceModifier *menu = nullptr;
        if (setup == u"description")
            menu = presets::aiEnhance(&row, entity.name, de,
                                      {AIEnhancementCategory::translation, AIEnhancementCategory::writing});
        else if (setup == u"seo-excluding")
            menu = presets::aiEnhance(&row, entity.name, de, {AIEnhancementCategory::seo},
                                      {QStringLiteral("openai-keywords"), QStringLiteral("nothing")});
        else if (setup == u"empty-categories")
            menu = presets::aiEnhance(&row, entity.name, de, presets::Categories{});
        else if (setup == u"custom")
            menu = AIEnhanceModifier::attach(&row, entity.name,
                                             {de,
                                              true,
                                              AIEnhancementList{std::make_shared<OpenAIFixGrammarEnhancement>(),
                                                                std::make_shared<OpenAITranslationEnhancement>(),
                                                                std::make_shared<OpenAIMakeConciseEnhancement>(),
                                                                std::make_shared<OpenAIAddCallToActionEnhancement>()},
                                              QSet<AIEnhancementCategory>{AIEnhancementCategory::seo},
                                              {QStringLiteral("openai-fix-grammar")},
                                              {}});
        else
            // The local translation kind knows "fr" but not "fr-FR".
            menu = presets::aiEnhance(&row, entity.name, QStringLiteral("fr"),
                                      AIEnhancementList{std::make_shared<DynamicTranslationEnhancement>()});
        QCOMPARE(sections(*menu), expectedSections);
        QCOMPARE(titles(*menu), expectedTitles);
    }

    void usageExamplesOfferTheirOwnKinds()
    {
        AppStoryDescriptionExampleView examples;
        const auto menus = examples.menus();
        QCOMPARE(menus.size(), 4);
        // The examples' texts are English and so is their language: no
        // translation into it, the local one no more than the service's.
        QCOMPARE(sections(*menus.at(0)), (QStringList{"IMPROVE TEXT"}));
        QCOMPARE(titles(*menus.at(1)), (QStringList{"Make Engaging", "Optimize for Marketing", "Add Call-to-Action"}));
        QCOMPARE(sections(*menus.at(2)), QStringList{"SEO OPTIMIZATION"});
        // The translation example shows what it is an example of: its text
        // is not in the language it translates into, so it is offered.
        QCOMPARE(titles(*menus.at(3)), QStringList{"Translate to English"});
        QCOMPARE(menus.at(3)->emptyMenuNote(), QString());
        ContextSpecificUsageExample business;
        QCOMPARE(titles(*business.menu()), (QStringList{"Improve Writing", "SEO Optimization"}));
    }

    void aDisabledMenuNeverShowsItsButton()
    {
        AIFixture ai;
        NameForm form([](kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field) {
            return presets::aiEnhanceAppName(row, field, QStringLiteral("en"), false);
        });
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.row->inputWidget()->setFocus();
        QTRY_VERIFY(form.row->inputWidget()->hasFocus());
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!form.menu->isButtonOffered());
        QVERIFY(!form.menu->enhanceButton()->isVisible());
    }

    void previewStatistics_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("enhanced");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("words");
        QTest::newRow("concise 200 to 150")
            << "concise" << QString(200, 'a') << QString(150, 'a') << 0.86 << "25% Reduced"
            << "";
        QTest::newRow("concise lengthened")
            << "concise" << QString(200, 'a') << QString(250, 'a') << 0.86 << "-25% Reduced"
            << "";
        QTest::newRow("one of three, truncated") << "concise"
                                                 << "abc"
                                                 << "ab" << 0.86 << "33% Reduced"
                                                 << "";
        QTest::newRow("confidence") << "grammar"
                                    << "two words"
                                    << "now three words" << 0.92 << "92% Improved"
                                    << "+1 words";
        QTest::newRow("fewer words") << "grammar"
                                     << "one two  three"
                                     << "one two" << 0.95 << "95% Improved"
                                     << "-1 words";
        QTest::newRow("lines without blanks are one word") << "grammar"
                                                           << "a"
                                                           << "x\ny\nz" << 0.95 << "95% Improved"
                                                           << "";
        QTest::newRow("empty original") << "concise"
                                        << ""
                                        << "abc" << 0.86 << "0% Reduced"
                                        << "+1 words";
    }
    void previewStatistics()
    {
        QFETCH(QString, kind);
        QFETCH(QString, original);
        QFETCH(QString, enhanced);
        QFETCH(double, confidence);
        QFETCH(QString, chip);
        QFETCH(QString, words);
        const AIEnhancementPtr enhancement = kind == u"concise"
                                                 ? AIEnhancementPtr(std::make_shared<OpenAIMakeConciseEnhancement>())
                                                 : std::make_shared<OpenAIFixGrammarEnhancement>();
        AIEnhancementPreviewSheet sheet(EnhancementResult(original, enhanced, enhancement, QString(), confidence, {}),
                                        {}, {});
        QCOMPARE(sheet.changeChip()->text(), chip);
        QCOMPARE(sheet.wordChip() ? sheet.wordChip()->text() : QString(), words);
        // Each statistic carries its symbol beside its text.
        const auto symbolOf = [](QLabel *chipText) {
            auto *symbol = chipText->parentWidget()->findChild<kit::SymbolView *>(QStringLiteral("chipSymbol"));
            return symbol && symbol->isVisibleTo(chipText->parentWidget()) ? symbol->symbolName() : QString();
        };
        QCOMPARE(symbolOf(sheet.changeChip()), QStringLiteral("chart.line.uptrend.xyaxis"));
        if (sheet.wordChip())
            QCOMPARE(symbolOf(sheet.wordChip()), QStringLiteral("text.word.spacing"));
    }

    void previewModeAndCopy()
    {
        int accepted = 0;
        int cancelled = 0;
        AIEnhancementPreviewSheet sheet(
            EnhancementResult(QStringLiteral("a"), QStringLiteral("b"), std::make_shared<OpenAIFixGrammarEnhancement>(),
                              QString(), 0.9, {}),
            [&] { return ++accepted > 0; }, [&] { ++cancelled; });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.modeButton()->text(), QStringLiteral("Enhanced"));
        // The comparison comes over the enhanced view, which fades out
        // beneath it; back again, the leaving comparison lets clicks through
        // at once, and the enhanced view ends fully shown.
        QTest::mouseClick(sheet.modeButton(), Qt::LeftButton);
        QCOMPARE(sheet.modeButton()->text(), QStringLiteral("Compare"));
        QVERIFY(sheet.isShowingComparison());
        QVERIFY(sheet.comparisonView()->isVisible());
        QTRY_VERIFY(sheet.enhancedView()->isHidden());
        QTRY_VERIFY(!sheet.comparisonView()->graphicsEffect());
        QTest::mouseClick(sheet.modeButton(), Qt::LeftButton);
        QVERIFY(!sheet.isShowingComparison());
        QVERIFY(sheet.enhancedView()->isVisible());
        QTest::mouseClick(sheet.window()->windowHandle(), Qt::LeftButton, {},
                          sheet.copyButton()->mapTo(&sheet, sheet.copyButton()->rect().center()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b"));
        QVERIFY(sheet.isCopyConfirmed());
        QCOMPARE(sheet.copyButton()->text(), QStringLiteral("Copied"));
        // "Copied" fades in, and the fade ends.
        QVERIFY(sheet.copyButton()->graphicsEffect());
        QTRY_VERIFY(!sheet.copyButton()->graphicsEffect());
        QTRY_VERIFY(sheet.comparisonView()->isHidden());
        QTRY_VERIFY(!sheet.enhancedView()->graphicsEffect());
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.isCopyConfirmed(), 4000);
        QTRY_VERIFY(!sheet.copyButton()->graphicsEffect());
        QVERIFY(testing::clickWhenReachable(sheet.acceptButton()));
        QTRY_COMPARE(accepted, 1);
        QCOMPARE(cancelled, 0);
    }
};

QTEST_MAIN(TstAIEnhanceMenu)
#include "tst_ai_enhance_menu.moc"
