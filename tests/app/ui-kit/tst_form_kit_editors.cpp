/*
 * Drives the form kit as a user does, with shown widgets, keys and clicks. The layout cases
 * measure label columns against the form's width and see who gets a press. The property editor
 * cases follow a value from field to property and back, with its error and its modified marker.
 * The entity editor cases take an edit through Save or Discard, with an entity whose save can fail
 * or be held. What settles in the event loop is awaited first; the plain comparisons after it read
 * the settled state.
 */
#include "base_change_tracking_entity.h"
#include "change_indicator.h"
#include "custom_form_style.h"
#include "demo_entity.h"
#include "entity_editor_view.h"
#include "form_width_aware_labeled_content.h"
#include "labeled_content_styles.h"
#include "numeric_property_editor_view.h"
#include "pointer_events.h"
#include "property_editor_view.h"
#include "string_property_editor_view.h"
#include "typing.h"
#include "validation_errors_view.h"
#include "validation_indicator.h"

#include <QCoroSignal>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <QVBoxLayout>

using namespace tessaro::kit;
using namespace tessaro::kit::light;
using namespace std::chrono_literals;

namespace {

// What a held save waits for.
class SaveGate : public QObject {
    Q_OBJECT
signals:
    // Has to be emitted while a save is already waiting for it; an earlier emission is lost and
    // that save would hang.
    void opened();
};

// One required note whose save can be made to fail, or held.
class NoteEntity : public BaseChangeTrackingEntity {
public:
    NoteEntity()
        : BaseChangeTrackingEntity(QStringLiteral("note-1"), QStringLiteral("Note"))
    {
        // Done in the constructor's body because the base is built before the members: only here
        // does `note` exist. The name given is the one the change description shows, as in "note
        // modified".
        addProperty(note, QStringLiteral("note"));
    }
    QCoro::Task<void> saveChanges() override
    {
        // Held, the save waits until the test lets the gate go.
        if (held)
            co_await qCoro(&gate, &SaveGate::opened);
        // Asked after the gate, so one save can be both held and refused.
        if (failNext) {
            // Cleared before the throw, so the next try succeeds without the test touching the
            // entity again.
            failNext = false;
            throw std::runtime_error("The disk is full");
        }
        // Reached only by a save that did not throw; after a refusal the edit still counts as
        // unsaved.
        note->markAsSaved();
        co_return;
    }
    std::shared_ptr<StringProperty> note = std::make_shared<StringProperty>(QStringLiteral("Saved"), true, 1, 20);
    bool failNext = false;
    bool held = false;
    SaveGate gate;
};

// Asks whether the widget would show once its window does, so the answer does not depend on the
// window being on screen yet. A hidden parent in between still makes it false.
bool shown(const QWidget *w)
{
    return w->isVisibleTo(w->window());
}

// Counts the presses that reach it from the widgets inside.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    // Qt hands a press to the parent only when the child under it ignored it, so a count of 0
    // means that something inside accepted it.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

// Counts the End keys its children leave to it.
class EndsHeard : public QWidget {
public:
    int heard = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_End)
            ++heard;
        QWidget::keyPressEvent(event);
    }
};

} // namespace

class TestFormKitEditors : public QObject {
    Q_OBJECT
private slots:
    void labelColumnFollowsFormWidth_data();
    void labelColumnFollowsFormWidth();
    void rowsAddedAfterShowTakeTheFormsColumn_data();
    void rowsAddedAfterShowTakeTheFormsColumn();
    void sectionsDividersAndIndenting();
    void aPressBesideTheButtonStaysInTheRow_data();
    void aPressBesideTheButtonStaysInTheRow();
    void stringEditorShowsRequiredAndModified();
    void numberEditorsWriteOnlyParsedNumbers();
    void genericEditorPicksControlByClass();
    void entityEditorSaveDisabledWhileInvalid();
    void entityEditorDiscardAsksFirst();
    void entityEditorShowsFailedSave();
    void entityEditorDiscardSaysWhyItWaitsForASave();
    void typingLandsAtTheEndAndNowhereElse_data();
    void typingLandsAtTheEndAndNowhereElse();
};

