#include "asc_error.h"
#include "base_card.h"
#include "change_indicator.h"
#include "change_tracking_modifier.h"
#include "entity_validation_block.h"
#include "event_turns.h"
#include "fake_entity.h"
#include "focus_walk.h"
#include "frozen_hand_over_clock.h"
#include "idle_work.h"
#include "key_hand_over.h"
#include "kit_style.h"
#include "log_capture.h"
#include "modern_detail_view.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "save_discard_flow.h"
#include "service_errors.h"
#include "tinted_button.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "tracked_save.h"
#include "unified_change_tracker.h"
#include "unsaved_changes_guard.h"
#include "wait_for.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShortcut>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <array>
#include <chrono>
#include <memory>

using namespace tessaro;
using namespace tessaro::kit;
using vantro::ValidationResult;
using vantro::ValidationSeverity;

Q_DECLARE_METATYPE(vantro::ValidationSeverity)

// Whichever way a save runs: the caller's action, the entity's own save, or
// its tracker's.
enum class SavePath { action, saveChanges, tracker };
Q_DECLARE_METATYPE(SavePath)

namespace {

std::unique_ptr<TrackedFormContainer> editForm(FakeEntity &entity, TrackedFormContainer::Options options = {})
{
    auto form = std::make_unique<TrackedFormContainer>(&entity, TrackedFormContainer::Mode::edit,
                                                       new QLabel(QStringLiteral("fields")), options);
    form->resize(600, 300);
    form->show();
    return form;
}

void clickSave(TrackedEntityFrame &frame)
{
    QTest::mouseClick(frame.pendingChanges()->saveButton(), Qt::LeftButton);
}

// Clicks the bar's Discard and answers its question with "Discard Changes".
void discardThroughTheQuestion(TrackedEntityFrame &frame)
{
    QTest::mouseClick(frame.pendingChanges()->discardButton(), Qt::LeftButton);
    QTRY_VERIFY(frame.discardQuestion() && frame.discardQuestion()->isVisible());
    QTest::mouseClick(frame.discardQuestion()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll")),
                      Qt::LeftButton);
}

QMessageBox *alertOf(TrackedEntityFrame &frame)
{
    return frame.findChild<QMessageBox *>(QStringLiteral("saveErrorAlert"));
}

// A section whose save reaches the service unanswered, and what reading the
// service back afterwards finds of it.
class UnansweredEntity : public FakeEntity, public ConfirmsUnansweredSave {
public:
    UnansweredEntity(QString id, QString name, Confirmation found)
        : m_id(std::move(id))
        , m_name(std::move(name))
        , m_found(std::move(found))
    {
    }
    QString entityId() const override { return m_id; }
    QString entityName() const override { return m_name; }
    QCoro::Task<void> saveChanges() override
    {
        ++saveCalls;
        throw AscError(AscError::Kind::Timeout, QStringLiteral("no answer"));
        co_return;
    }
    QCoro::Task<Confirmation> confirmUnansweredSave() override
    {
        // Held open, the read-back leaves the user time to type meanwhile.
        if (readBackGated)
            co_await qCoro(this, &FakeEntity::release);
        // Found all arrived, with nothing typed since: nothing is left to send.
        if (m_found.pending == 0)
            name.markSaved();
        co_return m_found;
    }

    bool readBackGated = false;

private:
    QString m_id;
    QString m_name;
    Confirmation m_found;
};

// A section whose save the user stops where it asks them.
class StoppedEntity : public FakeEntity {
public:
    QString entityId() const override { return QStringLiteral("marks"); }
    QString entityName() const override { return QStringLiteral("Marks"); }
    QCoro::Task<void> saveChanges() override
    {
        throw SaveEndedByChoice();
        co_return;
    }
};

} // namespace

class TstTrackedFormContainer : public QObject {
    Q_OBJECT
private slots:
    void markerAndBarFollowTheEntity()
    {
        FakeEntity entity;
        auto form = editForm(entity);
        QVERIFY(!form->pendingChanges()->isVisible());
        QVERIFY(!form->changeIndicator()->isVisible());
        QVERIFY(form->card());

        entity.name.setWrappedValue(QStringLiteral("New"));
        QVERIFY(form->pendingChanges()->isVisible());
        QVERIFY(form->changeIndicator()->isVisible());
        QCOMPARE(form->pendingChanges()->title(), QStringLiteral("Pending Changes"));
        QCOMPARE(form->pendingChanges()->detail(), entity.changeDescription());
        QVERIFY(form->pendingChanges()->saveButton()->isEnabled());

        entity.name.setWrappedValue(QStringLiteral("Old"));
        // The bar closes with the motion, then leaves.
        QTRY_VERIFY(!form->pendingChanges()->isVisible());
        // The marker fades out, then leaves.
        QVERIFY(!form->changeIndicator()->isShownTarget());
        QTRY_VERIFY(!form->changeIndicator()->isVisible());
        // Changing again mid-fade brings it back.
        entity.name.setWrappedValue(QStringLiteral("New"));
        entity.name.setWrappedValue(QStringLiteral("Old"));
        entity.name.setWrappedValue(QStringLiteral("Newest"));
        // Still shown once every motion has ended.
        const auto settled = testing::waitUntilIdle(form.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY(form->changeIndicator()->isVisible());
        QVERIFY(form->changeIndicator()->isShownTarget());
    }

    void saveIsDisabledFromThePressUntilItEndsAndRunsOnce()
    {
        LogCapture log;
        FakeEntity entity;
        entity.gated = true;
        auto form = editForm(entity);
        entity.name.setWrappedValue(QStringLiteral("New"));

        clickSave(*form);
        clickSave(*form); // a double click
        form->flow()->save();
        QCOMPARE(entity.saveCalls, 1);
        QVERIFY(form->flow()->isSaving());
        QCOMPARE(form->pendingChanges()->title(), QStringLiteral("Saving Changes\u2026"));
        QCOMPARE(form->pendingChanges()->detail(), QStringLiteral("Saving\u2026"));
        QVERIFY(!form->pendingChanges()->saveButton()->isEnabled());
        QVERIFY(!form->pendingChanges()->discardButton()->isEnabled());
        // Disabled keeps its red, dimmed, and says why.
        QCOMPARE(form->pendingChanges()->discardButton()->tint(), theme::color(ColorRole::Red));
        QVERIFY(form->pendingChanges()->discardButton()->toolTip().contains(QStringLiteral("being saved")));
        QTest::mouseClick(form->pendingChanges()->discardButton(), Qt::LeftButton);
        QCOMPARE(entity.discardCalls, 0);

        emit entity.release();
        QTRY_VERIFY(!form->flow()->isSaving());
        QCOMPARE(entity.saveCalls, 1);
        QVERIFY(!entity.hasUnsavedChanges());
        QTRY_VERIFY(!form->pendingChanges()->isVisible());
        QVERIFY(log.contains(QStringLiteral("✅ Changes saved successfully")));
        QVERIFY(!alertOf(*form));
    }

    void failedSaveIsShownInAnAlertUntilOk()
    {
        LogCapture log;
        FakeEntity entity;
        entity.failure = QStringLiteral("The server refused the change.");
        auto form = editForm(entity);
        entity.name.setWrappedValue(QStringLiteral("New"));

        clickSave(*form);
        QTRY_VERIFY(alertOf(*form));
        QMessageBox *alert = alertOf(*form);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Save Error"));
        QCOMPARE(alert->text(), QStringLiteral("Your changes could not be saved."));
        QCOMPARE(alert->informativeText(), QStringLiteral("The server refused the change."));
        QCOMPARE(alert->buttons().size(), 1);
        auto *info = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(info);
        QCOMPARE(info->textFormat(), Qt::PlainText);
        QVERIFY(!form->flow()->isSaving());
        QCOMPARE(form->flow()->saveError(), std::optional<QString>(QStringLiteral("The server refused the change.")));
        QVERIFY(log.contains(QStringLiteral("❌ Failed to save changes: The server refused the change.")));
        QVERIFY(!log.contains(QStringLiteral("✅ Changes saved successfully")));
        // The edit is kept and Save is offered again.
        QVERIFY(entity.hasUnsavedChanges());
        QVERIFY(form->pendingChanges()->saveButton()->isEnabled());

        // It stays until dismissed, also once all is still.
        const auto settled = testing::waitUntilIdle(form.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY(alert->isVisible());
        QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(!alertOf(*form));
        QVERIFY(!form->flow()->saveError());
    }

    // The alert of a failed save gives the keys back where they were as it
    // closes, not to the page: to the bar's Save the keys pressed, or to
    // the field typed in where Save was clicked or is off again.
    void aClosedFailureAlertGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("byKeys");       // Save reached by Tab and pressed with Space
        QTest::addColumn<bool>("emptiedSince"); // the name emptied while the save ran: Save off after
        QTest::newRow("Save pressed by keys") << true << false;
        QTest::newRow("Save clicked") << false << false;
        QTest::newRow("Save pressed by keys, off after") << true << true;
    }
    void aClosedFailureAlertGivesTheFocusBack()
    {
        QFETCH(bool, byKeys);
        QFETCH(bool, emptiedSince);
        FakeEntity entity;
        entity.gated = true;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *field = new QLineEdit(entity.name.wrappedValue());
        QObject::connect(field, &QLineEdit::textEdited, &entity,
                         [&entity](const QString &text) { entity.name.setWrappedValue(text); });
        auto *form = new TrackedFormContainer(&entity, TrackedFormContainer::Mode::edit, field, {});
        column->addWidget(form);
        column->addWidget(new QLineEdit(QStringLiteral("below")));
        ModernDetailView page(QStringLiteral("Page"), QString(), QStringLiteral("info.circle"), content);
        page.resize(700, 700);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("er"));
        QCOMPARE(entity.name.wrappedValue(), QStringLiteral("Older"));
        TintedButton *save = form->pendingChanges()->saveButton();
        QTRY_VERIFY(form->pendingChanges()->isVisible() && save->isEnabled());
        if (byKeys) {
            // Past the bar's Discard, drawn before it.
            QVERIFY(testing::tabTo(save));
            QTest::keyClick(save, Qt::Key_Space);
        } else {
            clickSave(*form);
        }
        QTRY_VERIFY(form->flow()->isSaving());
        if (emptiedSince) {
            // While it runs the keys are in the field again.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QCOMPARE(entity.name.wrappedValue(), QString());
        }
        entity.failure = QStringLiteral("The server refused the change.");
        emit entity.release();
        QTRY_VERIFY(alertOf(*form) && alertOf(*form)->isVisible());
        const QPointer<QMessageBox> alert = alertOf(*form);
        QVERIFY(QTest::qWaitForWindowActive(alert));
        QTest::mouseClick(alert->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!alert);
        // The window behind the closed alert is given back its keys, as a
        // window manager does.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QCOMPARE(save->isEnabled(), !emptiedSince);
        QWidget *expected = byKeys && !emptiedSince ? static_cast<QWidget *>(save) : field;
        QTRY_VERIFY2(QApplication::focusWidget() == expected,
                     QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }

    // A sheet closed while its save runs: the failure is told over the
    // window the sheet belonged to, which is still shown.
    void aFailureAfterItsSheetClosedIsToldOverAShownWindow()
    {
        FakeEntity entity;
        entity.gated = true;
        QWidget window;
        window.resize(700, 500);
        window.show();
        auto *sheet = new QDialog(&window);
        auto *form = new TrackedFormContainer(&entity, TrackedFormContainer::Mode::edit,
                                              new QLabel(QStringLiteral("fields")), {}, sheet);
        form->resize(600, 300);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        entity.name.setWrappedValue(QStringLiteral("New"));
        QTRY_VERIFY(form->pendingChanges()->saveButton()->isEnabled());
        clickSave(*form);
        QTRY_VERIFY(form->flow()->isSaving());
        sheet->hide();
        entity.failure = QStringLiteral("The server refused the change.");
        emit entity.release();

        QMessageBox *alert = nullptr;
        QTRY_VERIFY((alert = window.findChild<QMessageBox *>(QStringLiteral("saveErrorAlert"))));
        QTRY_VERIFY(alert->isVisible());
        QCOMPARE(alert->parentWidget()->window(), &window);
        QCOMPARE(alert->informativeText(), QStringLiteral("The server refused the change."));
    }

    // The alert opens when the save ends, while the user may be typing on:
    // what is typed in its first moment stays in the field, "OK" stays unpressed.
    void aFailureAlertTakesNoKeyTypedForTheField()
    {
        FakeEntity entity;
        entity.gated = true;
        auto *field = new QLineEdit;
        TrackedFormContainer form(&entity, TrackedFormContainer::Mode::edit, field, {});
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        entity.name.setWrappedValue(QStringLiteral("New"));
        QTRY_VERIFY(form.pendingChanges()->saveButton()->isEnabled());
        clickSave(form);
        QTRY_VERIFY(form.flow()->isSaving());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        entity.failure = QStringLiteral("The server refused the change.");
        emit entity.release();

        QTRY_VERIFY(alertOf(form) && alertOf(form)->isVisible());
        const QPointer<QMessageBox> alert = alertOf(form);
        QVERIFY(QTest::qWaitForWindowActive(alert));
        const QPointer<QWidget> typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && typedAt->window() == alert);
        QTest::keyClicks(typedAt, QStringLiteral("go on"));
        QTest::keyClick(typedAt, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("go on"));
        QVERIFY(alert && alert->isVisible());
    }

