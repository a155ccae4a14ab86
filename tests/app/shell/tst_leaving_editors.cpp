// Every way out of an editor with unsaved edits asks first: save (and go
// once saved), discard (and go) or stay (nothing changes, the selection
// included). Driven through the real window with mouse clicks, against the
// fake App Store Connect.
#include "signed_in_window.h"

#include "app_info_header.h"
#include "app_selection_card.h"
#include "app_selector_card.h"
#include "app_selector_sheet.h"
#include "app_store_information_view.h"
#include "application_service.h"
#include "event_turns.h"
#include "focus_walk.h"
#include "language_list_sheet.h"
#include "language_switcher.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "submission_manager.h"
#include "tinted_button.h"
#include "tracked_date_picker.h"
#include "tracked_editable_field_row.h"
#include "tracked_entity_frame.h"
#include "unsaved_changes_guard.h"
#include "vantro_save_prompt.h"
#include "version_release_view.h"
#include "version_selector.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <QWidgetAction>

using namespace tessaro;

namespace {

enum class Way { sidebar, appPicker, versionMenu, refresh, windowClose, quitKey };

const QString kNamePath = QStringLiteral("/v1/appInfoLocalizations/a1-info-en");

} // namespace

Q_DECLARE_METATYPE(Way)

class TstLeavingEditors : public QObject {
    Q_OBJECT

    fixtures::SignedInWindow m_shell;

    AppStoreInformationView *infoScreen() const
    {
        return qobject_cast<AppStoreInformationView *>(m_shell.view()->detail()->screen());
    }

    QLineEdit *nameField() const
    {
        auto *row = infoScreen()->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        return row ? qobject_cast<QLineEdit *>(row->inputWidget()) : nullptr;
    }

    // The section the app name is edited in, with its own Save and Discard.
    kit::TrackedEntityFrame *nameSection() const
    {
        for (QWidget *w = nameField(); w; w = w->parentWidget())
            if (auto *frame = qobject_cast<kit::TrackedEntityFrame *>(w); frame && frame->pendingChanges())
                return frame;
        return nullptr;
    }

    // The Discard of the save prompt, or of the name's own section.
    QPushButton *discardButton(bool fromSection) const
    {
        if (!fromSection)
            return infoScreen()->moduleFrame()->savePrompt()->discardButton();
        kit::TrackedEntityFrame *section = nameSection();
        return section ? section->pendingChanges()->discardButton() : nullptr;
    }

    // The key goes where the window sends it, as the user's next key does.
    void typeIntoWindow(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_shell.window->windowHandle(), c.toLatin1());
    }

    int writesTo(const QString &path) const
    {
        int count = 0;
        for (const auto &request : m_shell.server->requests())
            count += request.method != QLatin1String("GET") && request.path == path;
        return count;
    }

    // What stands in the way of a fresh case, told when one cannot start.
    QString whatIsOpen() const
    {
        QStringList open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
                open.append(widget->objectName());
        QString told = QStringLiteral("shown section %1, loading %2, questions open [%3]")
                           .arg(int(m_shell.view()->detail()->shownItem()))
                           .arg(m_shell.app->applicationService()->isLoading())
                           .arg(open.join(u','));
        if (AppStoreInformationView *screen = infoScreen())
            told += QStringLiteral(", App Information saving %1, unsaved %2 (%3)")
                        .arg(screen->saver() && screen->saver()->isSaving())
                        .arg(screen->submissionManager()->hasUnsavedChanges())
                        .arg(screen->submissionManager()->validationErrors().join(u'|'));
        return told;
    }

    // Opens App Information and types into the app name, as a user does.
    // Empty when done, else why not.
    QString editTheName()
    {
        if (!m_shell.open(SidebarItem::appInformation))
            return QStringLiteral("App Information did not open: ") + whatIsOpen();
        if (!QTest::qWaitFor(
                [this] {
                    return infoScreen()->viewState() == AppStoreInformationView::ViewState::loaded && nameField() &&
                           !m_shell.app->applicationService()->isLoading();
                },
                10000))
            return QStringLiteral("App Information did not load: ") + whatIsOpen();
        // Typed onto what the store holds, never onto what an earlier case left.
        if (!QTest::qWaitFor([this] { return nameField() && nameField()->text() == m_storedName; }, 10000))
            return QStringLiteral("the name field shows \"%1\", the store holds \"%2\"")
                .arg(nameField() ? nameField()->text() : QStringLiteral("(none)"), storedName());
        QLineEdit *line = nameField();
        // Typing needs the window active, as a click gives it on a desktop.
        // Offscreen nothing hands activation back once an earlier case's
        // question has closed, and in an inactive window the click moves no
        // focus the guard could see (nor QApplication::focusWidget()).
        m_shell.window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_shell.window.get()))
            return QStringLiteral("the window did not become active");
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral(" Pro"));
        m_typed = line->text();
        if (m_typed != m_storedName + QStringLiteral(" Pro"))
            return QStringLiteral("the name field took \"%1\"").arg(m_typed);
        return infoScreen()->submissionManager()->hasUnsavedChanges() ? QString()
                                                                       : QStringLiteral("typing left no unsaved change");
    }

    QString storedName() const
    {
        const auto stored =
            m_shell.server->resource(QStringLiteral("appInfoLocalizations"), QStringLiteral("a1-info-en"));
        return stored ? stored->value("attributes").toObject().value("name").toString() : QString();
    }

    // Takes the way out with the mouse; the question (if any) stays open.
    void take(Way way)
    {
        TessaroView *view = m_shell.view();
        switch (way) {
        case Way::sidebar: QTest::mouseClick(view->sidebar()->row(SidebarItem::screenshots), Qt::LeftButton); break;
        case Way::appPicker: {
            QTest::mouseClick(view->header()->appCard(), Qt::LeftButton);
            AppSelectorSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = view->header()->appSelectorSheet()) && sheet->isVisible());
            for (AppSelectionCard *card : sheet->cards())
                if (card->app()->id() == QLatin1String("a2"))
                    QTest::mouseClick(card, Qt::LeftButton);
            break;
        }
        case Way::versionMenu: {
            VersionSelector *selector = view->header()->versionSelector();
            QTimer::singleShot(0, selector, [selector] {
                QMenu *menu = selector->versionMenu();
                QTRY_VERIFY(menu->isVisible());
                // A busy machine may not have laid the entries out yet.
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                for (QAction *action : menu->actions())
                    if (action->objectName() == QLatin1String("version:a1-v2"))
                        QTest::mouseClick(static_cast<QWidgetAction *>(action)->defaultWidget(), Qt::LeftButton);
            });
            QTest::mouseClick(selector, Qt::LeftButton);
            QTRY_VERIFY(!selector->versionMenu()->isVisible());
            break;
        }
        case Way::refresh: QTest::mouseClick(view->refreshButton(), Qt::LeftButton); break;
        case Way::windowClose: m_shell.window->close(); break;
        case Way::quitKey: pressQuit(); break;
        }
    }

    // Ctrl+Q where the user's keys go: the window, active as a click or a
    // closing sheet leaves it on a desktop. Offscreen nothing hands the
    // activation back once a sheet or an earlier case's question has closed.
    void pressQuit()
    {
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        QTest::keyClick(m_shell.window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    }

    bool taken(Way way, int loadsBefore) const
    {
        switch (way) {
        case Way::sidebar: return m_shell.view()->detail()->shownItem() == SidebarItem::screenshots;
        case Way::appPicker: return m_shell.app->appState()->selectedApp()->id() == QLatin1String("a2");
        case Way::versionMenu:
            return m_shell.app->appState()->selectedApp()->selectedVersion() &&
                   m_shell.app->appState()->selectedApp()->selectedVersion()->id() == QLatin1String("a1-v2");
        case Way::refresh: return m_loads > loadsBefore;
        case Way::windowClose:
        case Way::quitKey: return !m_shell.window->isVisible();
        }
        return false;
    }

    static QMessageBox *openBox(const QString &name)
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible() && box->objectName() == name)
                return box;
        return nullptr;
    }

    static void answer(const QString &boxName, const QString &buttonName)
    {
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = openBox(boxName)) != nullptr);
        auto *button = box->findChild<QPushButton *>(buttonName);
        QVERIFY2(button, qPrintable(buttonName));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    int m_loads = 0;
    int m_cases = 0;
    QString m_storedName;
    QString m_typed;