void TestFormKitEditors::labelColumnFollowsFormWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("column");
    // The column is 35 % of the form's width: 300 gives 105, 400 gives 140.
    QTest::newRow("300") << 300 << 105;
    QTest::newRow("400") << 400 << 140;
    // 35 % would be 350 here; the column stops at 220 so that a wide form leaves the room to the
    // values.
    QTest::newRow("1000") << 1000 << 220;
    // Asked for 200, 35 % would be 70. The column stays at the 105 of a form 300 wide.
    QTest::newRow("narrower than allowed") << 200 << 105;
}

void TestFormKitEditors::labelColumnFollowsFormWidth()
{
    QFETCH(int, width);
    QFETCH(int, column);
    CustomFormStyle form;
    FormSection *section = form.addSection(QStringLiteral("General"));
    auto *field = new QLineEdit;
    // The label travels on the field as a property, so addRow() can build a labelled row from the
    // field alone. The text is too long on purpose: a column sized by its text would fail below.
    field->setProperty(ExtractLabelTextFieldStyle::kLabelProperty,
                       QStringLiteral("A label much wider than its column"));
    auto *row = qobject_cast<FormWidthAwareLabeledContent *>(section->addRow(field));
    QVERIFY(row);
    auto *shortRow = qobject_cast<FormWidthAwareLabeledContent *>(section->addRow(QStringLiteral("X"), new QLineEdit));
    form.resize(width, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The column is set once the resize has gone through the layout, so this waits; the short row
    // is then compared at once, as it must have followed in the same pass.
    QTRY_COMPARE(row->label()->width(), column);
    QCOMPARE(shortRow->label()->width(), column);
    // The value columns line up, 16 after the label column.
    QTRY_COMPARE(field->x(), column + 16);
    // Compared in the form's coordinates, since x() alone counts from each widget's own parent.
    QCOMPARE(shortRow->content()->mapTo(&form, QPoint()).x(), field->mapTo(&form, QPoint()).x());
    QVERIFY(row->height() >= 44);
}

void TestFormKitEditors::rowsAddedAfterShowTakeTheFormsColumn_data()
{
    QTest::addColumn<bool>("newSection");
    QTest::newRow("to a shown section") << false;
    QTest::newRow("in a new section") << true;
}

// A row that joins a form already on screen lines up with the rows that were
// there, without waiting for the next resize.
void TestFormKitEditors::rowsAddedAfterShowTakeTheFormsColumn()
{
    QFETCH(bool, newSection);
    CustomFormStyle form;
    FormSection *section = form.addSection(QStringLiteral("General"));
    auto *first = qobject_cast<FormWidthAwareLabeledContent *>(section->addRow(QStringLiteral("A"), new QLineEdit));
    form.resize(600, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // 35 % of 600. Waiting for it makes sure the form has settled before the late row joins;
    // otherwise the first layout would line up both rows and the case would prove nothing.
    QTRY_COMPARE(first->label()->width(), 210);

    FormSection *target = newSection ? form.content()->addSection(QStringLiteral("Later")) : section;
    auto *field = new QLineEdit;
    auto *late = qobject_cast<FormWidthAwareLabeledContent *>(target->addRow(QStringLiteral("Added"), field));
    QVERIFY(late);
    // A widget put into the layout of a parent already on screen is shown on a later turn of the
    // event loop, not at once.
    QTRY_VERIFY(field->isVisible());
    QTRY_COMPARE(late->label()->width(), 210);
    QTRY_COMPARE(field->mapTo(&form, QPoint()).x(), first->content()->mapTo(&form, QPoint()).x());
    // The new row has to fit itself to the form: a form that grew would have caused the resize
    // this case does without.
    QCOMPARE(form.size(), QSize(600, 400));
}

void TestFormKitEditors::aPressBesideTheButtonStaysInTheRow_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<bool>("onLabel");
    QTest::newRow("button, on the label") << false << true;
    QTest::newRow("button, beside it") << false << false;
    QTest::newRow("check box, on the label") << true << true;
    QTest::newRow("check box, beside it") << true << false;
}

// The row takes every press in it, so nothing behind it reacts, but only a
// press on the button itself clicks it.
void TestFormKitEditors::aPressBesideTheButtonStaysInTheRow()
{
    QFETCH(bool, checkBox);
    QFETCH(bool, onLabel);
    PressCounter host;
    auto *column = new QVBoxLayout(&host);
    // One branch is cast because the two pointer types have no common type the conditional could
    // pick by itself; the other branch then converts on its own.
    QAbstractButton *button = checkBox ? static_cast<QAbstractButton *>(new QCheckBox(QStringLiteral("On")))
                                       : new QPushButton(QStringLiteral("Reset"));
    // Held at its size hint, the button leaves free room beside it in the row. Stretched, it would
    // cover the point pressed below.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new FormWidthAwareLabeledContent(QStringLiteral("Sync"), button);
    column->addWidget(row);
    host.resize(600, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QWidget *target = onLabel ? row->label() : row;
    const QPoint at = onLabel ? row->label()->rect().center() : QPoint(row->width() - 8, row->height() / 2);
    // Guards the case itself: a point that fell on the button would click it rightly.
    QVERIFY(!button->geometry().contains(target->mapTo(row, at)));
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QCOMPARE(clicked.size(), 0);
    // Tells something for the check box only, as a plain push button cannot be checked.
    QVERIFY(!button->isChecked());
    QCOMPARE(host.presses, 0);

    // The counterpart: the same button does click when hit, so the zero above is not due to a dead
    // button or spy.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

void TestFormKitEditors::sectionsDividersAndIndenting()
{
    FormWidthAwareLabeledContent lone(QStringLiteral("Alone"), new QLabel(QStringLiteral("v")));
    // 140 is 35 % of 400, so a row outside any form acts as in a form 400 wide.
    QCOMPARE(lone.labelColumn(), 140); // no form: the default width

    for (bool indent : {false, true}) {
        CustomFormStyle form(indent);
        FormSection *one = form.addSection();
        auto *button = new QPushButton(QStringLiteral("Reset"));
        // addRow() returns what really stands in the section: the widget passed in, or the row
        // wrapped around it.
        QWidget *row = one->addRow(button);
        QCOMPARE(one->dividerCount(), 0);
        QCOMPARE(one->findChild<QLabel *>(QStringLiteral("sectionHeader")), nullptr);
        QCOMPARE(row == button, !indent); // indenting moves it behind an empty label
        QVERIFY(hasLabel(row) == indent);

        FormSection *three = form.addSection(QStringLiteral("Head"), QStringLiteral("Foot"));
        auto *labeled = three->addRow(QStringLiteral("Name"), new QLineEdit);
        QWidget *again = three->addRow(labeled);
        QCOMPARE(again, labeled); // never wrapped twice
        auto *plainField = new QLineEdit;
        QCOMPARE(three->addRow(plainField) == plainField, !indent); // no label: unchanged unless indenting
        // Dividers stand between rows, so the three addRow() calls give two, and the single row
        // above gave none.
        QCOMPARE(three->dividerCount(), 2);
    }
}

void TestFormKitEditors::stringEditorShowsRequiredAndModified()
{
    // Blank text is also the saved value here, so the field starts out invalid yet unmodified: the
    // error and the marker have to be decided apart.
    auto property = std::make_shared<StringProperty>(QStringLiteral(" \n"), true);
    StringPropertyEditorView editor(property, QStringLiteral("First Name"), QStringLiteral("First name"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Required and blank: the message is there before any edit.
    QVERIFY(shown(editor.errorsView()));
    QCOMPARE(editor.errorsView()->errors(), QStringList{"This field is required"});
    QVERIFY(!shown(editor.changeIndicator()));

    // With everything selected the typed letter replaces the blanks; without it they would stay
    // part of the value.
    editor.field()->selectAll();
    QTest::keyClicks(editor.field(), QStringLiteral("A"));
    QCOMPARE(property->value(), QStringLiteral("A"));
    QTRY_VERIFY(!shown(editor.errorsView()));
    QVERIFY(shown(editor.changeIndicator()));

    property->setValue(QStringLiteral(" \n")); // the saved text again
    QTRY_VERIFY(!shown(editor.changeIndicator()));

    // Typing the saved text back removes the marker.
    auto name = std::make_shared<StringProperty>(QStringLiteral("Ann"), true);
    StringPropertyEditorView nameEditor(name, QStringLiteral("Name"), QString());
    nameEditor.show();
    QTest::keyClick(nameEditor.field(), Qt::Key_End);
    // "Anne" differs from the saved "Ann" and shows the marker; Backspace brings "Ann" back. The
    // marker compares values and does not remember that something was typed.
    QTest::keyClicks(nameEditor.field(), QStringLiteral("e"));
    QVERIFY(shown(nameEditor.changeIndicator()));
    QTest::keyClick(nameEditor.field(), Qt::Key_Backspace);
    QVERIFY(!shown(nameEditor.changeIndicator()));

    property->setValue(QStringLiteral("Bo"));
    QCOMPARE(editor.field()->text(), QStringLiteral("Bo")); // writes from code show at once
    // Goes back to the text the property was made with, blanks included, not to the "Bo" just set.
    property->reset();
    QCOMPARE(editor.field()->text(), QStringLiteral(" \n"));
}

void TestFormKitEditors::numberEditorsWriteOnlyParsedNumbers()
{
    // Fixes the decimal point before the editors exist, so "2.25" parses the same whatever the
    // machine's language is.
    QLocale::setDefault(QLocale::c());
    auto age = std::make_shared<IntProperty>(30, true, 13, 120);
    IntPropertyEditorView editor(age, QStringLiteral("Age"), QStringLiteral("Age"));
    QCOMPARE(editor.field()->text(), QStringLiteral("30"));
    editor.field()->selectAll();
    // 12 is below the minimum of 13 and is written all the same: the range decides the message,
    // not whether a number reaches the property.
    QTest::keyClicks(editor.field(), QStringLiteral("12"));
    QCOMPARE(age->value(), 12);
    QCOMPARE(editor.errorsView()->errors(), QStringList{"Must be at least 13"});
    // The field now holds "12x", which is no number. The property keeps 12, and the text must not
    // be taken for an empty field, which would bring up the required message.
    QTest::keyClicks(editor.field(), QStringLiteral("x"));
    QCOMPARE(age->value(), 12); // unparsed text leaves the value alone
    QVERIFY(!editor.errorsView()->errors().contains(QStringLiteral("This field is required")));

    auto rating = std::make_shared<DoubleProperty>(4.5, true, 0.0, 5.0);
    DoublePropertyEditorView doubles(rating, QStringLiteral("Rating"), QString());
    doubles.field()->selectAll();
    QTest::keyClicks(doubles.field(), QStringLiteral("2.25"));
    QCOMPARE(rating->value(), 2.25);
}

void TestFormKitEditors::genericEditorPicksControlByClass()
{
    auto email = std::make_shared<EmailProperty>(QStringLiteral("a@b.cd"), true);
    // Both editors share one property, so what is typed in the first has to turn up in the second.
    PropertyEditorView generic(email, QString(), QStringLiteral("Email"));
    EmailPropertyEditorView typed(email, QStringLiteral("Email"), QStringLiteral("Email"));
    auto *genericField = qobject_cast<QLineEdit *>(generic.control());
    QVERIFY(genericField);
    // The general editor offers a bare line field; the hint for an email keyboard comes only with
    // the editor made for that type.
    QCOMPARE(genericField->inputMethodHints(), Qt::ImhNone);
    QVERIFY(typed.field()->inputMethodHints() & Qt::ImhEmailCharactersOnly);
    QTest::keyClicks(genericField, QStringLiteral("x"));
    QCOMPARE(typed.field()->text(), QStringLiteral("a@b.cdx")); // both reach the one property

    auto age = std::make_shared<IntProperty>(40, true);
    PropertyEditorView ints(age, QStringLiteral("Age"), QString());
    QVERIFY(qobject_cast<QLineEdit *>(ints.control()));

    // The general editor has no control for this class and says so in a label instead of failing,
    // although an editor made for doubles exists.
    auto rating = std::make_shared<DoubleProperty>(1.0, false);
    PropertyEditorView doubles(rating, QStringLiteral("Rating"), QString());
    auto *notice = qobject_cast<QLabel *>(doubles.control());
    QVERIFY(notice);
    QCOMPARE(notice->text(), QStringLiteral("Unsupported property type"));
}

void TestFormKitEditors::entityEditorSaveDisabledWhileInvalid()
{
    // Declared before the view, which is given its bare address: locals go in reverse order, so
    // the entity outlives the view.
    NoteEntity entity;
    EntityEditorView view(&entity);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("entityId"))->text(), QStringLiteral("ID: note-1"));
    QVERIFY(!shown(view.changesBox()));
    QVERIFY(!shown(view.changeIndicator()));
    QVERIFY(!shown(view.validationIndicator()));

    // Two blanks are both a change and no valid note, so the two indicators have to show together.
    entity.note->setValue(QStringLiteral("  "));
    QTRY_VERIFY(shown(view.changesBox()));
    QVERIFY(shown(view.changeIndicator()));
    QVERIFY(shown(view.validationIndicator()));
    QVERIFY(view.changeIndicator()->x() < view.validationIndicator()->x()); // "Modified" then "Invalid"
    QVERIFY(!view.saveButton()->isEnabled());
    // Discard stays open while Save is shut, or an invalid edit would leave the user no way back.
    QVERIFY(view.discardButton()->isEnabled());
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("changeDescription"))->text(), QStringLiteral("note modified"));

    entity.note->setValue(QStringLiteral("Fixed"));
    QTRY_VERIFY(view.saveButton()->isEnabled());
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!shown(view.changesBox()));
    QVERIFY(!entity.hasUnsavedChanges());
}