    // A pause in the typing as the alert comes is no answer to it: a key
    // typed a moment after it appeared, after the last one or not, still
    // goes to the field, whenever the keys before it came. The moment counts
    // from when the alert is active, however long a busy desktop takes to
    // bring it up.
    void aFailureAlertIsNotAnsweredByAPauseInTheTyping_data()
    {
        QTest::addColumn<int>("typedBefore"); // ms after the alert came
        QTest::addColumn<int>("pause");       // ms from then to the Space
        QTest::addColumn<int>("comingUp");    // ms from its opening to its showing
        QTest::newRow("right away") << 0 << 0 << 0;
        QTest::newRow("after a pause") << 0 << 600 << 0;
        QTest::newRow("after a longer pause") << 0 << 1000 << 0;
        QTest::newRow("typed on, then a pause") << 300 << 700 << 0;
        QTest::newRow("slow to come up") << 0 << 0 << 800;
        QTest::newRow("slow to come up, typed on, then a pause") << 300 << 700 << 2000;
    }
    void aFailureAlertIsNotAnsweredByAPauseInTheTyping()
    {
        QFETCH(int, typedBefore);
        QFETCH(int, pause);
        QFETCH(int, comingUp);
        FakeEntity entity;
        entity.gated = true;
        auto *field = new QLineEdit;
        TrackedFormContainer form(&entity, TrackedFormContainer::Mode::edit, field, {});
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        entity.name.setWrappedValue(QStringLiteral("New"));
        QTRY_VERIFY(form.pendingChanges()->saveButton()->isEnabled());
        clickSave(form);
        QTRY_VERIFY(form.flow()->isSaving());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        entity.failure = QStringLiteral("The server refused the change.");

        // The alert's moment is counted on a clock the test moves, so the
        // pauses are exact however busy the machine is.
        testing::FrozenHandOverClock clock;
        // The time the desktop takes from the alert's opening to its showing.
        struct SlowShowing final : QObject {
            testing::FrozenHandOverClock *clock = nullptr;
            std::chrono::milliseconds taking;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("saveErrorAlert"))
                    clock->advance(taking);
                return false;
            }
        } slowShowing;
        slowShowing.clock = &clock;
        slowShowing.taking = std::chrono::milliseconds(comingUp);
        qApp->installEventFilter(&slowShowing);
        emit entity.release();

        QTRY_VERIFY(alertOf(form) && alertOf(form)->isVisible());
        const QPointer<QMessageBox> alert = alertOf(form);
        QVERIFY(QTest::qWaitForWindowActive(alert));
        const kit::KeyHandOver *handOver = alert->findChild<kit::KeyHandOver *>();
        QVERIFY(handOver);
        QString typed;
        if (typedBefore > 0) {
            clock.advance(std::chrono::milliseconds(typedBefore));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
            typed += QStringLiteral("ab");
        }
        clock.advance(std::chrono::milliseconds(pause));
        QWidget *typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && typedAt->window() == alert);
        QTest::keyClick(typedAt, Qt::Key_Space);
        typed += u' ';
        QVERIFY2(alert && alert->isVisible(), "a key typed for the field answered the alert");
        QCOMPARE(field->text(), typed);
        // Once the moment is over, the alert's keys are its own.
        clock.advance(kit::KeyHandOver::heldFromAppearance);
        QTRY_VERIFY(!handOver->isActive());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(!alert);
        QCOMPARE(field->text(), typed);
    }

    // The desktop did not bring the alert up, and the user clicked it: it was
    // read, and the key they type next answers it at once, however long
    // before their click it opened.
    void aFailureAlertClickedBeforeItCameUpTakesTheNextKey_data()
    {
        QTest::addColumn<int>("clickedAfter"); // ms from its opening to the click
        QTest::newRow("clicked as it opened") << 0;
        QTest::newRow("clicked after the desktop left it behind") << 2000;
    }
    void aFailureAlertClickedBeforeItCameUpTakesTheNextKey()
    {
        QFETCH(int, clickedAfter);
        FakeEntity entity;
        entity.gated = true;
        auto *field = new QLineEdit;
        TrackedFormContainer form(&entity, TrackedFormContainer::Mode::edit, field, {});
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        entity.name.setWrappedValue(QStringLiteral("New"));
        QTRY_VERIFY(form.pendingChanges()->saveButton()->isEnabled());
        clickSave(form);
        QTRY_VERIFY(form.flow()->isSaving());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        entity.failure = QStringLiteral("The server refused the change.");

        testing::FrozenHandOverClock clock;
        // The click reaches the alert before the desktop makes it active.
        struct ClickedBeforeActive final : QObject {
            testing::FrozenHandOverClock *clock = nullptr;
            std::chrono::milliseconds after;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("saveErrorAlert")) {
                    auto *alert = static_cast<QMessageBox *>(watched);
                    clock->advance(after);
                    // On its symbol, which takes no focus: the key goes to its button.
                    QWidget *symbol = alert->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
                    QTest::mouseClick(symbol ? symbol : alert, Qt::LeftButton);
                }
                return false;
            }
        } clicked;
        clicked.clock = &clock;
        clicked.after = std::chrono::milliseconds(clickedAfter);
        qApp->installEventFilter(&clicked);
        emit entity.release();

        QTRY_VERIFY(alertOf(form) && alertOf(form)->isVisible());
        qApp->removeEventFilter(&clicked);
        const QPointer<QMessageBox> alert = alertOf(form);
        QVERIFY(QTest::qWaitForWindowActive(alert));
        clock.advance(std::chrono::milliseconds(100));
        QWidget *typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && typedAt->window() == alert);
        QTest::keyClick(typedAt, Qt::Key_Space);
        QTRY_VERIFY2(!alert, "the key typed at the clicked alert did not reach it");
        QCOMPARE(field->text(), QString());
    }

    // Save chosen in the leave question and failing: the failure is told
    // once, in the notice that follows the question, not in a second alert.
    // Also a save through the tracker that returns as if saved while every
    // change is still pending: that is a failure too, told once.
    void failedSaveFromTheLeaveQuestionIsOneMessage_data()
    {
        QTest::addColumn<bool>("throughTracker");
        QTest::addColumn<QString>("told");
        QTest::newRow("refused by the server") << false << QStringLiteral("The server refused the change.");
        QTest::newRow("stores nothing, through its tracker")
            << true << QStringLiteral("Still pending: Changed from 'Old' to 'New'");
    }
    void failedSaveFromTheLeaveQuestionIsOneMessage()
    {
        QFETCH(bool, throughTracker);
        QFETCH(QString, told);
        auto shared = std::make_shared<FakeEntity>();
        FakeEntity &entity = *shared;
        std::shared_ptr<vantro::UnifiedChangeTracker> tracker;
        if (throughTracker) {
            tracker =
                std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
            tracker->registerEntity(shared);
            entity.useDefaultSave = true;
        } else {
            entity.failure = QStringLiteral("The server refused the change.");
        }
        auto form = editForm(entity);
        entity.name.setWrappedValue(QStringLiteral("New"));
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        bool left = false;
        guard->requestLeave([&left] { left = true; });
        QVERIFY(guard->openQuestion());
        QTest::mouseClick(guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")),
                          Qt::LeftButton);
        QTRY_VERIFY(guard->openQuestion() &&
                    guard->openQuestion()->objectName() == QLatin1String("unsavedChangesFailure"));
        QTRY_VERIFY(!form->flow()->isSaving());
        const auto settled = testing::waitUntilIdle(form.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        const auto shown = [&form] {
            QList<QMessageBox *> boxes;
            for (QMessageBox *box : form->findChildren<QMessageBox *>())
                if (box->isVisible())
                    boxes.append(box);
            return boxes;
        };
        QCOMPARE(shown().size(), 1);
        QVERIFY2(shown().first()->informativeText().contains(told), qPrintable(shown().first()->informativeText()));

        QTest::mouseClick(shown().first()->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(shown().isEmpty());
        QVERIFY(!left);
        QVERIFY(entity.hasUnsavedChanges());
        QVERIFY(!form->flow()->saveError());
    }

    // The notice after a save on the way out that did not go through opens
    // with what is known of it: one whose answer never came may have been
    // stored, and is not told as one that was not.
    void theWayOutsFailureNoticeSaysWhatIsKnown_data()
    {
        QTest::addColumn<bool>("unanswered");
        QTest::addColumn<QString>("text");
        QTest::newRow("failed") << false << QStringLiteral("Your changes could not be saved. You are still here.");
        QTest::newRow("no answer") << true << QStringLiteral("Not known whether saved. You are still here.");
    }
    void theWayOutsFailureNoticeSaysWhatIsKnown()
    {
        QFETCH(bool, unanswered);
        QFETCH(QString, text);
        std::unique_ptr<FakeEntity> entity;
        if (unanswered) {
            ConfirmsUnansweredSave::Confirmation found;
            found.unconfirmed = 1;
            found.pending = 1;
            entity = std::make_unique<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), found);
        } else {
            entity = std::make_unique<FakeEntity>();
            entity->failure = QStringLiteral("The server refused the change.");
        }
        auto form = editForm(*entity);
        entity->name.setWrappedValue(QStringLiteral("New"));
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        bool left = false;
        guard->requestLeave([&left] { left = true; });
        QVERIFY(guard->openQuestion());
        QTest::mouseClick(guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")),
                          Qt::LeftButton);
        QTRY_VERIFY(guard->openQuestion() &&
                    guard->openQuestion()->objectName() == QLatin1String("unsavedChangesFailure"));
        QCOMPARE(guard->openQuestion()->text(), text);
        QTest::mouseClick(guard->openQuestion()->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(!guard->openQuestion());
        QVERIFY(!left);
        QVERIFY(entity->hasUnsavedChanges());
    }

    // The notice after a failed save on the way out is one sentence to
    // translate: a language may put "you are still here" first.
    void theWayOutsFailureNoticeIsTranslatedWhole()
    {
        struct StillHereFirst final : QTranslator {
            QString translate(const char *, const char *text, const char *, int) const override
            {
                return QLatin1String(text) == QLatin1String("%1 You are still here.")
                           ? QStringLiteral("Still here: %1")
                           : QString();
            }
        } translator;
        QCoreApplication::installTranslator(&translator);
        const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        FakeEntity entity;
        entity.failure = QStringLiteral("The server refused the change.");
        auto form = editForm(entity);
        entity.name.setWrappedValue(QStringLiteral("New"));
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        guard->requestLeave([] {});
        QVERIFY(guard->openQuestion());
        QTest::mouseClick(guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")),
                          Qt::LeftButton);
        QTRY_VERIFY(guard->openQuestion() &&
                    guard->openQuestion()->objectName() == QLatin1String("unsavedChangesFailure"));
        QCOMPARE(guard->openQuestion()->text(), QStringLiteral("Still here: %1").arg(kit::saveFailureHeadline(false)));
        guard->openQuestion()->close();
    }

    // A failure's box shows its answer in words alone, as the kit's
    // questions do, also under a style that gives dialog buttons icons.
    void aFailuresBoxShowsItsAnswerWithoutAnIcon_data()
    {
        QTest::addColumn<bool>("onTheWayOut");
        QTest::newRow("the editor's alert") << false;
        QTest::newRow("the way out's notice") << true;
    }
    void aFailuresBoxShowsItsAnswerWithoutAnIcon()
    {
        QFETCH(bool, onTheWayOut);
        // As desktops that put icons on the buttons of dialogs do.
        class ButtonsWithIcons final : public QProxyStyle {
        public:
            using QProxyStyle::QProxyStyle;
            int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returned) const override
            {
                if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
                    return 1;
                return QProxyStyle::styleHint(hint, option, widget, returned);
            }
        };
        const QString styleName = QApplication::style()->name();
        QApplication::setStyle(new ButtonsWithIcons(QStyleFactory::create(styleName)));
        const auto restore = qScopeGuard([&styleName] { QApplication::setStyle(QStyleFactory::create(styleName)); });
        FakeEntity entity;
        entity.failure = QStringLiteral("The server refused the change.");
        auto form = editForm(entity);
        entity.name.setWrappedValue(QStringLiteral("New"));
        QPointer<QMessageBox> box;
        if (onTheWayOut) {
            UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
            QVERIFY(guard);
            guard->requestLeave([] {});
            QVERIFY(guard->openQuestion());
            QTest::mouseClick(guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")),
                              Qt::LeftButton);
            QTRY_VERIFY(guard->openQuestion() &&
                        guard->openQuestion()->objectName() == QLatin1String("unsavedChangesFailure"));
            box = guard->openQuestion();
        } else {
            QTRY_VERIFY(form->pendingChanges()->saveButton()->isEnabled());
            clickSave(*form);
            QTRY_VERIFY(alertOf(*form));
            box = alertOf(*form);
        }
        QTRY_VERIFY(box->isVisible());
        QVERIFY(!box->buttons().isEmpty());
        for (QAbstractButton *answer : box->buttons())
            QVERIFY2(answer->icon().isNull(), qPrintable(answer->text()));
        box->close();
    }

    // Leaving while the save runs waits for it; when it fails, the failure is
    // told in the editor's alert, and that alert stays in front: the window
    // is not brought back over it to put the focus back in the field.
    void aFailedSaveWaitedForOnTheWayOutIsToldInFront()
    {
        FakeEntity entity;
        entity.gated = true;
        entity.failure = QStringLiteral("The server refused the change.");
        auto *field = new QLineEdit;
        auto form = std::make_unique<TrackedFormContainer>(&entity, TrackedFormContainer::Mode::edit, field);
        form->resize(600, 300);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        entity.name.setWrappedValue(QStringLiteral("New"));
        clickSave(*form);
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        bool left = false;
        guard->requestLeave([&left] { left = true; });
        QTRY_VERIFY(guard->openQuestion() && guard->openQuestion()->objectName() == QLatin1String("runningSaveNotice"));

        emit entity.release();
        QTRY_VERIFY(alertOf(*form) && alertOf(*form)->isVisible());
        QTRY_VERIFY(!guard->openQuestion());
        const auto settled = testing::waitUntilIdle(form.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(alertOf(*form)));
        QVERIFY(QApplication::focusWidget() != field);
        QVERIFY(!left);
        QTest::mouseClick(alertOf(*form)->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(!alertOf(*form));
    }

    // A save whose editor went before it failed tells of the failure in a
    // box of its own, which opens by itself while the user may be typing in
    // another window: what is typed in its first moment stays in the field,
    // and a Space closes nothing unread; also when no window of the
    // application is active just then (a popup just closed): those keys
    // were meant for no window of ours and go nowhere.
    void theFailureOfAGoneEditorsSaveTakesNoKeyTypedForAField_data()
    {
        QTest::addColumn<bool>("noWindowActive");
        QTest::addColumn<QString>("fieldText");
        QTest::newRow("over the window typed in") << false << QStringLiteral("ge x ");
        QTest::newRow("no window active") << true << QStringLiteral("ge");
    }
    void theFailureOfAGoneEditorsSaveTakesNoKeyTypedForAField()
    {
        QFETCH(bool, noWindowActive);
        QFETCH(QString, fieldText);
        auto entity = std::make_shared<FakeEntity>();
        entity->gated = true;
        entity->failure = QStringLiteral("the service is down");
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        entity->name.setWrappedValue(QStringLiteral("New"));
        QWidget window;
        auto *field = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto saver = std::make_unique<kit::TrackerSaver>(tracker);
        saver->save();
        QTRY_COMPARE(entity->saveCalls, 1);
        saver.reset();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("ge"));
        if (noWindowActive) {
            QWidget popup(nullptr, Qt::Tool);
            popup.show();
            popup.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&popup));
            popup.hide();
            QTRY_VERIFY(!QApplication::activeWindow());
        }
        // The box's first moment is counted on a clock the test moves, so
        // the keys below are typed within it however busy the machine is.
        const testing::FrozenHandOverClock clock;
        emit entity->release();
        const auto findBox = [&window] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("orphanedSaveFailure") && top->isVisible())
                    return qobject_cast<QMessageBox *>(top);
            return window.findChild<QMessageBox *>(QStringLiteral("orphanedSaveFailure"));
        };
        QPointer<QMessageBox> box;
        QTRY_VERIFY((box = findBox()) && box->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(box));
        QWidget *typedAt = box->focusWidget() ? box->focusWidget() : box.data();
        QTest::keyClicks(typedAt, QStringLiteral(" x"));
        QTest::keyClick(typedAt, Qt::Key_Space);
        QVERIFY(box && box->isVisible());
        QCOMPARE(field->text(), fieldText);
        box->close();
    }

    // A window that opens by itself over no window of ours: the keys of its
    // first moment go to the window active just then, never to another one
    // that merely has a focused field, and nowhere when none is active.
    void aWindowOpeningOverNothingHandsKeysOnlyToTheActiveWindow_data()
    {
        QTest::addColumn<int>("active"); // -1: none
        QTest::newRow("first window active") << 0;
        QTest::newRow("second window active") << 1;
        QTest::newRow("no window active") << -1;
    }
    void aWindowOpeningOverNothingHandsKeysOnlyToTheActiveWindow()
    {
        QFETCH(int, active);
        std::array<QWidget, 2> windows;
        std::array<QLineEdit *, 2> fields{};
        for (int i = 0; i < 2; ++i) {
            fields[i] = new QLineEdit(&windows[i]);
            windows[i].move(40 + 300 * i, 40);
            windows[i].show();
            windows[i].activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&windows[i]));
            fields[i]->setFocus();
            QTRY_COMPARE(windows[i].focusWidget(), fields[i]);
        }
        if (active >= 0) {
            windows[active].activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&windows[active]));
        } else {
            QWidget popup(nullptr, Qt::Tool);
            popup.show();
            popup.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&popup));
            popup.hide();
            QTRY_VERIFY(!QApplication::activeWindow());
        }
        const QPointer<QMessageBox> box(new QMessageBox(QMessageBox::Warning, QStringLiteral("Came by itself"),
                                                        QStringLiteral("Read me"), QMessageBox::Ok));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Its first moment lasts until the test moves this clock: the keys
        // below are typed within it however busy the machine is.
        const testing::FrozenHandOverClock clock;
        kit::KeyHandOver::openOver(box, nullptr);
        QVERIFY(QTest::qWaitForWindowActive(box));
        const kit::KeyHandOver *handOver = box->findChild<kit::KeyHandOver *>();
        QVERIFY2(handOver, "the window took its first keys itself");
        QWidget *typedAt = box->focusWidget() ? box->focusWidget() : box.data();
        QTest::keyClicks(typedAt, QStringLiteral(" x"));
        QTest::keyClick(typedAt, Qt::Key_Space);
        QVERIFY2(box && box->isVisible(), "a key typed in the first moment answered the box");
        for (int i = 0; i < 2; ++i)
            QCOMPARE(fields[i]->text(), i == active ? QStringLiteral(" x ") : QString());
        box->close();
    }

    // Keys dropped for a window that came by itself: typing on without a
    // pause, or a held key, ends the moment once its cap has passed since the
    // window became active, and the window gets the keys from then on. The
    // moment itself is made far longer than the test, so only the cap ends it.
    void steadyTypingEndsTheDroppedMomentAtItsCap()
    {
        QDialog window;
        auto *field = new QLineEdit(&window);
        auto *handOver = new kit::KeyHandOver(&window);
        std::chrono::steady_clock::time_point now{};
        handOver->setClock([&now] { return now; });
        handOver->swallow(std::chrono::hours(1));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_COMPARE(window.focusWidget(), field);
        const auto step = kit::KeyHandOver::swallowCap / 4;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(field, Qt::Key_A);
            now += step;
        }
        QCOMPARE(field->text(), QString());
        QVERIFY(handOver->isActive());
        now += kit::KeyHandOver::swallowCap;
        QTest::keyClicks(field, QStringLiteral("bc"));
        QCOMPARE(field->text(), QStringLiteral("bc"));
        QVERIFY(!handOver->isActive());
    }

    // The first key past the cap is a key of the window again, shortcut and
    // all: its shortcut is not taken as text for the field.
    void aShortcutPastTheCapReachesTheWindow()
    {
        QDialog window;
        auto *field = new QLineEdit(&window);
        auto *handOver = new kit::KeyHandOver(&window);
        std::chrono::steady_clock::time_point now{};
        handOver->setClock([&now] { return now; });
        handOver->swallow(std::chrono::hours(1));
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &window);
        QSignalSpy pressed(shortcut, &QShortcut::activated);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_COMPARE(window.focusWidget(), field);
        QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(pressed.count(), 0);
        QVERIFY(handOver->isActive());
        now += kit::KeyHandOver::swallowCap;
        QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(pressed.count(), 1);
        QVERIFY(!handOver->isActive());
    }

    // An entity a tracker saves is saved the tracker's way from its own bar,
    // and the bar waits while another save of that tracker runs.
    void aTrackedEntitysBarSavesThroughItsTracker()
    {
        auto entity = std::make_shared<FakeEntity>();
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto form = editForm(*entity);
        entity->name.setWrappedValue(QStringLiteral("New"));
        QVERIFY(form->pendingChanges()->saveButton()->isEnabled());

        std::unique_ptr<vantro::UnifiedChangeTracker::Submission> elsewhere = tracker->beginSubmission();
        QVERIFY(form->flow()->isSaving());
        QVERIFY(!form->pendingChanges()->saveButton()->isEnabled());
        QVERIFY(!form->pendingChanges()->discardButton()->isEnabled());
        QTest::mouseClick(form->pendingChanges()->discardButton(), Qt::LeftButton);
        QCOMPARE(entity->discardCalls, 0);
        elsewhere.reset();
        QTRY_VERIFY(form->pendingChanges()->saveButton()->isEnabled());

        entity->gated = true;
        clickSave(*form);
        QVERIFY(tracker->isSubmitting());
        emit entity->release();
        QTRY_VERIFY(!form->flow()->isSaving());
        QVERIFY(!tracker->isSubmitting());
        QCOMPARE(entity->saveCalls, 1);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    // A save that starts while the discard question is open holds its
    // answer: nothing is discarded, and the user is told why.
    void aDiscardAnsweredWhileASaveRunsIsToldToWait()
    {
        auto entity = std::make_shared<FakeEntity>();
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto form = editForm(*entity);
        entity->name.setWrappedValue(QStringLiteral("New"));
        QTest::mouseClick(form->pendingChanges()->discardButton(), Qt::LeftButton);
        QTRY_VERIFY(form->discardQuestion() && form->discardQuestion()->isVisible());
        std::unique_ptr<vantro::UnifiedChangeTracker::Submission> elsewhere = tracker->beginSubmission();
        QTest::mouseClick(form->discardQuestion()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll")),
                          Qt::LeftButton);
        QMessageBox *notice = nullptr;
        QTRY_VERIFY((notice = form->findChild<QMessageBox *>(QStringLiteral("discardWaitsForSave"))) &&
                    notice->isVisible());
        QVERIFY2(notice->text().contains(QStringLiteral("once the save is finished")), qPrintable(notice->text()));
        QCOMPARE(entity->discardCalls, 0);
        QVERIFY(entity->hasUnsavedChanges());
        notice->close();
        elsewhere.reset();
    }

    // A section let go by its tracker while the service is read before its
    // Discard has no save left to wait for: the Discard keeps what was typed
    // meanwhile and says nothing of another save.
    void aDiscardOfASectionLetGoWhileReadingWaitsForNoSave()
    {
        ConfirmsUnansweredSave::Confirmation found;
        found.unconfirmed = 1;
        found.pending = 1;
        auto entity = std::make_shared<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), found);
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto *field = new QLineEdit;
        connect(field, &QLineEdit::textEdited, entity.get(),
                [&entity](const QString &text) { entity->name.setWrappedValue(text); });
        TrackedFormContainer form(entity.get(), TrackedFormContainer::Mode::edit, field);
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("New"));
        QCOMPARE(entity->name.wrappedValue(), QStringLiteral("New"));
        QCOMPARE(testing::waitFor(saveTrackedChanges(tracker)).kind, SaveOutcome::Kind::failed);
        QVERIFY(kit::outcomeUnknown(*tracker));

        entity->readBackGated = true;
        QSignalSpy failed(form.flow(), &SaveDiscardFlow::discardFailed);
        discardThroughTheQuestion(form);
        QTRY_VERIFY(kit::isReadingBack(*tracker));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("er"));
        tracker->unregisterEntity(entity->entityId());
        emit entity->release();
        QTRY_VERIFY(!kit::isReadingBack(*tracker));
        testing::runQueuedWork();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(entity->name.wrappedValue(), QStringLiteral("Newer"));
        QCOMPARE(field->text(), QStringLiteral("Newer"));
    }

    // A Discard that reads back first settles what was not known of the
    // save: what was typed while it read is kept, and the bar tells it as
    // pending, as the Discard and the card do, never as a save not known.
    void textTypedWhileADiscardReadsBackIsToldAsPending()
    {
        ConfirmsUnansweredSave::Confirmation found;
        found.unconfirmed = 1;
        found.pending = 1;
        auto entity = std::make_shared<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), found);
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto *field = new QLineEdit;
        connect(field, &QLineEdit::textEdited, entity.get(),
                [&entity](const QString &text) { entity->name.setWrappedValue(text); });
        TrackedFormContainer form(entity.get(), TrackedFormContainer::Mode::edit, field);
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("New"));
        QTRY_VERIFY(form.pendingChanges()->isVisible());
        QTest::mouseClick(form.pendingChanges()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(form.pendingChanges()->title(), QStringLiteral("Not known whether saved"));
        QVERIFY(kit::outcomeUnknown(*tracker));

        entity->readBackGated = true;
        discardThroughTheQuestion(form);
        QTRY_VERIFY(kit::isReadingBack(*tracker));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("er"));
        emit entity->release();
        QTRY_VERIFY(!tracker->isSubmitting());
        QCOMPARE(entity->name.wrappedValue(), QStringLiteral("Newer"));
        QVERIFY(!kit::outcomeUnknown(*tracker));
        QTRY_COMPARE(form.pendingChanges()->title(), QStringLiteral("Pending Changes"));
        // Typed on, it stays a change of its own.
        QTest::keyClicks(field, QStringLiteral("s"));
        QTRY_COMPARE(entity->name.wrappedValue(), QStringLiteral("Newers"));
        QCOMPARE(form.pendingChanges()->title(), QStringLiteral("Pending Changes"));
    }

    // A save that takes the tracker the moment the check before a Discard
    // lets it go holds that Discard: nothing is discarded, the text typed
    // meanwhile stays, and the alert says why in the words the save card's
    // Discard uses.
    void aDiscardHeldByASaveAfterItsCheckIsToldAsEveryDiscardTellsIt()
    {
        ConfirmsUnansweredSave::Confirmation found;
        found.unconfirmed = 1;
        found.pending = 1;
        auto entity = std::make_shared<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), found);
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto *field = new QLineEdit;
        connect(field, &QLineEdit::textEdited, entity.get(),
                [&entity](const QString &text) { entity->name.setWrappedValue(text); });
        TrackedFormContainer form(entity.get(), TrackedFormContainer::Mode::edit, field);
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("New"));
        QCOMPARE(testing::waitFor(saveTrackedChanges(tracker)).kind, SaveOutcome::Kind::failed);
        QVERIFY(kit::outcomeUnknown(*tracker));

        entity->readBackGated = true;
        discardThroughTheQuestion(form);
        QTRY_VERIFY(kit::isReadingBack(*tracker));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("er"));
        std::unique_ptr<vantro::UnifiedChangeTracker::Submission> elsewhere;
        const QMetaObject::Connection taking =
            connect(tracker.get(), &vantro::UnifiedChangeTracker::submittingChanged, this, [&] {
                if (!elsewhere && !tracker->isSubmitting())
                    elsewhere = tracker->beginSubmission();
            });
        const auto untake = qScopeGuard([taking] { disconnect(taking); });
        emit entity->release();
        QMessageBox *alert = nullptr;
        QTRY_VERIFY((alert = form.findChild<QMessageBox *>(QStringLiteral("discardErrorAlert"))) &&
                    alert->isVisible());
        QVERIFY(elsewhere);
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("Another save runs; your changes can be discarded once it ends."));
        QCOMPARE(entity->name.wrappedValue(), QStringLiteral("Newer"));
        QVERIFY(entity->name.hasChanged());
        QVERIFY(testing::clickWhenReachable(alert->button(QMessageBox::Ok)));
        QTRY_VERIFY(!form.findChild<QMessageBox *>(QStringLiteral("discardErrorAlert")));
        disconnect(taking);
        elsewhere.reset();
    }

    // The same on the way out: a save that starts while its question is
    // open holds the Discard. Nothing is discarded, the user stays and waits
    // for the save, and is asked again once it has ended.
    void aLeaveDiscardedWhileASaveRunsWaitsForIt()
    {
        auto entity = std::make_shared<FakeEntity>();
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto form = editForm(*entity);
        entity->name.setWrappedValue(QStringLiteral("New"));
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        bool left = false;
        guard->requestLeave([&left] { left = true; });
        QTRY_VERIFY(guard->openQuestion() && guard->openQuestion()->isVisible());
        std::unique_ptr<vantro::UnifiedChangeTracker::Submission> elsewhere = tracker->beginSubmission();
        QTest::mouseClick(guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesDiscard")),
                          Qt::LeftButton);
        QTRY_VERIFY(guard->openQuestion() &&
                    guard->openQuestion()->objectName() == QLatin1String("runningSaveNotice") &&
                    guard->openQuestion()->isVisible());
        QVERIFY(!left);
        QCOMPARE(entity->discardCalls, 0);
        QVERIFY(entity->hasUnsavedChanges());

        elsewhere.reset();
        QTRY_VERIFY(guard->openQuestion() &&
                    guard->openQuestion()->objectName() == QLatin1String("unsavedChangesQuestion") &&
                    guard->openQuestion()->isVisible());
        QVERIFY(!left);
        QCOMPARE(entity->discardCalls, 0);
        guard->openQuestion()->close();
    }

    // Each answer the way out offers says what it does, in a sentence of its
    // own ("Discard throws them away…"): an answer named only as a way to
    // itself ("press Stay to stay") reads as if it too gave something up.
    void everyAnswerOfTheWayOutSaysWhatItDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("box");
        QTest::addRow("changes that can be saved") << QStringLiteral("New") << false
                                                   << QStringLiteral("unsavedChangesQuestion");
        QTest::addRow("changes that cannot be saved yet") << QString() << false
                                                          << QStringLiteral("unsavedChangesQuestion");
        QTest::addRow("a save on its way") << QStringLiteral("New") << true << QStringLiteral("runningSaveNotice");
    }

    void everyAnswerOfTheWayOutSaysWhatItDoes()
    {
        QFETCH(QString, name);
        QFETCH(bool, saving);
        QFETCH(QString, box);
        auto entity = std::make_shared<FakeEntity>();
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto form = editForm(*entity);
        entity->name.setWrappedValue(name);
        std::unique_ptr<vantro::UnifiedChangeTracker::Submission> running;
        if (saving)
            running = tracker->beginSubmission();
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        guard->requestLeave([] {});
        QTRY_VERIFY(guard->openQuestion() && guard->openQuestion()->isVisible());
        QMessageBox *shown = guard->openQuestion();
        QCOMPARE(shown->objectName(), box);
        const QString words = shown->informativeText();
        for (QAbstractButton *answer : shown->buttons()) {
            if (!answer->isEnabled())
                continue;
            const QRegularExpression said(
                QStringLiteral("(^|[.\\n] *)%1 [a-z]+s\\b").arg(QRegularExpression::escape(answer->text())));
            QVERIFY2(said.match(words).hasMatch(), qPrintable(answer->text() + QStringLiteral(": ") + words));
        }
        shown->close();
    }

    // What the way out opens by itself once a save has ended (its failure,
    // or the question again when the changes are still there) takes no key
    // typed for the field: what is typed in its first moment goes on into
    // the field, and the window stays up, unanswered.
    void theWayOutsWindowsOpeningByThemselvesTakeNoKey_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("could not save") << true;
        QTest::newRow("asked again") << false;
    }
    void theWayOutsWindowsOpeningByThemselvesTakeNoKey()
    {
        QFETCH(bool, fails);
        auto entity = std::make_shared<FakeEntity>();
        entity->gated = true;
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        tracker->registerEntity(entity);
        auto *field = new QLineEdit;
        auto form = std::make_unique<TrackedFormContainer>(entity.get(), TrackedFormContainer::Mode::edit, field);
        form->resize(600, 300);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        entity->name.setWrappedValue(QStringLiteral("New"));
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        bool left = false;
        std::unique_ptr<vantro::UnifiedChangeTracker::Submission> elsewhere;
        if (fails) {
            entity->failure = QStringLiteral("The server refused the change.");
            guard->requestLeave([&left] { left = true; });
            QTRY_VERIFY(guard->openQuestion() && guard->openQuestion()->isVisible());
            QTest::mouseClick(guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")),
                              Qt::LeftButton);
            QTRY_VERIFY(!guard->openQuestion() && form->flow()->isSaving());
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            QTest::mouseClick(field, Qt::LeftButton);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
            emit entity->release();
        } else {
            elsewhere = tracker->beginSubmission();
            guard->requestLeave([&left] { left = true; });
            QTRY_VERIFY(guard->openQuestion() &&
                        guard->openQuestion()->objectName() == QLatin1String("runningSaveNotice"));
            elsewhere.reset();
        }
        const QLatin1String opened(fails ? "unsavedChangesFailure" : "unsavedChangesQuestion");
        QTRY_VERIFY(guard->openQuestion() && guard->openQuestion()->objectName() == opened &&
                    guard->openQuestion()->isVisible());
        const QPointer<QMessageBox> box = guard->openQuestion();
        // Offscreen the notice closing before it hands the activation back
        // to the window under it; a window manager activates the box.
        box->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(box.data()));
        const QPointer<QWidget> typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && typedAt->window() == box);
        QTest::keyClicks(typedAt, QStringLiteral("ab "));
        QTest::keyClick(typedAt, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("ab "));
        QVERIFY(box && box->isVisible());
        QVERIFY(!left);
        QCOMPARE(entity->saveCalls, fails ? 1 : 0);
        box->close();
    }

    void aSaveThatStoresNothingIsNotReportedAsSaved()
    {
        LogCapture log;
        FakeEntity entity;
        entity.useDefaultSave = true;
        auto form = editForm(entity);
        entity.name.setWrappedValue(QStringLiteral("New"));
        clickSave(*form);
        QTRY_VERIFY(alertOf(*form));
        QCOMPARE(entity.saveCalls, 1);
        QVERIFY(!log.contains(QStringLiteral("✅ Changes saved successfully")));
        // Said with the one trace it has: what is still pending.
        QVERIFY(log.contains(QStringLiteral("❌ Failed to save changes: The changes were not saved: the save ended "
                                            "without an error, yet they are still pending, and they are kept here. "
                                            "Still pending: Changed from 'Old' to 'New'")));
        QVERIFY(entity.hasUnsavedChanges());
    }

    // A save the user stopped in a question of its own (told there) ends as
    // neither failure nor success: no alert, no error kept, the edits stay,
    // and a way out that waited for it keeps the user where they were.
    void aSaveEndedByTheUsersChoiceTellsNoFailure_data()
    {
        QTest::addColumn<SavePath>("path");
        QTest::addColumn<bool>("onTheWayOut");
        const std::pair<const char *, SavePath> paths[] = {
            {"action", SavePath::action}, {"saveChanges", SavePath::saveChanges}, {"tracker", SavePath::tracker}};
        for (const auto &[name, path] : paths) {
            QTest::addRow("%s, the bar's Save", name) << path << false;
            QTest::addRow("%s, Save in the leave question", name) << path << true;
        }
    }
    void aSaveEndedByTheUsersChoiceTellsNoFailure()
    {
        QFETCH(SavePath, path);
        QFETCH(bool, onTheWayOut);
        LogCapture log;
        auto shared = std::make_shared<FakeEntity>();
        FakeEntity &entity = *shared;
        std::shared_ptr<vantro::UnifiedChangeTracker> tracker;
        if (path == SavePath::tracker) {
            tracker =
                std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
            tracker->registerEntity(shared);
        }
        entity.endedByChoice = true;
        auto form = editForm(entity);
        if (path == SavePath::action)
            form->flow()->setOnSave([](vantro::TrackableEntity &e) -> QCoro::Task<void> {
                auto &fake = static_cast<FakeEntity &>(e);
                if (fake.endedByChoice)
                    throw tessaro::kit::SaveEndedByChoice();
                fake.name.markSaved();
                co_return;
            });
        entity.name.setWrappedValue(QStringLiteral("New"));
        QSignalSpy failed(form->flow(), &SaveDiscardFlow::saveFailed);
        QSignalSpy ended(form->flow(), &SaveDiscardFlow::saveEndedByChoice);
        bool left = false;
        UnsavedChangesGuard *guard = UnsavedChangesGuard::within(form.get()).value(0);
        QVERIFY(guard);
        if (onTheWayOut) {
            guard->requestLeave([&left] { left = true; });
            QVERIFY(guard->openQuestion());
            QTest::mouseClick(guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")),
                              Qt::LeftButton);
        } else {
            clickSave(*form);
        }
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(!form->flow()->isSaving());
        QVERIFY(testing::runQueuedWork());
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const auto *box = qobject_cast<QMessageBox *>(top);
            QVERIFY2(!box || !box->isVisible(), qPrintable(box ? box->objectName() : QString()));
        }
        QVERIFY(!alertOf(*form));
        QVERIFY(!guard->openQuestion());
        QVERIFY2(!form->flow()->saveError(), qPrintable(form->flow()->saveError().value_or(QString())));
        QCOMPARE(failed.size(), 0);
        QVERIFY(!left);
        QVERIFY(entity.hasUnsavedChanges());
        QVERIFY(!log.contains(QStringLiteral("✅ Changes saved successfully")));
        QVERIFY(!log.contains(QStringLiteral("❌ Failed to save changes")));
        // The bar offers Save again; a later save, made without leaving, is
        // no leave the user asked for.
        QVERIFY(form->pendingChanges()->saveButton()->isEnabled());
        entity.endedByChoice = false;
        QSignalSpy saved(form->flow(), &SaveDiscardFlow::saveSucceeded);
        clickSave(*form);
        QTRY_COMPARE(saved.size(), 1);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!left);
    }

    void callerActionsReplaceTheEntitysOwn()
    {
        LogCapture log;
        FakeEntity entity;
        auto form = editForm(entity);
        int saved = 0;
        vantro::TrackableEntity *savedEntity = nullptr;
        form->flow()->setOnSave([&](vantro::TrackableEntity &e) -> QCoro::Task<void> {
            ++saved;
            savedEntity = &e;
            static_cast<FakeEntity &>(e).name.markSaved();
            co_return;
        });
        QStringList order;
        form->flow()->setOnDiscard([&](vantro::TrackableEntity &e) {
            order << QStringLiteral("onDiscard");
            static_cast<FakeEntity &>(e).name.discardChanges();
        });
        form->flow()->setOnFocusReset([&] { order << QStringLiteral("focusReset"); });

        entity.name.setWrappedValue(QStringLiteral("New"));
        clickSave(*form);
        QTRY_VERIFY(!form->flow()->isSaving());
        QCOMPARE(saved, 1);
        QCOMPARE(savedEntity, &entity);
        QCOMPARE(entity.saveCalls, 0);

        entity.name.setWrappedValue(QStringLiteral("Newer"));
        discardThroughTheQuestion(*form);
        QCOMPARE(entity.discardCalls, 0);
        QCOMPARE(order, (QStringList{QStringLiteral("onDiscard"), QStringLiteral("focusReset")}));
        QCOMPARE(entity.name.wrappedValue(), QStringLiteral("New"));
        QVERIFY(log.contains(QStringLiteral("🔄 Changes discarded")));
    }

    void discardGoesToTheEntityThenResetsFocus()
    {
        FakeEntity entity;
        auto form = editForm(entity);
        form->flow()->setOnFocusReset([&] { entity.events << QStringLiteral("focusReset"); });
        entity.name.setWrappedValue(QStringLiteral("New"));
        discardThroughTheQuestion(*form);
        QCOMPARE(entity.discardCalls, 1);
        QCOMPARE(entity.events, (QStringList{QStringLiteral("discard"), QStringLiteral("focusReset")}));
        QTRY_VERIFY(!form->pendingChanges()->isVisible());
    }

    // The bar's Discard asks first, as every Discard does, and Enter or
    // Escape keep the edits. In a sheet, Enter in a field presses none of
    // the bar's buttons: a push button in a dialog is otherwise its default.
    void discardAsksAndEnterNeverDiscards()
    {
        // The focused field's caret would keep the sheet from ever being idle.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        FakeEntity entity;
        QDialog sheet;
        auto *column = new QVBoxLayout(&sheet);
        auto *field = new QLineEdit(&sheet);
        column->addWidget(field);
        auto *form = new TrackedFormContainer(&entity, TrackedFormContainer::Mode::edit,
                                              new QLabel(QStringLiteral("fields")), {}, &sheet);
        column->addWidget(form);
        sheet.resize(600, 300);
        entity.name.setWrappedValue(QStringLiteral("New"));
        sheet.show();
        QTRY_VERIFY(form->pendingChanges()->isVisible());
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(field, key);
        const auto settled = testing::waitUntilIdle(&sheet);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY(!form->discardQuestion());
        QVERIFY(sheet.isVisible());
        QCOMPARE(entity.discardCalls, 0);

        for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
            QTest::mouseClick(form->pendingChanges()->discardButton(), Qt::LeftButton);
            QMessageBox *question = nullptr;
            QTRY_VERIFY((question = form->discardQuestion()) && question->isVisible());
            QCOMPARE(question->windowTitle(), QStringLiteral("Discard Changes"));
            QCOMPARE(question->text(), QStringLiteral("Are you sure you want to discard your unsaved changes to "
                                                      "Fake? This action cannot be undone."));
            QTest::keyClick(question, key);
            QTRY_VERIFY(!form->discardQuestion());
            QCOMPARE(entity.discardCalls, 0);
            QVERIFY(entity.hasUnsavedChanges());
        }
        discardThroughTheQuestion(*form);
        QTRY_COMPARE(entity.discardCalls, 1);
        QVERIFY(!entity.hasUnsavedChanges());
    }

    // Typing brings in the bar and the validation block with the 0.2 s ease:
    // both show at once and fade in. Fixing the value takes the block out, and
    // Discard the bar, each staying in sight while it goes and taking no more
    // clicks meanwhile.
    void barAndBlockOpenAndCloseWithTheEase()
    {
        // The focused field's caret would keep the form from ever being idle.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        FakeEntity entity;
        TrackedEditableFieldRow::Options o;
        o.label = QStringLiteral("Name");
        ChangeTrackingModifier modifier(new TrackedEditableFieldRow(entity.name, o), &entity, {});
        modifier.resize(600, 400);
        modifier.show();
        modifier.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&modifier));
        auto *input = modifier.findChild<TrackedEditableFieldRow *>()->inputWidget();
        input->setFocus(Qt::MouseFocusReason);
        QWidget *holder = modifier.pendingChanges()->parentWidget();
        EntityValidationBlock *block = modifier.validationBlock();

        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Backspace);
        QVERIFY(holder->isVisible());
        QVERIFY(block->isVisible());
        QVERIFY(holder->graphicsEffect() && block->graphicsEffect());
        QTRY_VERIFY(!holder->graphicsEffect() && !block->graphicsEffect());
        QTRY_VERIFY(holder->height() >= holder->minimumSizeHint().height() &&
                    block->height() >= block->minimumSizeHint().height());

        QTest::keyClicks(input, QStringLiteral("New"));
        QVERIFY(block->isVisible());
        QTRY_VERIFY(block->isHidden());
        QVERIFY(holder->isVisible());

        QAbstractButton *discard = modifier.pendingChanges()->discardButton();
        const QPoint onDiscard = discard->mapTo(&modifier, discard->rect().center());
        QTest::mouseClick(modifier.windowHandle(), Qt::LeftButton, {}, onDiscard);
        QTRY_VERIFY(modifier.discardQuestion());
        QTest::mouseClick(modifier.discardQuestion()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll")),
                          Qt::LeftButton);
        QTRY_COMPARE(entity.discardCalls, 1);
        QVERIFY(holder->isVisible());
        QTest::mouseClick(modifier.windowHandle(), Qt::LeftButton, {}, onDiscard);
        const auto settled = testing::waitUntilIdle(&modifier);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY(!modifier.discardQuestion());
        QCOMPARE(entity.discardCalls, 1);
        QTRY_VERIFY(holder->isHidden());
        QCOMPARE(holder->maximumHeight(), QWIDGETSIZE_MAX);
    }

    void invalidEntityDisablesSaveOnly()
    {
        FakeEntity entity;
        auto form = editForm(entity);
        entity.name.setWrappedValue(QString());
        QVERIFY(form->pendingChanges()->isVisible());
        QVERIFY(!form->pendingChanges()->saveButton()->isEnabled());
        QCOMPARE(form->pendingChanges()->saveButton()->tint(), theme::color(ColorRole::SecondaryText));
        QCOMPARE(form->pendingChanges()->saveButton()->labelColor(), theme::color(ColorRole::Blue));
        QVERIFY(form->pendingChanges()->discardButton()->isEnabled());
        clickSave(*form);
        QCOMPARE(entity.saveCalls, 0);
    }

    void readOnlyShowsTheFieldsInACardAndNothingElse()
    {
        FakeEntity entity;
        entity.name.setWrappedValue(QStringLiteral("New"));
        auto *fields = new QLabel(QStringLiteral("fields"));
        TrackedFormContainer form(&entity, TrackedFormContainer::Mode::readonly, fields);
        form.show();
        QVERIFY(qobject_cast<BaseCard *>(form.card()));
        QVERIFY(fields->isVisible());
        QVERIFY(!form.pendingChanges());
        QVERIFY(!form.changeIndicator());
        QVERIFY(!form.findChild<PendingChangesIndicator *>());
        QVERIFY(!form.findChild<ChangeIndicator *>());
    }

    void withoutCardTheBarAndMarkerKeepTheirPadding()
    {
        FakeEntity entity;
        TrackedFormContainer::Options options;
        options.useCardStyling = false;
        auto form = editForm(entity, options);
        entity.name.setWrappedValue(QStringLiteral("New"));
        QVERIFY(!form->card());
        QVERIFY(!form->findChild<BaseCard *>());
        QCOMPARE(form->pendingChanges()->parentWidget()->layout()->contentsMargins(), QMargins(16, 16, 16, 16));
        QCOMPARE(form->changeIndicator()->y(), 8);
        QCOMPARE(form->changeIndicator()->geometry().right() + 1, form->changeIndicator()->parentWidget()->width() - 8);

        TrackedFormContainer::Options noBar;
        noBar.showPendingChanges = false;
        auto markerOnly = editForm(entity, noBar);
        QVERIFY(!markerOnly->pendingChanges());
        QVERIFY(markerOnly->changeIndicator()->isVisible());
    }

    void formDestroyedWhileItsSaveIsAwaitedDoesNotCrash()
    {
        LogCapture log;
        FakeEntity entity;
        entity.gated = true;
        auto form = editForm(entity);
        entity.name.setWrappedValue(QStringLiteral("New"));
        clickSave(*form);
        QVERIFY(form->flow()->isSaving());
        form.reset();
        emit entity.release();
        QCoreApplication::processEvents();
        QVERIFY(!entity.hasUnsavedChanges());
        QVERIFY(log.contains(QStringLiteral("✅ Changes saved successfully")));

        // A failure that arrives after the form is gone is logged, not shown.
        entity.failure = QStringLiteral("late failure");
        entity.name.setWrappedValue(QStringLiteral("Newer"));
        form = editForm(entity);
        clickSave(*form);
        form.reset();
        emit entity.release();
        QCoreApplication::processEvents();
        QVERIFY(log.contains(QStringLiteral("❌ Failed to save changes: late failure")));
    }

    // A section whose read-back finds texts it held back and values that did
    // not arrive is named once in the failure, with both reasons; the
    // sections that only went unanswered share one line.
    void anUnansweredSaveNamesEachSectionOnce_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::addColumn<int>("unconfirmedInFirst");
        QTest::addColumn<int>("confirmedInFirst");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QStringList>("lines");
        const QString held = QStringLiteral("French is not added to the app yet.");
        // Saving again cannot help a language not added yet: no "try again".
        const QString heldAlone = held + QStringLiteral(" Your changes are kept.");
        const QString none = QStringLiteral("App Store Connect did not answer in time and has not confirmed your "
                                            "changes since. They are kept here. Save again to send them.");
        QTest::newRow("held back and unconfirmed, alone")
            << true << 1 << 0 << false << QStringList{held + u' ' + none};
        // What both end with alike is said once, after them.
        const QString unconfirmedWhy = QStringLiteral("App Store Connect did not answer in time and has not "
                                                      "confirmed your changes since.");
        QTest::newRow("held back and unconfirmed, beside an unconfirmed one")
            << true << 1 << 0 << true
            << QStringList{QStringLiteral("Names: ") + held + u' ' + unconfirmedWhy,
                           QStringLiteral("Story: ") + unconfirmedWhy,
                           QStringLiteral("They are kept here. Save again to send them.")};
        QTest::newRow("held back only, beside an unconfirmed one")
            << true << 0 << 0 << true
            << QStringList{QStringLiteral("Names: ") + heldAlone, QStringLiteral("Story: ") + none};
        QTest::newRow("two unconfirmed") << false << 1 << 0 << true << QStringList{none};
        QTest::newRow("one confirmed whole, one not")
            << false << 0 << 2 << true
            << QStringList{QStringLiteral("App Store Connect did not answer in time. It has since confirmed your "
                                          "changes to Names; those to Story are kept here to send again.")};
    }
    void anUnansweredSaveNamesEachSectionOnce()
    {
        QFETCH(bool, heldBack);
        QFETCH(int, unconfirmedInFirst);
        QFETCH(int, confirmedInFirst);
        QFETCH(bool, second);
        QFETCH(QStringList, lines);
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        ConfirmsUnansweredSave::Confirmation first;
        first.unconfirmed = unconfirmedInFirst;
        first.confirmed = confirmedInFirst;
        first.pending = 1;
        if (heldBack)
            first.failure = std::make_exception_ptr(
                LanguageNotAddedError(QStringLiteral("fr-FR"), QStringLiteral("French is not added to the app yet."), {}));
        auto names = std::make_shared<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), first);
        tracker->registerEntity(names);
        names->name.setWrappedValue(QStringLiteral("New"));
        std::shared_ptr<UnansweredEntity> story;
        if (second) {
            ConfirmsUnansweredSave::Confirmation found;
            found.unconfirmed = 1;
            found.pending = 1;
            story = std::make_shared<UnansweredEntity>(QStringLiteral("story"), QStringLiteral("Story"), found);
            tracker->registerEntity(story);
            story->name.setWrappedValue(QStringLiteral("New"));
        }
        const SaveOutcome outcome = testing::waitFor(saveTrackedChanges(tracker));
        QCOMPARE(outcome.kind, SaveOutcome::Kind::failed);
        QCOMPARE(outcome.told().split(u'\n'), lines);
    }

    // A save answered late whose changes all arrived tells which sections
    // hold an edit typed since: that holds only while no section it tells
    // as confirmed is edited again, and each one told as holding an edit
    // still does.
    void aLateAnswersNoteHoldsWhileItsSectionsStayAsTold_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("holds");
        QTest::newRow("as told") << QString() << true;
        QTest::newRow("the confirmed section edited again") << QStringLiteral("edit names") << false;
        QTest::newRow("the edit typed since discarded") << QStringLiteral("discard story") << false;
        QTest::newRow("the edit typed since typed on") << QStringLiteral("edit story") << true;
    }
    void aLateAnswersNoteHoldsWhileItsSectionsStayAsTold()
    {
        QFETCH(QString, then);
        QFETCH(bool, holds);
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        ConfirmsUnansweredSave::Confirmation arrived;
        arrived.confirmed = 1;
        auto names = std::make_shared<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), arrived);
        ConfirmsUnansweredSave::Confirmation typedSince = arrived;
        typedSince.pending = 1;
        auto story = std::make_shared<UnansweredEntity>(QStringLiteral("story"), QStringLiteral("Story"), typedSince);
        for (const auto &entity : {names, story}) {
            tracker->registerEntity(entity);
            entity->name.setWrappedValue(QStringLiteral("New"));
        }
        const SaveOutcome outcome = testing::waitFor(saveTrackedChanges(tracker));
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(QStringLiteral("What you changed in Story after pressing Save")),
                 qPrintable(outcome.message));
        QVERIFY(!names->hasUnsavedChanges());
        QVERIFY(outcome.stillHolds(*tracker));
        if (then == u"edit names")
            names->name.setWrappedValue(QStringLiteral("Newer"));
        else if (then == u"discard story")
            QVERIFY(tracker->discard(QStringLiteral("story")));
        else if (then == u"edit story")
            story->name.setWrappedValue(QStringLiteral("Newer"));
        QCOMPARE(outcome.stillHolds(*tracker), holds);
    }

    // What the first step could keep only in part is told however the rest
    // of the save ends once that step went through, a failure included, and
    // the tracker keeps the note alone, not the outcome's whole message.
    void theFirstStepsNoteIsToldWhateverFollows_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<int>("unconfirmed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("noted");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("the rest saved, late, with an edit since")
            << false << 0 << int(SaveOutcome::Kind::saved) << true << false;
        QTest::newRow("the rest failed") << false << 1 << int(SaveOutcome::Kind::failed) << true << false;
        QTest::newRow("the first step failed") << true << 1 << int(SaveOutcome::Kind::failed) << false << false;
        QTest::newRow("stopped by choice") << false << 0 << int(SaveOutcome::Kind::endedByChoice) << true << true;
    }
    void theFirstStepsNoteIsToldWhateverFollows()
    {
        QFETCH(bool, firstFails);
        QFETCH(int, unconfirmed);
        QFETCH(int, kind);
        QFETCH(bool, noted);
        QFETCH(bool, stopped);
        const QString note = QStringLiteral("Saved. The marks could not be kept.");
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        ConfirmsUnansweredSave::Confirmation found;
        found.confirmed = 1;
        found.unconfirmed = unconfirmed;
        found.pending = 1;
        auto names = std::make_shared<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), found);
        tracker->registerEntity(names);
        names->name.setWrappedValue(QStringLiteral("New"));
        auto marks = std::make_shared<StoppedEntity>();
        if (stopped) {
            tracker->registerEntity(marks);
            marks->name.setWrappedValue(QStringLiteral("Kept"));
        }
        TrackedSaveParts parts;
        parts.first = [firstFails]() -> QCoro::Task<std::optional<SaveOutcome>> {
            if (firstFails)
                co_return SaveOutcome{SaveOutcome::Kind::failed, QStringLiteral("Languages failed."), {}};
            co_return std::nullopt;
        };
        int asked = 0;
        parts.savedNote = [&asked, note] {
            ++asked;
            return note;
        };
        const SaveOutcome outcome = testing::waitFor(saveTrackedChanges(tracker, std::move(parts)));
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.message.contains(note), noted);
        QCOMPARE(asked, noted ? 1 : 0);
        if (!firstFails)
            QCOMPARE(names->saveCalls, 1);
        // Kept for whoever tells how the save ended, whatever ended it: a
        // note told only inside the outcome's message would go with it.
        QCOMPARE(tracker->lastSubmissionNote(), noted ? note : QString());
    }

    // Sections failing each in their own way each end their line with their
    // own advice: the first step's note follows all of them, never inside
    // the last one between what became of its changes and its advice.
    void theFirstStepsNoteFollowsEverySectionsLine()
    {
        const QString note = QStringLiteral("Saved. The marks could not be kept.");
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        ConfirmsUnansweredSave::Confirmation found;
        found.confirmed = 1;
        found.unconfirmed = 1;
        auto names = std::make_shared<UnansweredEntity>(QStringLiteral("names"), QStringLiteral("Names"), found);
        tracker->registerEntity(names);
        names->name.setWrappedValue(QStringLiteral("New"));
        auto other = std::make_shared<FakeEntity>();
        other->failure = QStringLiteral("The server refused the change.");
        tracker->registerEntity(other);
        other->name.setWrappedValue(QStringLiteral("Other"));
        TrackedSaveParts parts;
        parts.first = []() -> QCoro::Task<std::optional<SaveOutcome>> { co_return std::nullopt; };
        parts.savedNote = [note] { return note; };
        const SaveOutcome outcome = testing::waitFor(saveTrackedChanges(tracker, std::move(parts)));
        QCOMPARE(outcome.kind, SaveOutcome::Kind::failed);
        // Each line its own advice: the case where a note could land inside one.
        QVERIFY2(!outcome.lineAdvice.isEmpty(), qPrintable(outcome.told()));
        const QStringList lines = outcome.told().split(u'\n');
        QVERIFY2(lines.size() >= 3, qPrintable(outcome.told()));
        QCOMPARE(lines.last(), note);
        for (const QString &line : lines.mid(0, lines.size() - 1))
            QVERIFY2(!line.contains(note), qPrintable(outcome.told()));
        QCOMPARE(tracker->lastSubmissionNote(), note);
    }

    // Every card in a narrow column gives most of its padding to what it
    // holds, so a long value stays whole in its line; a wide one keeps it.
    void aNarrowCardGivesItsPaddingToItsContent_data()
    {
        QTest::addColumn<bool>("form");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("padding");
        for (const bool form : {false, true}) {
            const char *what = form ? "form" : "card";
            QTest::addRow("%s at 360", what) << form << 360 << 12;
            QTest::addRow("%s at 600", what) << form << 600 << 24;
            QTest::addRow("%s from 360 back to 600", what) << form << -600 << 24;
        }
    }
    void aNarrowCardGivesItsPaddingToItsContent()
    {
        QFETCH(bool, form);
        QFETCH(int, width);
        QFETCH(int, padding);
        FakeEntity entity;
        auto *content = new QLabel(QStringLiteral("fields"));
        std::unique_ptr<QWidget> top;
        if (form)
            top = std::make_unique<TrackedFormContainer>(&entity, TrackedFormContainer::Mode::edit, content);
        else
            top = std::make_unique<BaseCard>(std::initializer_list<QWidget *>{content});
        auto *card = form ? top->findChild<BaseCard *>() : static_cast<BaseCard *>(top.get());
        QVERIFY(card);
        if (width < 0) {
            top->resize(360, 300);
            top->show();
            QTRY_COMPARE(content->mapTo(card, QPoint(0, 0)).x(), 12 + kShadowMargin);
            width = -width;
        }
        top->resize(width, 300);
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top.get()));
        const int side = padding + kShadowMargin;
        QTRY_COMPARE(content->mapTo(card, QPoint(0, 0)).x(), side);
        QTRY_COMPARE(card->width() - content->width(), 2 * side);
    }
};