private slots:
    // One window for every case: each case starts on App Information of the
    // first app's editable version with the app name just typed into.
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(m_shell.start());
        connect(m_shell.app->applicationService().get(), &ApplicationService::isLoadingChanged, this, [this] {
            if (m_shell.app->applicationService()->isLoading())
                ++m_loads;
        });
    }

    void init()
    {
        // An earlier case's save or load still under way would land on the
        // store after it is set below, or on the screen after it is typed into.
        QVERIFY2(settled(), qPrintable(whatIsOpen()));
        m_shell.server->setLatency(std::chrono::milliseconds(0));
        // Everything the editor checks is in order, so Save may run. The name
        // is new to the app each time: a name it knew before an earlier case
        // saved over it reads, for a while after that save, as a copy the
        // write has not reached yet, and the app keeps the saved name.
        m_storedName = QStringLiteral("Alpine Weather %1").arg(++m_cases);
        m_shell.server->put(QStringLiteral("appInfoLocalizations"), QStringLiteral("a1-info-en"),
                            QJsonObject{{"locale", "en-US"},
                                        {"name", m_storedName},
                                        {"subtitle", "Forecasts"},
                                        {"privacyPolicyUrl", "https://example.com/privacy"}},
                            QJsonObject{{"appInfo", fakes::FakeAscServer::toOne("appInfos", "a1-info")}});
        m_shell.server->clearRequests();
        if (!m_shell.window->isVisible()) {
            m_shell.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
        }
        const auto state = m_shell.app->appState();
        if (state->selectedApp()->id() != QLatin1String("a1"))
            for (const auto &app : m_shell.app->applicationService()->apps())
                if (app->id() == QLatin1String("a1"))
                    state->setSelectedApp(app);
        if (const auto version = state->selectedApp()->selectedVersion(); version && version->id() != "a1-v1")
            state->selectedApp()->switchVersion(QStringLiteral("a1-v1"));
        if (m_shell.view()->detail()->shownItem() == SidebarItem::appInformation)
            QVERIFY2(m_shell.open(SidebarItem::screenshots), qPrintable(whatIsOpen()));
        const QString notEdited = editTheName();
        QVERIFY2(notEdited.isEmpty(), qPrintable(notEdited));
        QTRY_VERIFY2(infoScreen()->submissionManager()->canSubmit(),
                     qPrintable(infoScreen()->submissionManager()->validationErrors().join(u'|')));
    }

    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
                widget->close();
        QVERIFY2(settled(), qPrintable(whatIsOpen()));
        if (auto *screen = infoScreen()) {
            screen->submissionManager()->discardAll();
            if (auto *button = screen->findChild<LanguageSwitcherButton *>())
                button->appLanguages()->discardChanges();
            QTRY_VERIFY2(!screen->submissionManager()->hasUnsavedChanges(), qPrintable(whatIsOpen()));
        }
    }

    // No load and no save of the screen (its languages' included) is under way.
    bool settled() const
    {
        return QTest::qWaitFor(
            [this] {
                if (m_shell.app->applicationService()->isLoading())
                    return false;
                AppStoreInformationView *screen = infoScreen();
                if (!screen)
                    return true;
                if (screen->saver() && screen->saver()->isSaving())
                    return false;
                const auto *button = screen->findChild<LanguageSwitcherButton *>();
                return !button || !button->appLanguages()->isSaveRunning();
            },
            10000);
    }

    void cleanupTestCase() { m_shell.stop(); }

    void everyWayOutAsksFirst_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("answer");
        const QList<QPair<const char *, Way>> ways = {{"sidebar", Way::sidebar},
                                                      {"app picker", Way::appPicker},
                                                      {"version menu", Way::versionMenu},
                                                      {"refresh", Way::refresh},
                                                      {"window close", Way::windowClose},
                                                      {"quit key", Way::quitKey}};
        for (const auto &[name, way] : ways)
            for (const char *answer : {"unsavedChangesStay", "unsavedChangesDiscard", "unsavedChangesSave"})
                QTest::addRow("%s, %s", name, answer + 14) << way << QString::fromLatin1(answer);
    }

    void everyWayOutAsksFirst()
    {
        QFETCH(Way, way);
        QFETCH(QString, answer);
        const int loadsBefore = m_loads;
        take(way);
        QTRY_VERIFY(openBox(QStringLiteral("unsavedChangesQuestion")));
        // Nothing has moved while the question is open.
        QVERIFY(!taken(way, loadsBefore));
        QCOMPARE(nameField()->text(), m_typed);

        this->answer(QStringLiteral("unsavedChangesQuestion"), answer);
        if (answer == QLatin1String("unsavedChangesStay")) {
            QTRY_VERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
            QVERIFY(!taken(way, loadsBefore));
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            QCOMPARE(m_shell.app->appState()->selectedSidebarItem(), std::optional(SidebarItem::appInformation));
            QVERIFY(m_shell.view()->sidebar()->row(SidebarItem::appInformation)->isSelected());
            QCOMPARE(nameField()->text(), m_typed);
            QVERIFY(infoScreen()->submissionManager()->hasUnsavedChanges());
            QCOMPARE(writesTo(kNamePath), 0);
            // Back where the user was typing, though the click on the way out
            // had taken the focus.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nameField()));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(taken(way, loadsBefore), 10000);
        if (answer == QLatin1String("unsavedChangesSave")) {
            QCOMPARE(writesTo(kNamePath), 1);
            const auto stored =
                m_shell.server->resource(QStringLiteral("appInfoLocalizations"), QStringLiteral("a1-info-en"));
            QCOMPARE(stored->value("attributes").toObject().value("name").toString(), m_typed);
        } else {
            QCOMPARE(writesTo(kNamePath), 0);
        }
    }

    // Ctrl+Q after the language sheet was opened from App Information and
    // closed again, by Escape or by its close button: the keys are the
    // window's again, and it quits the way it always does, asking first.
    void theQuitKeyQuitsOnceTheLanguageSheetHasClosed_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("closed with Escape") << true;
        QTest::newRow("closed with its close button") << false;
    }
    void theQuitKeyQuitsOnceTheLanguageSheetHasClosed()
    {
        QFETCH(bool, byEscape);
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<LanguageSwitcherSheet> sheet;
        QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        if (byEscape)
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet->findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!sheet || !sheet->isVisible());

        pressQuit();
        QTRY_VERIFY(openBox(QStringLiteral("unsavedChangesQuestion")));
        QVERIFY(m_shell.window->isVisible());
        answer(QStringLiteral("unsavedChangesQuestion"), QStringLiteral("unsavedChangesDiscard"));
        QTRY_VERIFY(!m_shell.window->isVisible());
    }

    // Ctrl+Q while the language sheet is open, the keys going to the sheet:
    // the application quits from any of its windows, the same way, asking
    // about the unsaved edits first. Staying leaves the user in the sheet
    // with the edit kept; discarding closes the sheet with the window.
    void theQuitKeyQuitsFromTheLanguageSheet_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("stay") << QStringLiteral("unsavedChangesStay");
        QTest::newRow("discard") << QStringLiteral("unsavedChangesDiscard");
    }
    void theQuitKeyQuitsFromTheLanguageSheet()
    {
        QFETCH(QString, answer);
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<LanguageSwitcherSheet> sheet;
        QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(sheet));

        QTest::keyClick(sheet->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(openBox(QStringLiteral("unsavedChangesQuestion")));
        QVERIFY(m_shell.window->isVisible());
        QVERIFY(sheet && sheet->isVisible());
        // A second press while the question is open asks nothing more.
        QTest::keyClick(openBox(QStringLiteral("unsavedChangesQuestion"))->windowHandle(), Qt::Key_Q,
                        Qt::ControlModifier);
        QVERIFY(testing::runQueuedWork());
        int questions = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            questions += qobject_cast<QMessageBox *>(widget) && widget->isVisible();
        QCOMPARE(questions, 1);

        this->answer(QStringLiteral("unsavedChangesQuestion"), answer);
        if (answer == QLatin1String("unsavedChangesStay")) {
            QTRY_VERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
            QVERIFY(testing::runQueuedWork());
            QVERIFY(m_shell.window->isVisible());
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(nameField()->text(), m_typed);
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            return;
        }
        QTRY_VERIFY(!m_shell.window->isVisible());
        QTRY_VERIFY(!sheet || !sheet->isVisible());
    }

    // The language sheet gives the keyboard back to where the user was: to
    // the field typed in before it opened, else to the button that opened
    // it, never to the first control of the window.
    void theLanguageSheetGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("fromTheField");
        QTest::newRow("typing in a field") << true;
        QTest::newRow("after a click in the sidebar") << false;
    }
    void theLanguageSheetGivesTheFocusBack()
    {
        QFETCH(bool, fromTheField);
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nameField()));
        if (!fromTheField) {
            QWidget *row = m_shell.view()->sidebar()->row(SidebarItem::appInformation);
            QTest::mouseClick(row, Qt::LeftButton);
            QTRY_VERIFY(QApplication::focusWidget() != nameField());
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<LanguageSwitcherSheet> sheet;
        QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet || !sheet->isVisible());
        QWidget *expected = fromTheField ? static_cast<QWidget *>(nameField()) : button;
        QTRY_COMPARE(m_shell.window->focusWidget(), expected);
        // Offscreen nothing hands the activation back as the sheet closes.
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // Staying in the quit question asked from the language sheet leaves the
    // keyboard where it was in the sheet: in the search typed into, in the
    // search still after a language was added by a click (the card takes no
    // keyboard, and the sheet builds the lists anew), on the bar's Save
    // tabbed to. Never on the first control of the sheet.
    void stayingFromTheLanguageSheetKeepsItsFocus_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("in the search") << QStringLiteral("search");
        QTest::newRow("in the search, a language added by a click") << QStringLiteral("added");
        QTest::newRow("on Save") << QStringLiteral("save");
    }
    void stayingFromTheLanguageSheetKeepsItsFocus()
    {
        QFETCH(QString, where);
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<LanguageSwitcherSheet> sheet;
        QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QLineEdit *search = sheet->searchBar()->field();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(search));
        QString added;
        if (where == QLatin1String("search")) {
            QTest::keyClicks(search, QStringLiteral("deu"));
        } else {
            QTRY_VERIFY(!sheet->availableCards().isEmpty());
            AvailableLanguageCard *card = sheet->availableCards().constFirst();
            added = card->accessibleName();
            QVERIFY(testing::clickWhenReachable(card));
            QTRY_VERIFY(button->appLanguages()->hasUnsavedChanges());
            if (where == QLatin1String("save"))
                QVERIFY(testing::tabTo(sheet->formContainer()->pendingChanges()->saveButton()));
        }
        QVERIFY(testing::runQueuedWork());
        const QPointer<QWidget> before = QApplication::focusWidget();
        QVERIFY(before && sheet->isAncestorOf(before));
        if (!added.isEmpty() && where == QLatin1String("added"))
            QCOMPARE(before.data(), static_cast<QWidget *>(search));

        QTest::keyClick(sheet->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(openBox(QStringLiteral("unsavedChangesQuestion")));
        answer(QStringLiteral("unsavedChangesQuestion"), QStringLiteral("unsavedChangesStay"));
        QTRY_VERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(sheet && sheet->isVisible());
        QTRY_COMPARE(sheet->focusWidget(), before.data());
        // Offscreen nothing hands the activation back as the question closes.
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QCOMPARE(QApplication::focusWidget(), before.data());
        if (where == QLatin1String("search")) {
            QTest::keyClick(sheet->windowHandle(), Qt::Key_T);
            QCOMPARE(search->text(), QStringLiteral("deut"));
        }
        sheet->findChild<QToolButton *>(QStringLiteral("closeButton"))->click();
        QTRY_VERIFY(!sheet || !sheet->isVisible());
    }

    // A window of its own holds what the main window's close question cannot
    // name, such as a name half typed into a prompt: the quit key leaves it
    // and the main window alone, whether the window blocks the main one or not.
    void theQuitKeyLeavesAWindowWithTypedTextAlone_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("prompt over the window") << true;
        QTest::newRow("window beside it") << false;
    }
    void theQuitKeyLeavesAWindowWithTypedTextAlone()
    {
        QFETCH(bool, modal);
        QDialog prompt(m_shell.window.get());
        auto *field = new QLineEdit(&prompt);
        (new QVBoxLayout(&prompt))->addWidget(field);
        prompt.setWindowModality(modal ? Qt::WindowModal : Qt::NonModal);
        prompt.show();
        prompt.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&prompt));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("half a na"));

        QTest::keyClick(prompt.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
        QVERIFY(m_shell.window->isVisible());
        QVERIFY(prompt.isVisible());
        QCOMPARE(field->text(), QStringLiteral("half a na"));
        QTest::keyClick(prompt.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!prompt.isVisible());
    }

    // Choosing what is already shown (the open section's row, the version or
    // the app already chosen) is no way out: nothing is asked, and the typed
    // edit stays as it was.
    void choosingWhatIsShownAsksNothing_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("sidebar") << Way::sidebar;
        QTest::newRow("version menu") << Way::versionMenu;
        QTest::newRow("app picker") << Way::appPicker;
    }
    void choosingWhatIsShownAsksNothing()
    {
        QFETCH(Way, way);
        TessaroView *view = m_shell.view();
        switch (way) {
        case Way::sidebar: QTest::mouseClick(view->sidebar()->row(SidebarItem::appInformation), Qt::LeftButton); break;
        case Way::versionMenu: {
            VersionSelector *selector = view->header()->versionSelector();
            QTimer::singleShot(0, selector, [selector] {
                QMenu *menu = selector->versionMenu();
                QTRY_VERIFY(menu->isVisible());
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                for (QAction *action : menu->actions())
                    if (action->objectName() == QLatin1String("version:a1-v1"))
                        QTest::mouseClick(static_cast<QWidgetAction *>(action)->defaultWidget(), Qt::LeftButton);
            });
            QTest::mouseClick(selector, Qt::LeftButton);
            QTRY_VERIFY(!selector->versionMenu()->isVisible());
            break;
        }
        case Way::appPicker: {
            QTest::mouseClick(view->header()->appCard(), Qt::LeftButton);
            AppSelectorSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = view->header()->appSelectorSheet()) && sheet->isVisible());
            const QPointer<AppSelectorSheet> closing(sheet);
            for (AppSelectionCard *card : sheet->cards())
                if (card->app()->id() == QLatin1String("a1"))
                    QTest::mouseClick(card, Qt::LeftButton);
            QTRY_VERIFY(!closing || !closing->isVisible());
            break;
        }
        default: QFAIL("not a choice");
        }
        // Whatever the click would set off has had its turn.
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
        QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
        QCOMPARE(m_shell.app->appState()->selectedApp()->id(), QStringLiteral("a1"));
        QCOMPARE(m_shell.app->appState()->selectedApp()->selectedVersion()->id(), QStringLiteral("a1-v1"));
        QCOMPARE(nameField()->text(), m_typed);
        QVERIFY(infoScreen()->submissionManager()->hasUnsavedChanges());
    }

    // One language save at a time, shown in the language sheet: while the
    // save of the leave question sends an added language, the sheet opened
    // meanwhile says so, its Save, Discard and Remove are off with a reason
    // and Escape leaves it open; a press on its Save sends nothing twice. A
    // save started from the sheet holds the way out the same. Once either
    // ends, the next save from the sheet runs and sends, and leaving goes on;
    // a failure is told in one window that is shown, with no question over it.
    void languageSavesRunOneAtATime_data()
    {
        QTest::addColumn<bool>("fromSheet");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("next");
        QTest::newRow("sheet first") << true << QStringLiteral("it") << QStringLiteral("stays") << QStringLiteral("pl");
        QTest::newRow("sheet first, leaving waits")
            << true << QStringLiteral("nl-NL") << QStringLiteral("waits") << QStringLiteral("ro");
        QTest::newRow("sheet first, fails") << true << QStringLiteral("sv") << QStringLiteral("fails") << QString();
        QTest::newRow("leave question first")
            << false << QStringLiteral("fr-FR") << QStringLiteral("waits") << QStringLiteral("pt-BR");
        QTest::newRow("leave question first, fails")
            << false << QStringLiteral("da") << QStringLiteral("fails") << QString();
    }

    void languageSavesRunOneAtATime()
    {
        QFETCH(bool, fromSheet);
        QFETCH(QString, locale);
        QFETCH(QString, ending);
        QFETCH(QString, next);
        const bool fails = ending == QLatin1String("fails");
        infoScreen()->submissionManager()->discardAll();
        QTRY_VERIFY(!infoScreen()->submissionManager()->hasUnsavedChanges());
        // Built again when the screen is shown again.
        QPointer<LanguageSwitcherButton> button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        std::shared_ptr<AppLanguages> languages = button->appLanguages();
        const auto cleanUp = qScopeGuard([&] {
            QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
            languages->discardChanges();
            if (LanguageSwitcherSheet *open = button ? button->sheet() : nullptr)
                open->reject();
        });
        const auto openSheet = [&button]() -> LanguageSwitcherSheet * {
            if (!button->sheet())
                QTest::mouseClick(button, Qt::LeftButton);
            const bool shown = QTest::qWaitFor([&button] { return button->sheet() && button->sheet()->isVisible(); }, 5000);
            return shown ? button->sheet() : nullptr;
        };
        const auto add = [&languages](LanguageSwitcherSheet *in, const QString &code) {
            for (AvailableLanguageCard *card : in->availableCards())
                if (card->locale() == code)
                    QTest::mouseClick(card, Qt::LeftButton);
            QTRY_VERIFY(languages->isPendingAddition(code));
        };
        LanguageSwitcherSheet *sheet = openSheet();
        QVERIFY(sheet);
        add(sheet, locale);
        m_shell.server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (fails)
            m_shell.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 500);
        m_shell.server->clearRequests();
        const auto created = [this] {
            int count = 0;
            for (const auto &request : m_shell.server->requests())
                count += request.method == QLatin1String("POST") &&
                         request.path == QLatin1String("/v1/appStoreVersionLocalizations");
            return count;
        };

        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        if (fromSheet) {
            QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
            QTRY_VERIFY(languages->isSendingLanguages());
            // The way out waits for the sheet's save as for the editor's own.
            QTest::mouseClick(m_shell.view()->sidebar()->row(SidebarItem::screenshots), Qt::LeftButton);
            QTRY_VERIFY(openBox(QStringLiteral("runningSaveNotice")));
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            if (ending == QLatin1String("stays"))
                answer(QStringLiteral("runningSaveNotice"), QStringLiteral("unsavedChangesStay"));
        } else {
            QTest::mouseClick(sheet->findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
            QTRY_VERIFY(!button->sheet());
            take(Way::sidebar);
            answer(QStringLiteral("unsavedChangesQuestion"), QStringLiteral("unsavedChangesSave"));
            QTRY_VERIFY(languages->isSendingLanguages());
            QVERIFY(sheet = openSheet());
            bar = sheet->formContainer()->pendingChanges();
        }

        QTRY_VERIFY(sheet->saveStatus()->isVisible());
        if (bar->isVisible()) {
            QVERIFY(!bar->saveButton()->isEnabled());
            QVERIFY(!bar->discardButton()->isEnabled());
            QVERIFY(!bar->saveButton()->toolTip().isEmpty());
            QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        }
        // The cards are built again for the save: each Remove of the cards shown is off, with its reason.
        const auto removalsHeld = [sheet] {
            int held = 0;
            for (ActiveLanguageCard *card : sheet->activeCards()) {
                if (!card->removeButton())
                    continue;
                if (card->removeButton()->isEnabled() || card->removeButton()->toolTip() == QLatin1String("Remove"))
                    return false;
                ++held;
            }
            return held > 0;
        };
        QTRY_VERIFY(removalsHeld());
        const QPointer<LanguageSwitcherSheet> left(sheet);
        // The sheet may be closed while its save runs (the save goes on);
        // it is kept open here to follow the save to its end.
        QCOMPARE(sheet->findChild<QToolButton *>(QStringLiteral("closeButton"))->toolTip(), QStringLiteral("Close"));

        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QCOMPARE(created(), 1);
        if (fails) {
            // Told once, over a window that is shown, and the user stays.
            const QString told = fromSheet ? QStringLiteral("saveErrorAlert") : QStringLiteral("unsavedChangesFailure");
            QMessageBox *failure = nullptr;
            QTRY_VERIFY((failure = openBox(told)) != nullptr);
            QVERIFY(failure->parentWidget() && failure->parentWidget()->window()->isVisible());
            // Whatever the save's end queued has run.
            QCoreApplication::processEvents();
            QVERIFY(!openBox(QStringLiteral("runningSaveNotice")));
            QVERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            QVERIFY(languages->isPendingAddition(locale));
            failure->close();
            return;
        }
        QVERIFY(!languages->isPendingAddition(locale));
        if (ending == QLatin1String("stays")) {
            QTRY_VERIFY(!sheet->saveStatus()->isVisible());
            QTest::keyClick(sheet, Qt::Key_Escape);
            QTRY_VERIFY(!button->sheet());
            // Nothing is left to ask about: the way out is taken at once.
            take(Way::sidebar);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.view()->detail()->shownItem(), SidebarItem::screenshots, 10000);
        QVERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
        // The sheet of the screen left is not left over the next one.
        QTRY_VERIFY(!left || !left->isVisible());

        // Back on the screen, the next save from the sheet runs and sends.
        QVERIFY(m_shell.open(SidebarItem::appInformation));
        QTRY_VERIFY((button = infoScreen()->findChild<LanguageSwitcherButton *>()) != nullptr);
        languages = button->appLanguages();
        QVERIFY(sheet = openSheet());
        add(sheet, next);
        m_shell.server->clearRequests();
        bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(created() == 1 && !languages->isSaveRunning(), 10000);
        QVERIFY(!languages->isPendingAddition(next));
        QTRY_VERIFY(!sheet->saveStatus()->isVisible());
    }

    // A language added in the language sheet and not saved yet is pending
    // work of the screen like any edit: leaving asks, and each answer does
    // what it says for the language as well.
    void addedLanguageIsAskedAbout_data()
    {
        QTest::addColumn<QString>("answer");
        for (const char *answer : {"unsavedChangesStay", "unsavedChangesDiscard", "unsavedChangesSave"})
            QTest::newRow(answer + 14) << QString::fromLatin1(answer);
    }

    void addedLanguageIsAskedAbout()
    {
        QFETCH(QString, answer);
        // Only the language is pending: the name typed on the way in is taken back.
        infoScreen()->submissionManager()->discardAll();
        QTRY_VERIFY(!infoScreen()->submissionManager()->hasUnsavedChanges());
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        const std::shared_ptr<AppLanguages> languages = button->appLanguages();
        QTest::mouseClick(button, Qt::LeftButton);
        LanguageSwitcherSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
        AvailableLanguageCard *german = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            german = card->locale() == QLatin1String("de-DE") ? card : german;
        QVERIFY(german);
        QTest::mouseClick(german, Qt::LeftButton);
        QTRY_VERIFY(button->showsUnsavedChanges());
        QTest::mouseClick(sheet->findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!button->sheet());
        m_shell.server->clearRequests();

        take(Way::sidebar);
        QTRY_VERIFY(openBox(QStringLiteral("unsavedChangesQuestion")));
        QVERIFY2(openBox(QStringLiteral("unsavedChangesQuestion"))->text().contains(QStringLiteral("App Languages")),
                 qPrintable(openBox(QStringLiteral("unsavedChangesQuestion"))->text()));
        QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
        this->answer(QStringLiteral("unsavedChangesQuestion"), answer);

        const auto posts = [this](const QString &path) {
            QList<QJsonObject> bodies;
            for (const auto &request : m_shell.server->requests())
                if (request.method == QLatin1String("POST") && request.path == path)
                    bodies.append(request.body.toObject());
            return bodies;
        };
        if (answer == QLatin1String("unsavedChangesStay")) {
            QTRY_VERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
            QVERIFY(testing::runQueuedWork());
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            QVERIFY(languages->isPendingAddition(QStringLiteral("de-DE")));
            QVERIFY(button->showsUnsavedChanges());
            QVERIFY(posts(QStringLiteral("/v1/appStoreVersionLocalizations")).isEmpty());
            languages->discardChanges();
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.view()->detail()->shownItem(), SidebarItem::screenshots, 10000);
        if (answer == QLatin1String("unsavedChangesDiscard")) {
            QVERIFY(!languages->hasUnsavedChanges());
            QVERIFY(posts(QStringLiteral("/v1/appStoreVersionLocalizations")).isEmpty());
            return;
        }
        const QList<QJsonObject> created = posts(QStringLiteral("/v1/appStoreVersionLocalizations"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first()["data"]["attributes"]["locale"].toString(), QStringLiteral("de-DE"));
        QVERIFY(!languages->hasUnsavedChanges());
    }

    // A save still running when the user leaves is waited for: text typed
    // during it is asked about once it ends, and a failure keeps the user
    // where its reason is shown. Quitting goes only once what was typed is
    // stored; a save that failed keeps the application open with the edit.
    void leavingDuringASaveWaitsForIt_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("typesOn");
        QTest::addColumn<bool>("fromSection");
        QTest::addColumn<Way>("way");
        QTest::newRow("saved, typed on") << false << true << false << Way::sidebar;
        QTest::newRow("saved, nothing more") << false << false << false << Way::sidebar;
        QTest::newRow("failed") << true << false << false << Way::sidebar;
        QTest::newRow("section's own save, failed") << true << false << true << Way::sidebar;
        QTest::newRow("quit, saved") << false << false << false << Way::quitKey;
        QTest::newRow("quit, saved, typed on") << false << true << false << Way::quitKey;
        QTest::newRow("quit, failed") << true << false << false << Way::quitKey;
        QTest::newRow("quit, section's own save, failed") << true << false << true << Way::quitKey;
    }

    void leavingDuringASaveWaitsForIt()
    {
        QFETCH(bool, fails);
        QFETCH(bool, typesOn);
        QFETCH(bool, fromSection);
        QFETCH(Way, way);
        const int loadsBefore = m_loads;
        VantroSavePrompt *prompt = infoScreen()->moduleFrame()->savePrompt();
        QTRY_VERIFY2(prompt->isVisible() && prompt->saveButton()->isEnabled(),
                     qPrintable(infoScreen()->submissionManager()->validationErrors().join(u'|')));
        m_shell.server->setLatency(std::chrono::milliseconds(700), kNamePath);
        if (fails)
            m_shell.server->failNext(QStringLiteral("PATCH"), kNamePath, 500);
        if (fromSection) {
            kit::TrackedEntityFrame *section = nullptr;
            for (QWidget *w = nameField(); w && !section; w = w->parentWidget())
                if (auto *frame = qobject_cast<kit::TrackedEntityFrame *>(w); frame && frame->pendingChanges())
                    section = frame;
            QVERIFY(section);
            QTRY_VERIFY(section->pendingChanges()->saveButton()->isEnabled());
            QTest::mouseClick(section->pendingChanges()->saveButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(prompt->saveButton(), Qt::LeftButton);
        }
        QVERIFY(prompt->isSubmitting());
        // What cannot act while the save runs is disabled and says why.
        QVERIFY(!prompt->discardButton()->isEnabled());
        QVERIFY(prompt->discardButton()->toolTip().contains(QStringLiteral("being saved")));
        if (typesOn)
            QTest::keyClicks(nameField(), QStringLiteral(" X"));
        take(way);
        QTRY_VERIFY(openBox(QStringLiteral("runningSaveNotice")));
        QVERIFY(!taken(way, loadsBefore));
        QVERIFY(openBox(QStringLiteral("runningSaveNotice"))->informativeText().contains(QStringLiteral("discarded")));
        // It says what comes next, either way the save ends.
        QVERIFY(openBox(QStringLiteral("runningSaveNotice"))->text().contains(QStringLiteral("you leave as you asked")));
        QVERIFY(openBox(QStringLiteral("runningSaveNotice"))
                    ->informativeText()
                    .contains(QStringLiteral("If the save fails, you stay here and are told why")));
        QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);

        if (fails) {
            QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 10000);
            QTRY_VERIFY(!openBox(QStringLiteral("runningSaveNotice")));
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            // The failure is told in one window at most, never under a question.
            QVERIFY(testing::runQueuedWork());
            QList<QMessageBox *> shown;
            QStringList names;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                    shown.append(box);
                    names.append(box->objectName());
                }
            QCOMPARE(names, fromSection ? QStringList{u"saveErrorAlert"_qs} : QStringList());
            if (fromSection) {
                QTest::mouseClick(shown.first()->buttons().first(), Qt::LeftButton);
                QTRY_VERIFY(!shown.first()->isVisible());
            } else {
                QVERIFY(prompt->isErrorRowShown());
                QVERIFY2(prompt->errorText().contains(QStringLiteral("Your changes are kept")),
                         qPrintable(prompt->errorText()));
            }
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            QCOMPARE(nameField()->text(), m_typed);
            QVERIFY(infoScreen()->submissionManager()->hasUnsavedChanges());
            // Nothing goes on by itself once the failure has been read.
            QVERIFY(testing::runQueuedWork());
            QVERIFY(!taken(way, loadsBefore));
            QVERIFY(m_shell.window->isVisible());
            return;
        }
        if (typesOn) {
            QTRY_VERIFY_WITH_TIMEOUT(openBox(QStringLiteral("unsavedChangesQuestion")), 10000);
            answer(QStringLiteral("unsavedChangesQuestion"), QStringLiteral("unsavedChangesStay"));
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            QVERIFY(!taken(way, loadsBefore));
            QCOMPARE(nameField()->text(), m_typed + QStringLiteral(" X"));
            QVERIFY(infoScreen()->submissionManager()->hasUnsavedChanges());
            QCOMPARE(storedName(), m_typed);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(taken(way, loadsBefore), 10000);
        QVERIFY(!openBox(QStringLiteral("runningSaveNotice")));
        QCOMPARE(writesTo(kNamePath), 1);
        QCOMPARE(storedName(), m_typed);
    }

    // Discarding gives the field the edit was made in back for typing, the
    // caret after its text and nothing selected, whichever Discard was used:
    // the next key goes on after the saved text, never over it.
    void aDiscardGivesTheFieldBack_data()
    {
        QTest::addColumn<bool>("fromSection");
        QTest::newRow("save prompt") << false;
        QTest::newRow("section's own bar") << true;
    }

    void aDiscardGivesTheFieldBack()
    {
        QFETCH(bool, fromSection);
        QPushButton *discard = discardButton(fromSection);
        QVERIFY(discard);
        QTRY_VERIFY(discard->isVisible() && discard->isEnabled());
        // Scrolled to as the user does; a click on it lands where it is seen.
        testing::scrollIntoView(discard);
        QVERIFY(testing::clickWhenReachable(discard));
        answer(QStringLiteral("discardAllConfirmation"), QStringLiteral("confirmDiscardAll"));
        QTRY_VERIFY(!openBox(QStringLiteral("discardAllConfirmation")));
        QCOMPARE(nameField()->text(), m_storedName);
        QVERIFY(!infoScreen()->submissionManager()->hasUnsavedChanges());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nameField()));
        QVERIFY(!nameField()->hasSelectedText());
        QCOMPARE(nameField()->cursorPosition(), m_storedName.size());
        typeIntoWindow(QStringLiteral("x"));
        QCOMPARE(nameField()->text(), m_storedName + QStringLiteral("x"));
    }

    // A Discard answered once a save has started discards nothing and tells
    // the user to wait: the focus stays in the field typed in, and the next
    // key lands there.
    void aDiscardRefusedLeavesTheFocusAlone_data()
    {
        QTest::addColumn<bool>("fromSection");
        QTest::newRow("save prompt") << false;
        QTest::newRow("section's own bar") << true;
    }

    void aDiscardRefusedLeavesTheFocusAlone()
    {
        QFETCH(bool, fromSection);
        QPushButton *discard = discardButton(fromSection);
        QVERIFY(discard);
        QTRY_VERIFY(discard->isVisible() && discard->isEnabled());
        // Scrolled to as the user does; a click on it lands where it is seen.
        testing::scrollIntoView(discard);
        QVERIFY(testing::clickWhenReachable(discard));
        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = openBox(QStringLiteral("discardAllConfirmation"))) != nullptr);
        // Started elsewhere (readiness, a language switch) while the question is up.
        m_shell.server->setLatency(std::chrono::milliseconds(700), kNamePath);
        infoScreen()->saver()->save(kit::TrackerSaver::Scope::everything);
        QTRY_VERIFY(infoScreen()->submissionManager()->changeTracker()->isSubmitting());
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll")), Qt::LeftButton);
        QMessageBox *notice = nullptr;
        QTRY_VERIFY((notice = openBox(QStringLiteral("discardWaitsForSave"))) != nullptr);
        QCOMPARE(nameField()->text(), m_typed);
        // The notice takes the keys while it is up: Return closes it.
        QTRY_VERIFY(notice->isActiveWindow());
        QTest::keyClick(notice->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!openBox(QStringLiteral("discardWaitsForSave")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nameField()));
        QVERIFY(!nameField()->hasSelectedText());
        typeIntoWindow(QStringLiteral("x"));
        QCOMPARE(nameField()->text(), m_typed + QStringLiteral("x"));
    }

    // Save chosen in the leave question while the languages' own save from
    // their sheet runs: the edits are not dropped for want of a free
    // editor. The leave's save waits for the sheet's and then sends them and
    // goes on; when the sheet's save fails, it sends nothing more, and the
    // user stays, told once, with the edits still there.
    void aLeaveSaveWaitsForTheSheetsSave_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("fails");
        QTest::newRow("the sheet's save succeeds") << QStringLiteral("es-ES") << false;
        QTest::newRow("the sheet's save fails") << QStringLiteral("ja") << true;
    }

    void aLeaveSaveWaitsForTheSheetsSave()
    {
        QFETCH(QString, locale);
        QFETCH(bool, fails);
        QPointer<LanguageSwitcherButton> button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        const std::shared_ptr<AppLanguages> languages = button->appLanguages();
        const auto cleanUp = qScopeGuard([&] {
            QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
            languages->discardChanges();
            if (LanguageSwitcherSheet *open = button ? button->sheet() : nullptr)
                open->reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        LanguageSwitcherSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
        for (AvailableLanguageCard *card : sheet->availableCards())
            if (card->locale() == locale)
                QTest::mouseClick(card, Qt::LeftButton);
        QTRY_VERIFY(languages->isPendingAddition(locale));
        m_shell.server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (fails)
            m_shell.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 500);
        m_shell.server->clearRequests();

        // The question is up when the sheet's Save is pressed.
        take(Way::sidebar);
        QTRY_VERIFY(openBox(QStringLiteral("unsavedChangesQuestion")));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(languages->isSendingLanguages());
        answer(QStringLiteral("unsavedChangesQuestion"), QStringLiteral("unsavedChangesSave"));
        QTRY_VERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));

        const auto sent = [this] {
            QStringList writes;
            for (const auto &request : m_shell.server->requests())
                if (request.method != QLatin1String("GET"))
                    writes.append(request.method + QLatin1Char(' ') + request.path);
            return writes;
        };
        const QString language = QStringLiteral("POST /v1/appStoreVersionLocalizations");
        const QString name = QStringLiteral("PATCH ") + kNamePath;
        if (fails) {
            QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning() && !infoScreen()->saver()->isSaving(), 10000);
            QTRY_VERIFY(openBox(QStringLiteral("saveErrorAlert")));
            // Whatever the two saves' ends queued has run.
            QVERIFY(testing::runQueuedWork());
            QStringList shown;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
                    shown.append(widget->objectName());
            QCOMPARE(shown, QStringList{QStringLiteral("saveErrorAlert")});
            QCOMPARE(sent(), QStringList{language});
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            QCOMPARE(nameField()->text(), m_typed);
            QVERIFY(infoScreen()->submissionManager()->hasUnsavedChanges());
            VantroSavePrompt *prompt = infoScreen()->moduleFrame()->savePrompt();
            QVERIFY(prompt->isErrorRowShown());
            QVERIFY2(prompt->errorText().contains(QStringLiteral("nothing more was sent")),
                     qPrintable(prompt->errorText()));
            openBox(QStringLiteral("saveErrorAlert"))->close();
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.view()->detail()->shownItem(), SidebarItem::screenshots, 10000);
        const QStringList writes = sent();
        QVERIFY2(writes.count(language) == 1 && writes.count(name) == 1, qPrintable(writes.join(u'|')));
        QVERIFY2(writes.indexOf(language) < writes.indexOf(name), qPrintable(writes.join(u'|')));
        QCOMPARE(storedName(), m_typed);
        QVERIFY(!languages->hasUnsavedChanges());
    }

    // A save from the leave question, answered late: the page is left only
    // once the save has ended, and what is left on it (the picture the
    // section change fades out) shows no saving line. While the save runs the
    // prompt names what is sent, an added language included; a save that
    // fails keeps the user on the page, and the prompt never says it saved.
    void aSaveOnTheWayOutLeavesNoSavingLine_data()
    {
        QTest::addColumn<bool>("languageOnly");
        QTest::addColumn<bool>("fails");
        QTest::newRow("typed name") << false << false;
        QTest::newRow("added language only") << true << false;
        QTest::newRow("added language only, refused") << true << true;
    }

    void aSaveOnTheWayOutLeavesNoSavingLine()
    {
        QFETCH(bool, languageOnly);
        QFETCH(bool, fails);
        VantroSavePrompt *prompt = infoScreen()->moduleFrame()->savePrompt();
        std::shared_ptr<AppLanguages> languages;
        if (languageOnly) {
            infoScreen()->submissionManager()->discardAll();
            auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
            QVERIFY(button);
            languages = button->appLanguages();
            QTest::mouseClick(button, Qt::LeftButton);
            LanguageSwitcherSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
            // Any language the app does not have yet: an earlier case may have saved German.
            QVERIFY(!sheet->availableCards().isEmpty());
            QTest::mouseClick(sheet->availableCards().first(), Qt::LeftButton);
            QTRY_VERIFY(button->showsUnsavedChanges());
            QTest::mouseClick(sheet->findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
            QTRY_VERIFY(!button->sheet());
        }
        const auto cleanUp = qScopeGuard([&] {
            if (languages && languages->hasUnsavedChanges())
                languages->discardChanges();
        });
        // What the prompt says at every change of its line, and when the page goes.
        QStringList lines;
        std::optional<QString> atLeaving;
        struct Watch final : QObject {
            std::function<void(QEvent *)> seen;
            bool eventFilter(QObject *, QEvent *event) override
            {
                seen(event);
                return false;
            }
        } watch;
        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(line);
        watch.seen = [&](QEvent *event) {
            if (event->type() == QEvent::Paint && (lines.isEmpty() || lines.last() != line->text()))
                lines.append(line->text());
            else if (event->type() == QEvent::Hide && !atLeaving)
                atLeaving = prompt->isVisible() ? line->text() : QString();
        };
        line->installEventFilter(&watch);
        infoScreen()->installEventFilter(&watch);

        m_shell.server->setLatency(std::chrono::milliseconds(700));
        if (fails)
            m_shell.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 409);
        take(Way::sidebar);
        answer(QStringLiteral("unsavedChangesQuestion"), QStringLiteral("unsavedChangesSave"));
        QTRY_VERIFY(prompt->isSubmitting());
        if (fails) {
            QMessageBox *failure = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((failure = openBox(QStringLiteral("unsavedChangesFailure"))) != nullptr, 10000);
            QTest::mouseClick(failure->button(QMessageBox::Ok), Qt::LeftButton);
            QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
            QTRY_VERIFY(!prompt->isVisible());
            QVERIFY2(!lines.contains(QStringLiteral("Your changes are saved.")), qPrintable(lines.join(u'|')));
            QVERIFY2(lines.contains(QStringLiteral("Saving changes to App Languages\u2026")),
                     qPrintable(lines.join(u'|')));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.view()->detail()->shownItem(), SidebarItem::screenshots, 10000);
        QVERIFY(atLeaving);
        QVERIFY2(!atLeaving->startsWith(u"Saving") && !atLeaving->contains(u"this screen"), qPrintable(*atLeaving));
        const QString sent = languageOnly ? QStringLiteral("App Languages") : QStringLiteral("App Essentials");
        QVERIFY2(lines.contains(QStringLiteral("Saving changes to %1\u2026").arg(sent)), qPrintable(lines.join(u'|')));
        for (const QString &text : std::as_const(lines))
            QVERIFY2(!text.contains(u"this screen"), qPrintable(lines.join(u'|')));
    }

    // A save on the way out that fails keeps the user on the page, and its
    // notice never tells a save that stored part of the changes as one that
    // stored none: the languages go first, so a name refused after them
    // leaves them stored.
    void aFailedSaveOnTheWayOutTellsWhatWasStored_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("headline");
        QTest::newRow("nothing stored") << QStringLiteral("POST") << QStringLiteral("/v1/appStoreVersionLocalizations")
                                        << QStringLiteral("Your changes could not be saved.");
        QTest::newRow("part stored") << QStringLiteral("PATCH") << QStringLiteral("/v1/appInfoLocalizations")
                                     << QStringLiteral("Some of your changes could not be saved.");
    }

    void aFailedSaveOnTheWayOutTellsWhatWasStored()
    {
        QFETCH(QString, method);
        QFETCH(QString, refused);
        QFETCH(QString, headline);
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        QVERIFY(button);
        const std::shared_ptr<AppLanguages> languages = button->appLanguages();
        const auto cleanUp = qScopeGuard([&] {
            if (languages->hasUnsavedChanges())
                languages->discardChanges();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        LanguageSwitcherSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = button->sheet()) && sheet->isVisible());
        QVERIFY(!sheet->availableCards().isEmpty());
        QTest::mouseClick(sheet->availableCards().first(), Qt::LeftButton);
        QTRY_VERIFY(button->showsUnsavedChanges());
        QTest::mouseClick(sheet->findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!button->sheet());
        // The typed name is still pending beside the added language.
        QVERIFY(infoScreen()->submissionManager()->hasUnsavedChanges());

        m_shell.server->failNextUnder(method, refused, 409);
        take(Way::sidebar);
        answer(QStringLiteral("unsavedChangesQuestion"), QStringLiteral("unsavedChangesSave"));
        QMessageBox *failure = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((failure = openBox(QStringLiteral("unsavedChangesFailure"))) != nullptr, 10000);
        QVERIFY2(failure->text().startsWith(headline), qPrintable(failure->text()));
        QTest::mouseClick(failure->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!openBox(QStringLiteral("unsavedChangesFailure")));
        QCOMPARE(m_shell.view()->detail()->shownItem(), SidebarItem::appInformation);
    }

    // Text typed over the release date that reads as no date is pending
    // work like a typed name: closing the window asks, Save cannot run
    // while the text is not a date, Discard takes the text back and Stay
    // keeps it where it was typed.
    void unreadableTypedDateIsAskedAbout_data()
    {
        QTest::addColumn<QString>("answer");
        for (const char *answer : {"unsavedChangesStay", "unsavedChangesDiscard"})
            QTest::newRow(answer + 14) << QString::fromLatin1(answer);
    }

    void unreadableTypedDateIsAskedAbout()
    {
        QFETCH(QString, answer);
        infoScreen()->submissionManager()->discardAll();
        QTRY_VERIFY(!infoScreen()->submissionManager()->hasUnsavedChanges());
        // The version is scheduled in the store, so the date is all that is typed.
        const QString versions = QStringLiteral("appStoreVersions");
        const std::optional<QJsonObject> before = m_shell.server->resource(versions, QStringLiteral("a1-v1"));
        QVERIFY(before);
        const auto restore = qScopeGuard([this, before] { m_shell.server->put(*before); });
        QJsonObject version = *before;
        QJsonObject attributes = version.value(QStringLiteral("attributes")).toObject();
        const QDateTime utc = QDateTime::currentDateTimeUtc().addDays(10);
        attributes.insert(QStringLiteral("releaseType"), QStringLiteral("SCHEDULED"));
        attributes.insert(QStringLiteral("earliestReleaseDate"),
                          QDateTime(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC).toString(Qt::ISODate));
        version.insert(QStringLiteral("attributes"), attributes);
        m_shell.server->put(version);
        const int loadsBefore = m_loads;
        QTest::mouseClick(m_shell.view()->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(m_loads > loadsBefore);
        QTRY_VERIFY_WITH_TIMEOUT(!m_shell.app->applicationService()->isLoading(), 10000);
        kit::TrackedDatePicker *picker = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(infoScreen() && infoScreen()->findChild<VersionReleaseView *>() &&
                                     (picker = infoScreen()->findChild<VersionReleaseView *>()->datePicker()) &&
                                     picker->isVisible(),
                                 10000);
        QVERIFY(!infoScreen()->submissionManager()->hasUnsavedChanges());

        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(picker->dateEdit()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("next friday"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCOMPARE(picker->typedEntry()->text(), QStringLiteral("next friday"));

        take(Way::windowClose);
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = openBox(QStringLiteral("unsavedChangesQuestion"))) != nullptr);
        QVERIFY(m_shell.window->isVisible());
        QVERIFY(!box->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave"))->isEnabled());
        QVERIFY2(box->informativeText().contains(QStringLiteral("release date")), qPrintable(box->informativeText()));
        this->answer(QStringLiteral("unsavedChangesQuestion"), answer);
        QTRY_VERIFY(!openBox(QStringLiteral("unsavedChangesQuestion")));
        QCOMPARE(writesTo(QStringLiteral("/v1/appStoreVersions/a1-v1")), 0);
        if (answer == QLatin1String("unsavedChangesStay")) {
            QVERIFY(m_shell.window->isVisible());
            QVERIFY(picker->typedEntry()->isVisible());
            QCOMPARE(picker->typedEntry()->text(), QStringLiteral("next friday"));
            QVERIFY(infoScreen()->submissionManager()->hasUnsavedChanges());
            return;
        }
        QTRY_VERIFY(!m_shell.window->isVisible());
        QVERIFY(!infoScreen()->submissionManager()->hasUnsavedChanges());
        QVERIFY(!picker->typedEntry()->isVisible());
    }
};

QTEST_MAIN(TstLeavingEditors)
#include "tst_leaving_editors.moc"