void TestFormKitEditors::entityEditorDiscardAsksFirst()
{
    NoteEntity entity;
    EntityEditorView view(&entity);
    view.show();
    entity.note->setValue(QStringLiteral("Edited"));

    // Enter answers Cancel: the changes stay.
    QTest::mouseClick(view.discardButton(), Qt::LeftButton);
    QTRY_VERIFY(view.discardAlert() && view.discardAlert()->isVisible());
    // Sent to the dialog and not to a button, so it is the default button that answers.
    QTest::keyClick(view.discardAlert(), Qt::Key_Return);
    // discardAlert() is null again once the question is answered, which is how the cases here tell
    // that it has gone.
    QTRY_VERIFY(!view.discardAlert());
    QCOMPARE(entity.note->value(), QStringLiteral("Edited"));

    // The order matters: Cancel keeps the edit, so the second round still has something to
    // discard. The other way round, the first answer would leave nothing to ask about.
    for (const QString &choice : {QStringLiteral("Cancel"), QStringLiteral("Discard Changes")}) {
        QTest::mouseClick(view.discardButton(), Qt::LeftButton);
        QTRY_VERIFY(view.discardAlert() && view.discardAlert()->isVisible());
        QMessageBox *alert = view.discardAlert();
        QCOMPARE(alert->windowTitle(), QStringLiteral("Discard Changes"));
        // The question every Discard asks.
        QCOMPARE(alert->text(), QStringLiteral("Are you sure you want to discard your unsaved changes? This action "
                                               "cannot be undone."));
        // Stays null when no button carries that text, and the check after the loop stops the case
        // before the click.
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : alert->buttons())
            if (b->text() == choice)
                button = b;
        QVERIFY(button);
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(!view.discardAlert());
        if (choice == QLatin1String("Cancel")) {
            QCOMPARE(entity.note->value(), QStringLiteral("Edited"));
            QVERIFY(shown(view.changesBox()));
        }
    }
    QCOMPARE(entity.note->value(), QStringLiteral("Saved"));
    QTRY_VERIFY(!shown(view.changesBox()));
    QVERIFY(!shown(view.changeIndicator()));
}

