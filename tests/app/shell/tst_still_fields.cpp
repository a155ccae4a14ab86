// App Information in a small maximised window: what the user looks at stays
// where it is at every paint while something else changes size. A section's
// own Save or Discard closes its bar with an ease, and the field typed in
// stays, as do the cards floating at the page's foot; a saved name changes
// the sidebar's card, and the list under it stays.
#include "app_info_header.h"
#include "app_selector_card.h"
#include "app_store_information_view.h"
#include "application_service.h"
#include "detail_content_view.h"
#include "focus_walk.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "idle_work.h"
#include "offscreen_screen.h"
#include "pending_changes_indicator.h"
#include "place_log.h"
#include "pointer_events.h"
#include "sidebar_view.h"
#include "signed_in_window.h"
#include "submission_manager.h"
#include "tessaro_view.h"
#include "tinted_button.h"
#include "tracked_editable_field_row.h"
#include "tracked_entity_frame.h"
#include "vantro_save_prompt.h"
#include "version_release_view.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TstStillFields : public QObject {
    Q_OBJECT
public:
    // A 900×600 screen: a page that scrolls, with the section's bar in sight.
    static void initMain() { testing::useOffscreenScreen(QStringLiteral("still-fields"), QSize(900, 600)); }

private:
    fixtures::SignedInWindow m_shell;

    AppStoreInformationView *screen() const
    {
        return qobject_cast<AppStoreInformationView *>(m_shell.view()->detail()->screen());
    }
    GenericModuleView *frame() const { return screen() ? screen()->moduleFrame() : nullptr; }
    kit::FormLayout *page() const { return frame()->page(); }

    // App Information shown, its loads done and the page settled.
    bool openInformation()
    {
        if (!m_shell.open(SidebarItem::appInformation))
            return false;
        return QTest::qWaitFor(
            [this] {
                return frame() && screen()->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")) &&
                       screen()->findChild<VersionReleaseView *>() && !m_shell.app->applicationService()->isLoading();
            },
            10000);
    }

    QRegion cards() const { return frame()->floatingBar()->mask().translated(frame()->floatingBar()->pos()); }
    QRect onFrame(const QWidget *widget) const
    {
        return widget ? QRect(widget->mapTo(frame(), QPoint(0, 0)), widget->size()) : QRect();
    }

    // Scrolls the page as the wheel does, until `widget` stands in the upper
    // middle of the view.
    void scrollToShow(QWidget *widget)
    {
        QScrollBar *bar = page()->verticalScrollBar();
        const int y = widget->mapTo(page()->viewport(), QPoint(0, 0)).y();
        bar->setValue(bar->value() + y - page()->viewport()->height() / 3);
    }

    // The section's own bar around `row`.
    static kit::PendingChangesIndicator *sectionBar(QWidget *row)
    {
        for (QWidget *up = row->parentWidget(); up; up = up->parentWidget())
            if (auto *section = qobject_cast<kit::TrackedEntityFrame *>(up))
                return section->pendingChanges();
        return nullptr;
    }

    // Scrolls the page until `bar`'s buttons stand in sight, clear of the
    // floating cards, and the page is at rest.
    bool bringClearOfTheCards(kit::PendingChangesIndicator *bar)
    {
        QScrollBar *scroll = page()->verticalScrollBar();
        return QTest::qWaitFor(
            [&] {
                scroll->setValue(scroll->value() + onFrame(bar).top() - page()->viewport()->height() / 3);
                return testing::waitUntilIdle(frame()).idle && !cards().intersects(onFrame(bar->saveButton())) &&
                       !cards().intersects(onFrame(bar->discardButton()));
            },
            5000);
    }