class TstChangeTrackingModifier : public QObject {
    Q_OBJECT
private slots:
    void disabledAddsNothingButTheCard()
    {
        FakeEntity entity;
        entity.name.setWrappedValue(QString());
        ChangeTrackingModifier plain(new QLabel(QStringLiteral("c")), &entity, {false, true, true, true, false});
        QVERIFY(!plain.pendingChanges());
        QVERIFY(!plain.changeIndicator());
        QVERIFY(!plain.validationBlock());
        QVERIFY(!plain.card());
        ChangeTrackingModifier carded(new QLabel(QStringLiteral("c")), &entity, {false, true, true, true, true});
        QVERIFY(qobject_cast<BaseCard *>(carded.card()));
        QVERIFY(!carded.pendingChanges());
    }

    void invalidEntityShowsBarWithSaveDisabledAndTheBlockBelow()
    {
        FakeEntity entity;
        ChangeTrackingModifier modifier(new QLabel(QStringLiteral("c")), &entity, {});
        modifier.show();
        QVERIFY(!modifier.validationBlock()->isVisible());
        entity.name.setWrappedValue(QString());
        QVERIFY(modifier.pendingChanges()->isVisible());
        QVERIFY(!modifier.pendingChanges()->saveButton()->isEnabled());
        QVERIFY(modifier.pendingChanges()->discardButton()->isEnabled());
        QVERIFY(modifier.validationBlock()->isVisible());
        QVERIFY(modifier.validationBlock()->y() > modifier.pendingChanges()->parentWidget()->y());
        QCOMPARE(modifier.validationBlock()->message(), QStringLiteral("Name is required"));
        QCOMPARE(modifier.validationBlock()->suggestion(), QString());
    }