void TestFormKitEditors::entityEditorShowsFailedSave()
{
    NoteEntity entity;
    entity.failNext = true;
    EntityEditorView view(&entity);
    view.show();
    entity.note->setValue(QStringLiteral("Edited"));
    QTRY_VERIFY(view.saveButton()->isEnabled());
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(shown(view.saveErrorLabel()));
    QCOMPARE(view.saveErrorLabel()->text(), QStringLiteral("Save failed: The disk is full"));
    QVERIFY(!view.isSaving());
    QVERIFY(view.saveButton()->isEnabled()); // the user can try again
    QCOMPARE(entity.note->value(), QStringLiteral("Edited"));

    // The refusal was for one save only, so the same click now succeeds, and the old error has to
    // go with it.
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!shown(view.changesBox()));
    QVERIFY(!view.saveErrorLabel()->isVisible());

    // A base entity that cannot store: the failure is shown, not a success.
    BaseChangeTrackingEntity bare(QStringLiteral("b"), QStringLiteral("Bare"));
    // This entity keeps the base class's own save, which stores nothing. Were that taken for a
    // success, the user would lose the edit believing it saved.
    auto text = std::make_shared<StringProperty>(QStringLiteral("a"), false);
    bare.addProperty(text, QStringLiteral("text"));
    EntityEditorView bareView(&bare);
    bareView.show();
    text->setValue(QStringLiteral("b"));
    QTRY_VERIFY(bareView.saveButton()->isEnabled());
    QTest::mouseClick(bareView.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(shown(bareView.saveErrorLabel()));
    QVERIFY(bare.hasUnsavedChanges());
}