private slots:
    void initTestCase()
    {
        QApplication::setCursorFlashTime(0);
        QVERIFY(m_shell.start());
        m_shell.window->showMaximized();
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QTRY_COMPARE(m_shell.window->frameGeometry().size(), room);
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        QVERIFY(openInformation());
    }

    void cleanupTestCase() { m_shell.stop(); }

    void cleanup()
    {
        m_shell.server->setLatency(std::chrono::milliseconds(0));
        if (AppStoreInformationView *shown = screen()) {
            shown->submissionManager()->discardAll();
            QTRY_VERIFY(!shown->submissionManager()->hasUnsavedChanges());
            // The next case starts from a page at rest, the prompt gone.
            QTRY_VERIFY(frame()->savePrompt()->isHidden());
            QVERIFY(testing::waitUntilIdle(frame()).idle);
        }
        // A question closed gives the window back its keys.
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
    }

    // The section's bar says it saves while the service takes its time, then
    // closes; or the edit (also one that cannot be saved, with the reason
    // the bar gives) is discarded and it closes at once. Either way the
    // field typed in, above the bar, stays where it stood at every paint
    // until the page is at rest again; and the language and readiness cards
    // floating at the foot stay as they were at every frame from before the
    // typing, while the save prompt comes up above them and goes.
    void aSectionBarClosingLeavesTheFieldsInPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("save");
        QTest::newRow("saved, answered late") << u"/help"_s << true << true;
        QTest::newRow("discarded") << u"/help"_s << true << false;
        QTest::newRow("discarded while it cannot be saved") << u" not a link"_s << false << false;
    }

    void aSectionBarClosingLeavesTheFieldsInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(bool, save);
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"supportURLRow"_s);
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        kit::PendingChangesIndicator *own = sectionBar(row);
        QVERIFY(own);
        scrollToShow(row);
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        // The cards floating at the page's foot, from before the bar opens.
        auto *language = frame()->findChild<QWidget *>(u"languageSwitcherButton"_s);
        auto *readiness = frame()->findChild<QWidget *>(u"readinessFloatingButton"_s);
        QVERIFY(language && readiness);
        // Shown with a size of their own, so every later place is held against it.
        for (const QWidget *card : {language, readiness}) {
            const testing::Place place = testing::placeOf(card);
            QVERIFY2(place && !place->isEmpty(), qPrintable(card->objectName()));
        }
        testing::PlaceLog cardPlaces(frame(), testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{u"language card"_s, testing::placeOf(language)},
                                             {u"readiness card"_s, testing::placeOf(readiness)}};
        });
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, typed);
        QTRY_VERIFY(own->isVisible() && own->height() > 0 && frame()->savePrompt()->isVisible());
        // A link the section cannot save: the bar says why, and only Discard acts.
        QCOMPARE(own->saveButton()->isEnabled(), valid);
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(bringClearOfTheCards(own));
        m_shell.server->setLatency(std::chrono::milliseconds(600));
        testing::PlaceLog trail(line);
        if (save) {
            QVERIFY(testing::clickWhenReachable(own->saveButton()));
        } else {
            QVERIFY(testing::clickWhenReachable(own->discardButton()));
            QPointer<QMessageBox> question;
            QTRY_VERIFY((question = m_shell.window->findChild<QMessageBox *>(u"discardAllConfirmation"_s)) &&
                        question->isVisible());
            auto *confirm = question->findChild<QPushButton *>(u"confirmDiscardAll"_s);
            QVERIFY(confirm);
            QVERIFY(testing::clickWhenReachable(confirm));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!screen()->submissionManager()->hasUnsavedChanges(), 10000);
        QTRY_VERIFY(frame()->savePrompt()->isHidden() && !own->isVisible());
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY2(trail.farthest(Qt::Vertical) <= 1, qPrintable(trail.moves()));
        // The save prompt came and went above them: they kept their places.
        QVERIFY2(cardPlaces.moves().isEmpty(), qPrintable(cardPlaces.moves()));
    }
    // A Discard (the section's own, or the save prompt's) when the field
    // typed in has been scrolled out of sight: pressed by keys (Tab to
    // Discard, Space, Tab to its answer, Space), the keyboard goes back to
    // the field, and the page brings it into sight for the next key;
    // clicked, with the pointer still on the page, the page stays where the
    // user put it and only the focus goes back. A click gives the prompt's
    // Discard the focus, as the keys do: only the input that pressed it
    // tells the two apart.
    void aDiscardShowsTheFieldOnlyWhenPressedByKeys_data()
    {
        QTest::addColumn<bool>("fromPrompt");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("section bar, by keys") << false << true;
        QTest::newRow("section bar, clicked") << false << false;
        QTest::newRow("save prompt, by keys") << true << true;
        QTest::newRow("save prompt, clicked") << true << false;
    }
    void aDiscardShowsTheFieldOnlyWhenPressedByKeys()
    {
        QFETCH(bool, fromPrompt);
        QFETCH(bool, byKeys);
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"supportURLRow"_s);
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        kit::PendingChangesIndicator *own = sectionBar(row);
        QVERIFY(own);
        scrollToShow(row);
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, u"/help"_s);
        QTRY_VERIFY(own->isVisible() && own->height() > 0);
        QPushButton *discard = own->discardButton();
        if (fromPrompt) {
            discard = frame()->savePrompt()->discardButton();
            QTRY_VERIFY(frame()->savePrompt()->isVisible() && discard->isEnabled());
        }
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(bringClearOfTheCards(own));
        // Where the keyboard goes back to: the field clicked, or the last one
        // of the page Tab passed on the way to the Discard.
        QWidget *field = line;
        if (byKeys) {
            for (int presses = 0; presses < 60 && QApplication::focusWidget() != discard; ++presses) {
                // The bar's own buttons are no field.
                if (page()->isAncestorOf(QApplication::focusWidget()) && !own->isAncestorOf(QApplication::focusWidget()))
                    field = QApplication::focusWidget();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(QApplication::focusWidget(), discard);
            QVERIFY(testing::waitUntilIdle(frame()).idle);
        }
        // That field out of sight above the view (below it, for one the page
        // ends with), the Discard still in sight.
        QScrollBar *scroll = page()->verticalScrollBar();
        const auto placed = [this, field] {
            return QRect(field->mapTo(page()->viewport(), QPoint()), field->size());
        };
        const int above = scroll->value() + placed().bottom() + 1;
        scroll->setValue(above <= scroll->maximum() ? above
                                                    : scroll->value() + placed().top() - page()->viewport()->height());
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY2(!placed().intersects(page()->viewport()->rect()), qPrintable(QString::number(placed().top())));
        QVERIFY(testing::reachable(discard));
        const int scrolledTo = scroll->value();
        // Left where the prompt comes up, the pointer would keep the next
        // case's saved line on show, as a pointer resting there does.
        const auto pointerBack = qScopeGuard([was = QCursor::pos()] { QCursor::setPos(was); });
        if (byKeys) {
            QTest::keyClick(discard, Qt::Key_Space);
        } else {
            QCursor::setPos(discard->mapToGlobal(discard->rect().center()));
            QVERIFY(testing::clickWhenReachable(discard));
        }
        QPointer<QMessageBox> question;
        QTRY_VERIFY((question = m_shell.window->findChild<QMessageBox *>(u"discardAllConfirmation"_s)) &&
                    question->isVisible());
        auto *confirm = question->findChild<QPushButton *>(u"confirmDiscardAll"_s);
        QVERIFY(confirm);
        if (byKeys) {
            QVERIFY(QTest::qWaitForWindowActive(question));
            QTRY_VERIFY(question->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(testing::tabTo(confirm));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            QVERIFY(testing::clickWhenReachable(confirm));
        }
        QTRY_VERIFY(!screen()->submissionManager()->hasUnsavedChanges());
        QTRY_VERIFY(!own->isVisible());
        QTRY_VERIFY(field->hasFocus());
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        if (byKeys) {
            QVERIFY2(page()->viewport()->rect().contains(placed()),
                     qPrintable(u"%1..%2"_s.arg(placed().top()).arg(placed().bottom())));
            QVERIFY(!cards().intersects(onFrame(field)));
        } else {
            QCOMPARE(scroll->value(), scrolledTo);
        }
    }
    // A saved name short enough for one line in the sidebar's card, and the
    // one on two lines back: the list of sections under the card stays
    // where it is.
    void theSidebarListStaysAsTheNameWraps()
    {
        AppInfoHeader *header = m_shell.view()->header();
        QWidget *firstRow = m_shell.view()->sidebar()->rows().constFirst();
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"appNameRow"_s);
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        const QString before = line->text();
        testing::PlaceLog trail(firstRow);
        for (const QString &name : {u"Alpine"_s, before}) {
            page()->ensureWidgetVisible(line);
            QTest::mouseClick(line, Qt::LeftButton);
            QTRY_VERIFY(line->hasFocus());
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, name);
            kit::PendingChangesIndicator *own = sectionBar(row);
            QVERIFY(own);
            QTRY_VERIFY(own->isVisible() && own->saveButton()->isEnabled());
            QVERIFY(bringClearOfTheCards(own));
            QVERIFY(testing::clickWhenReachable(own->saveButton()));
            QTRY_VERIFY_WITH_TIMEOUT(!screen()->submissionManager()->hasUnsavedChanges(), 10000);
            QTRY_COMPARE(header->appCard()->titleText(), name);
            QVERIFY(testing::waitUntilIdle(frame()).idle);
        }
        QVERIFY2(trail.farthest(Qt::Vertical) <= 1, qPrintable(trail.moves()));
    }
};

QTEST_MAIN(TstStillFields)
#include "tst_still_fields.moc"