    void validationBlockFollowsSeverity_data()
    {
        QTest::addColumn<ValidationSeverity>("severity");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("none") << ValidationSeverity::none << "Validation Error"
                              << "checkmark.circle.fill";
        QTest::newRow("info") << ValidationSeverity::info << "Validation Error"
                              << "info.circle.fill";
        QTest::newRow("warning") << ValidationSeverity::warning << "Validation Warning"
                                 << "exclamationmark.triangle.fill";
        QTest::newRow("error") << ValidationSeverity::error << "Validation Error"
                               << "xmark.circle.fill";
        QTest::newRow("critical") << ValidationSeverity::critical << "Validation Error"
                                  << "xmark.circle.fill";
    }
    void validationBlockFollowsSeverity()
    {
        QFETCH(ValidationSeverity, severity);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        EntityValidationBlock block;
        block.setResult(ValidationResult::invalid(severity, QStringLiteral("msg"), QStringLiteral("do this")));
        QCOMPARE(block.title(), title);
        QCOMPARE(block.symbolName(), symbol);
        QCOMPARE(block.message(), QStringLiteral("msg"));
        QCOMPARE(block.suggestion(), QStringLiteral("Suggestion: do this"));
    }

    void sharesTheContainersSaveFlow()
    {
        LogCapture log;
        FakeEntity entity;
        entity.failure = QStringLiteral("nope");
        ChangeTrackingModifier modifier(new QLabel(QStringLiteral("c")), &entity, {});
        modifier.show();
        entity.name.setWrappedValue(QStringLiteral("New"));
        clickSave(modifier);
        QTRY_VERIFY(alertOf(modifier));
        QCOMPARE(alertOf(modifier)->windowTitle(), QStringLiteral("Save Error"));
        QVERIFY(log.contains(QStringLiteral("❌ Failed to save changes: nope")));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TstTrackedFormContainer container;
        status |= QTest::qExec(&container, argc, argv);
    }
    {
        TstChangeTrackingModifier modifier;
        status |= QTest::qExec(&modifier, argc, argv);
    }
    return status;
}

#include "tst_tracked_form_container.moc"