// While a save is on its way Discard cannot act: it says so on the button
// itself, never by a question that ends in a refusal.
void TestFormKitEditors::entityEditorDiscardSaysWhyItWaitsForASave()
{
    NoteEntity entity;
    entity.held = true;
    // Refused on purpose once let go: a save that succeeded would take the changes with it and
    // leave nothing to discard at the end.
    entity.failNext = true;
    EntityEditorView view(&entity);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    entity.note->setValue(QStringLiteral("Edited"));
    QTRY_VERIFY(view.saveButton()->isEnabled());
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    // Waited for before the gate opens, so that the save is under way and the button's state
    // belongs to it.
    QTRY_VERIFY(view.isSaving());
    QVERIFY(!view.discardButton()->isEnabled());
    QVERIFY2(view.discardButton()->toolTip().contains(QStringLiteral("being saved")),
             qPrintable(view.discardButton()->toolTip()));
    // The button is disabled, so the click must pass without any question coming up.
    QTest::mouseClick(view.discardButton(), Qt::LeftButton);
    QVERIFY(!view.discardAlert());

    // The save ended (here refused), the changes are still there to discard.
    emit entity.gate.opened();
    QTRY_VERIFY(!view.isSaving());
    QTRY_VERIFY(shown(view.saveErrorLabel()));
    QVERIFY(view.discardButton()->isEnabled());
    // The reason goes with the save; left behind, it would explain a wait that is over on a button
    // that works.
    QVERIFY(view.discardButton()->toolTip().isEmpty());
    QCOMPARE(entity.note->value(), QStringLiteral("Edited"));
}

// The tests' typing types where the user's would: at the end of what the
// field holds, with no key left over for the widgets around it.
void TestFormKitEditors::typingLandsAtTheEndAndNowhereElse_data()
{
    QTest::addColumn<bool>("manyLines");
    QTest::newRow("line field") << false;
    // The case that tells: End alone goes to the end of a line, so from the start of
    // "first\nsecond" it would put the "!" after "first".
    QTest::newRow("field of many lines") << true;
}

void TestFormKitEditors::typingLandsAtTheEndAndNowhereElse()
{
    QFETCH(bool, manyLines);
    EndsHeard window;
    auto *column = new QVBoxLayout(&window);
    QWidget *field = nullptr;
    if (manyLines)
        field = new QPlainTextEdit(QStringLiteral("first\nsecond"));
    else
        field = new QLineEdit(QStringLiteral("first"));
    column->addWidget(field);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Keys go by focus, and a field gets that only in an active window.
    window.activateWindow();
    QVERIFY(testing::type(field, QStringLiteral("!")));
    if (manyLines)
        QCOMPARE(static_cast<QPlainTextEdit *>(field)->toPlainText(), QStringLiteral("first\nsecond!"));
    else
        QCOMPARE(static_cast<QLineEdit *>(field)->text(), QStringLiteral("first!"));
    // An End key the field did not accept would climb to this parent and be counted.
    QCOMPARE(window.heard, 0);
}

QTEST_MAIN(TestFormKitEditors)
#include "tst_form_kit_editors.moc"
