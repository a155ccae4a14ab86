#include "character_count_view.h"
#include "field_frame.h"
#include "focus_ring.h"
#include "growing_text_edit.h"
#include "idle_work.h"
#include "kit_style.h"
#include "secure_text_editor.h"
#include "symbol_view.h"
#include "tracked_editable_field_row.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace tessaro;
using namespace tessaro::kit;
using vantro::ValidationResult;
using vantro::ValidationSeverity;

Q_DECLARE_METATYPE(tessaro::kit::TrackedFieldType::Kind)

namespace {

using Kind = TrackedFieldType::Kind;

// Empty is an error with a fix, "tip" is an opportunity, more than ten
// characters is critical; anything else is plainly valid.
ValidationResult nameRule(const QString &v)
{
    if (v.isEmpty())
        return ValidationResult::invalid(ValidationSeverity::error, QStringLiteral("Name is required"),
                                         QStringLiteral("Enter a name"));
    if (v == QLatin1String("tip"))
        return ValidationResult::info(QStringLiteral("A longer name helps"));
    if (v.size() > 10)
        return ValidationResult::invalid(ValidationSeverity::critical, QStringLiteral("Name is too long"));
    return ValidationResult::valid();
}

TrackedFieldType typeFor(Kind kind)
{
    switch (kind) {
    case Kind::singleLine: return TrackedFieldType::singleLine();
    case Kind::secure: return TrackedFieldType::secure();
    case Kind::multiLine: return TrackedFieldType::multiLine(1, 4);
    case Kind::textEditor: return TrackedFieldType::textEditor(60, 120);
    case Kind::secureTextEditor: return TrackedFieldType::secureTextEditor(60, 120);
    }
    return TrackedFieldType::singleLine();
}

TrackedEditableFieldRow::Options options(Kind kind, std::optional<int> limit = 10)
{
    TrackedEditableFieldRow::Options o;
    o.label = QStringLiteral("Name");
    o.icon = QStringLiteral("textformat");
    o.iconColor = QColor(0x12, 0x34, 0x56);
    o.placeholder = QStringLiteral("Enter a name");
    o.isRequired = true;
    o.fieldType = typeFor(kind);
    o.characterLimit = limit;
    return o;
}

// The control a user types into.
QWidget *typingTarget(TrackedEditableFieldRow &row)
{
    if (auto *secure = qobject_cast<SecureTextEditor *>(row.inputWidget()))
        return secure->editor();
    return row.inputWidget();
}

QString shownText(TrackedEditableFieldRow &row)
{
    QWidget *w = typingTarget(row);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    return static_cast<QTextEdit *>(w)->toPlainText();
}

void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("singleLine") << Kind::singleLine;
    QTest::newRow("secure") << Kind::secure;
    QTest::newRow("multiLine") << Kind::multiLine;
    QTest::newRow("textEditor") << Kind::textEditor;
    QTest::newRow("secureTextEditor") << Kind::secureTextEditor;
}

void focus(QWidget *window, QWidget *target)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    target->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(target->hasFocus());
}

// A single-line row too narrow for `longText`, beside another field for the
// focus to go to, shown with the focus on that other field.
struct LongField {
    const QString start = QStringLiteral("https://example.com/");
    const QString longText = start + QStringLiteral("privacy/policy/of/this/app/in/every/language.html");
    vantro::Tracked<QString> field{start};
    QWidget page;
    TrackedEditableFieldRow *row = new TrackedEditableFieldRow(field, options(Kind::singleLine, std::nullopt), &page);
    QLineEdit *other = new QLineEdit(&page);
    QLineEdit *line = qobject_cast<QLineEdit *>(row->inputWidget());

    LongField()
    {
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(row);
        layout->addWidget(other);
        page.resize(260, 200);
        focus(&page, other);
    }

    // Clicks into the row and types on to the long text, which then shows
    // scrolled to its end.
    void typeToTheEnd()
    {
        QVERIFY(line->fontMetrics().horizontalAdvance(longText) > line->width());
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, longText.mid(start.size()));
        QCOMPARE(field.wrappedValue(), longText);
        line->grab();
    }
};

} // namespace

// A wheel turned over `widget` as the window system delivers it: to the
// widget under the pointer, passed on to its parents while none takes it.
void turnWheel(QWidget *widget, int notches)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
}

class TstTrackedFieldRow : public QObject {
    Q_OBJECT
private slots:
    void typingWritesThroughForEachFieldType_data() { addKinds(); }
    void typingWritesThroughForEachFieldType()
    {
        QFETCH(Kind, kind);
        vantro::Tracked<QString> field(QStringLiteral("Old"), {nameRule});
        TrackedEditableFieldRow row(field, options(kind));
        QCOMPARE(shownText(row), QStringLiteral("Old"));
        QSignalSpy edits(&field, &vantro::TrackedBase::valueChanged);

        QTest::keyClicks(typingTarget(row), QStringLiteral("er"));
        QCOMPARE(field.wrappedValue(), QStringLiteral("Older"));
        QCOMPARE(edits.count(), 2); // one write per keystroke, no echo
        QCOMPARE(row.characterCount()->count(), 5);
        QVERIFY(field.hasChanged());

        // Typing on past the limit is kept and only reported.
        QTest::keyClicks(typingTarget(row), QStringLiteral("abcdefgh"));
        QCOMPARE(field.wrappedValue(), QStringLiteral("Olderabcdefgh"));
        QCOMPARE(row.characterCount()->text(), QStringLiteral("13 / 10 characters"));
        QCOMPARE(row.characterCount()->colorRole(), ColorRole::Red);
        QCOMPARE(row.messageText(), QStringLiteral("Name is too long"));
    }

    void valuesFromTheModelAreShownButNeverWrittenBack_data() { addKinds(); }
    void valuesFromTheModelAreShownButNeverWrittenBack()
    {
        QFETCH(Kind, kind);
        vantro::Tracked<QString> field(QStringLiteral("Old"), {nameRule});
        TrackedEditableFieldRow row(field, options(kind));
        QSignalSpy writes(&field, &vantro::TrackedBase::valueChanged);

        field.load(QStringLiteral("Loaded"));
        QCOMPARE(writes.count(), 1); // the load itself; the row wrote nothing back
        QCOMPARE(shownText(row), QStringLiteral("Loaded"));
        QVERIFY(!field.hasChanged());

        QTest::keyClicks(typingTarget(row), QStringLiteral("X"));
        QVERIFY(field.hasChanged());
        writes.clear();
        field.discardChanges();
        QCOMPARE(writes.count(), 1);
        QCOMPARE(shownText(row), QStringLiteral("Loaded"));
        QCOMPARE(field.wrappedValue(), QStringLiteral("Loaded"));
        QVERIFY(!field.hasChanged());
        QCOMPARE(row.characterCount()->count(), 6);
    }

    void showsSymbolAndMessageForFailuresAndOpportunities_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("fix");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("valid") << "Ada" << false << QString() << QString() << QString();
        QTest::newRow("required") << "" << true << "Name is required"
                                  << "• Enter a name"
                                  << "xmark.circle.fill";
        QTest::newRow("opportunity") << "tip" << true << "A longer name helps" << QString() << "info.circle.fill";
        QTest::newRow("critical") << "far too long a name" << true << "Name is too long" << QString()
                                  << "exclamationmark.octagon.fill";
    }
    void showsSymbolAndMessageForFailuresAndOpportunities()
    {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        QFETCH(QString, message);
        QFETCH(QString, fix);
        QFETCH(QString, symbol);
        vantro::Tracked<QString> field(QStringLiteral("start"), {nameRule});
        TrackedEditableFieldRow row(field, options(Kind::singleLine));
        row.show();
        field.setWrappedValue(value);
        QCOMPARE(row.messageLine()->isVisible(), shown);
        QCOMPARE(row.headerSymbol()->isVisible(), shown);
        if (!shown)
            return;
        QCOMPARE(row.messageText(), message);
        QCOMPARE(row.suggestedFixLabel(), fix);
        QCOMPARE(row.headerSymbol()->symbolName(), symbol);
    }

    // A message with a fix takes the width of the row: neither is squeezed
    // into a narrow column beside the other.
    void aMessageAndItsFixUseTheRowsWidth()
    {
        vantro::Tracked<QString> field(QString(), {[](const QString &) {
                                           return ValidationResult::invalid(
                                               ValidationSeverity::error,
                                               QStringLiteral("Description is far over the limit (165 of 80)"),
                                               QStringLiteral("Shorten it by 85 characters"));
                                       }});
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *row = new TrackedEditableFieldRow(field, options(Kind::singleLine, std::nullopt), &page);
        layout->addWidget(row);
        layout->addStretch(1);
        page.resize(480, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        field.setWrappedValue(QStringLiteral("x"));
        QTRY_VERIFY(row->messageLine()->isVisible() && !row->messageLine()->graphicsEffect());
        auto *message = row->findChild<QLabel *>(QStringLiteral("message"));
        auto *fix = row->findChild<QLabel *>(QStringLiteral("suggestedFix"));
        QVERIFY(message && fix && fix->isVisible());
        // Each reads on one line, as the width of the row allows.
        QTRY_VERIFY2(message->height() < 2 * message->fontMetrics().height(),
                     qPrintable(QString::number(message->height())));
        QVERIFY2(fix->height() < 2 * fix->fontMetrics().height(), qPrintable(QString::number(fix->height())));
        QVERIFY(message->width() >= message->fontMetrics().horizontalAdvance(message->text()));
    }

    // The show and hide button of a secret field shows that it has the
    // keyboard focus, as every other button does.
    void theEyeButtonShowsItsFocus_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("secure line") << Kind::secure;
        QTest::newRow("secure editor") << Kind::secureTextEditor;
    }
    void theEyeButtonShowsItsFocus()
    {
        QFETCH(Kind, kind);
        FocusRings::install();
        vantro::Tracked<QString> field(QStringLiteral("secret"));
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *row = new TrackedEditableFieldRow(field, options(kind, std::nullopt), &page);
        layout->addWidget(row);
        auto *after = new QPushButton(QStringLiteral("Next"), &page);
        layout->addWidget(after);
        focus(&page, row->inputWidget());
        QToolButton *eye = row->visibilityToggle();
        QVERIFY(eye);
        eye->setFocus(Qt::TabFocusReason);
        QTest::keyClick(eye, Qt::Key_Tab); // the keyboard is in use
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), eye);
        QTRY_COMPARE(FocusRings::ringedWidget(), eye);
        const QImage withFocus = eye->grab().toImage();
        after->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(eye->grab().toImage() != withFocus);
    }

    // The message line opens when a message appears, fades the new words in
    // when the message changes, and closes when it goes; it rests with no
    // effect on it once each motion is over. A message that goes while the
    // field is typed in takes its room with it: no blank stays under the
    // fixed field, and leaving the field later moves nothing.
    void messageLineMovesWithTheMessage()
    {
        vantro::Tracked<QString> field(QStringLiteral("abcdefghij"), {nameRule});
        TrackedEditableFieldRow row(field, options(Kind::singleLine));
        focus(&row, row.inputWidget());
        QWidget *line = row.messageLine();
        QVERIFY(line->isHidden());
        const int restingHeight = row.sizeHint().height();

        QTest::keyClick(row.inputWidget(), Qt::Key_End);
        QTest::keyClicks(row.inputWidget(), QStringLiteral("k"));
        QCOMPARE(row.messageText(), QStringLiteral("Name is too long"));
        QVERIFY(line->isVisible());
        QVERIFY(line->graphicsEffect());
        QTRY_VERIFY(!line->graphicsEffect() && line->maximumHeight() == QWIDGETSIZE_MAX);

        QTest::keyClick(row.inputWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(row.inputWidget(), Qt::Key_Backspace);
        QCOMPARE(row.messageText(), QStringLiteral("Name is required"));
        QVERIFY(line->graphicsEffect());
        QTRY_VERIFY(!line->graphicsEffect());
        QVERIFY(row.sizeHint().height() > restingHeight);

        // Fixed while the field keeps the focus: the room closes at once
        // with the words.
        QTest::keyClicks(row.inputWidget(), QStringLiteral("Ada"));
        QVERIFY(row.inputWidget()->hasFocus());
        QTRY_VERIFY(line->isHidden());
        QCOMPARE(row.sizeHint().height(), restingHeight);
        QTRY_VERIFY(!line->graphicsEffect());

        // A message coming back fades in from nothing, and goes again.
        QTest::keyClicks(row.inputWidget(), QStringLiteral("lovelace"));
        QCOMPARE(row.messageText(), QStringLiteral("Name is too long"));
        QVERIFY(line->isVisible());
        QTRY_VERIFY(!line->graphicsEffect());
        QTest::keyClick(row.inputWidget(), Qt::Key_Backspace);
        QTRY_VERIFY(line->isHidden());
        QCOMPARE(row.sizeHint().height(), restingHeight);

        // Leaving the field is no second jump.
        row.inputWidget()->clearFocus();
        // Whatever the leaving set in motion has run its course.
        const auto settled = testing::waitUntilIdle(&row);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY(line->isHidden());
        QCOMPARE(row.sizeHint().height(), restingHeight);
    }

    // The title takes one line wherever the row has room for it (required
    // star or not), and wraps only where it has not.
    void theLabelWrapsOnlyWhereItMust_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("room, optional") << false << 330 << true;
        QTest::newRow("room, required") << true << 330 << true;
        QTest::newRow("narrow") << false << 120 << false;
    }
    void theLabelWrapsOnlyWhereItMust()
    {
        QFETCH(bool, required);
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        vantro::Tracked<QString> field(QString(), {});
        TrackedEditableFieldRow::Options o = options(Kind::singleLine, std::nullopt);
        o.label = QStringLiteral("Privacy Choices URL");
        o.isRequired = required;
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *row = new TrackedEditableFieldRow(field, o);
        column->addWidget(row);
        column->addStretch(1);
        page.resize(width, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *label = row->findChild<QLabel *>(QStringLiteral("label"));
        QVERIFY(label);
        QTRY_VERIFY(label->width() > 0);
        QCOMPARE(label->height() < 2 * label->fontMetrics().height(), oneLine);
        const QRect needed =
            label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
        QVERIFY(needed.height() <= label->height());
    }

    void focusDrivesTheBorder()
    {
        vantro::Tracked<QString> field(QStringLiteral("Ada"), {nameRule});
        TrackedEditableFieldRow row(field, options(Kind::singleLine));
        QLineEdit other; // somewhere for the focus to go
        QCOMPARE(row.fieldFrame()->fieldStyle().borderWidth, 0.0);

        focus(&row, row.inputWidget());
        QVERIFY(row.isFocused());
        QCOMPARE(row.fieldFrame()->fieldStyle().border, QColor(0x12, 0x34, 0x56));
        QCOMPARE(row.fieldFrame()->fieldStyle().borderWidth, 1.0);

        // An invalid value while focused: full validation colour.
        QTest::keyClick(row.inputWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(row.inputWidget(), Qt::Key_Delete);
        QCOMPARE(field.wrappedValue(), QString());
        QCOMPARE(row.fieldFrame()->fieldStyle().border, theme::color(ColorRole::Red));
        row.inputWidget()->clearFocus();
        QTRY_VERIFY(!row.isFocused());
        QCOMPARE(row.fieldFrame()->fieldStyle().border, faded(theme::color(ColorRole::Red), 0.5));
    }

    void secureRowTogglesMaskingWithoutTouchingTheValue()
    {
        vantro::Tracked<QString> field(QStringLiteral("s3cret"));
        TrackedEditableFieldRow row(field, options(Kind::secure, std::nullopt));
        auto *line = qobject_cast<QLineEdit *>(row.inputWidget());
        QVERIFY(line);
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        QCOMPARE(row.visibilityToggle()->property("symbol").toString(), QStringLiteral("eye"));
        QTest::mouseClick(row.visibilityToggle(), Qt::LeftButton);
        QCOMPARE(line->echoMode(), QLineEdit::Normal);
        QCOMPARE(row.visibilityToggle()->property("symbol").toString(), QStringLiteral("eye.slash"));
        QCOMPARE(row.inputWidget(), line); // the same control, so the same focus flag
        QTest::mouseClick(row.visibilityToggle(), Qt::LeftButton);
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        QCOMPARE(field.wrappedValue(), QStringLiteral("s3cret"));
        QVERIFY(!field.hasChanged());
        QVERIFY(row.characterCount() == nullptr);
    }

    // The secret stays masked while it is typed, and its line breaks stay where they are.
    void secureEditorMasksEvenWhileFocusedAndShowsItsFocus()
    {
        vantro::Tracked<QString> field(QStringLiteral("0123\n5678"));
        TrackedEditableFieldRow row(field, options(Kind::secureTextEditor));
        auto *masked = qobject_cast<SecureTextEditor *>(row.inputWidget());
        QVERIFY(masked);
        const QString four(4, QChar(0x2022));
        QVERIFY(masked->isMasked());
        QCOMPARE(masked->maskText(), four + QLatin1Char('\n') + four);
        QVERIFY(!masked->maskText().contains(QLatin1Char('5')));
        QCOMPARE(masked->editor()->palette().color(QPalette::Text).alpha(), 0); // nothing shows through

        row.show();
        row.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&row));
        QTest::mouseClick(masked->editor()->viewport(), Qt::LeftButton); // a tap anywhere in it
        QTRY_VERIFY(masked->isFocused());
        QVERIFY(masked->isMasked());
        QCOMPARE(masked->editor()->palette().color(QPalette::Text).alpha(), 0);
        // Focused like every field: the ring, and a caret where typing goes.
        QVERIFY(row.isFocused());
        QCOMPARE(row.fieldFrame()->fieldStyle().borderWidth, 1.0);
        QVERIFY(masked->caret()->isVisible());
        QVERIFY(masked->caret()->width() > 0 && masked->caret()->height() > 0);
        masked->editor()->moveCursor(QTextCursor::End);
        const int caretBefore = masked->caret()->x();
        QTest::keyClicks(masked->editor(), QStringLiteral("9"));
        QCOMPARE(field.wrappedValue(), QStringLiteral("0123\n56789"));
        QCOMPARE(masked->maskText(), four + QLatin1Char('\n') + four + QChar(0x2022));
        QVERIFY(masked->caret()->x() > caretBefore);
        masked->editor()->clearFocus();
        QTRY_VERIFY(!masked->isFocused());
        QVERIFY(!row.isFocused());
        QVERIFY(!masked->caret()->isVisible());
        QVERIFY(masked->isMasked());

        QTest::mouseClick(row.visibilityToggle(), Qt::LeftButton);
        auto *revealed = qobject_cast<GrowingTextEdit *>(row.inputWidget());
        QVERIFY(revealed);
        QCOMPARE(revealed->toPlainText(), QStringLiteral("0123\n56789"));
        QVERIFY(revealed->font().fixedPitch());
        revealed->setFocus();
        QTRY_VERIFY(row.isFocused());
        QCOMPARE(row.fieldFrame()->fieldStyle().borderWidth, 1.0);
    }

    void emptyEditorsShowTheirPlaceholder()
    {
        vantro::Tracked<QString> field{QString()};
        TrackedEditableFieldRow row(field, options(Kind::textEditor));
        auto *editor = qobject_cast<QTextEdit *>(row.inputWidget());
        QCOMPARE(editor->placeholderText(), QStringLiteral("Enter a name"));
        QVERIFY(editor->toPlainText().isEmpty());
    }

    // The wheel over a secret box the user is not editing scrolls the page
    // around it; once the box has focus, the box scrolls.
    void wheelOverTheSecretBoxScrollsThePageUntilItIsFocused()
    {
        QScrollArea page;
        page.resize(400, 300);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *editor = new SecureTextEditor(QStringLiteral("Paste"), 60, 80);
        column->addWidget(editor);
        column->addSpacing(1200);
        page.setWidget(content);
        page.setWidgetResizable(true);
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("line %1").arg(i);
        editor->setText(lines.join(QLatin1Char('\n')));
        auto *focusElsewhere = new QLineEdit;
        column->insertWidget(0, focusElsewhere);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        focusElsewhere->setFocus();
        QTRY_VERIFY(editor->editor()->verticalScrollBar()->maximum() > 0);

        editor->editor()->verticalScrollBar()->setValue(0);
        QWidget *under = editor->editor()->viewport();
        turnWheel(under, 1);
        QTRY_VERIFY(page.verticalScrollBar()->value() > 0);
        QCOMPARE(editor->editor()->verticalScrollBar()->value(), 0);

        page.verticalScrollBar()->setValue(0);
        QTest::mouseClick(under, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(editor->editor()->hasFocus());
        editor->editor()->verticalScrollBar()->setValue(0);
        turnWheel(under, 1);
        QTRY_VERIFY(editor->editor()->verticalScrollBar()->value() > 0);
        QCOMPARE(page.verticalScrollBar()->value(), 0);
    }

    // A field not being typed in shows its text from the start, however it
    // came by a text longer than its box: loaded, or typed before the focus
    // moved on. A click at its left edge lands before the first character.
    void anUnfocusedLongFieldShowsItsStart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("loaded") << "load";
        QTest::newRow("typed, then Tab") << "tab";
        QTest::newRow("typed, then a click on another field") << "click";
    }
    void anUnfocusedLongFieldShowsItsStart()
    {
        QFETCH(QString, how);
        LongField fixture;
        QLineEdit *line = fixture.line;
        if (how == QLatin1String("load")) {
            fixture.field.load(fixture.longText);
        } else {
            fixture.typeToTheEnd();
            if (how == QLatin1String("tab"))
                QTest::keyClick(line, Qt::Key_Tab);
            else
                QTest::mouseClick(fixture.other, Qt::LeftButton);
            QTRY_VERIFY(fixture.other->hasFocus());
        }
        QVERIFY(!line->hasFocus());
        QCOMPARE(fixture.field.wrappedValue(), fixture.longText);
        // Painted as it shows now, which the click reads its place from.
        line->grab();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(1, line->height() / 2));
        QTRY_VERIFY(line->hasFocus());
        QCOMPARE(line->cursorPosition(), 0);
        QCOMPARE(fixture.field.wrappedValue(), fixture.longText);
    }

    // A switch to another window and back is no leaving of the field:
    // typing goes on where it stopped.
    void anotherWindowKeepsTheCaretWhereTypingWas()
    {
        LongField fixture;
        fixture.typeToTheEnd();
        QWidget elsewhere;
        elsewhere.resize(100, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QTRY_VERIFY(!fixture.line->hasFocus());
        elsewhere.close();
        fixture.page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
        QTRY_VERIFY(fixture.line->hasFocus());
        QTest::keyClicks(fixture.line, QStringLiteral("x"));
        QCOMPARE(fixture.field.wrappedValue(), fixture.longText + u'x');
    }

    void rowStopsTouchingAFieldThatIsGone()
    {
        auto field = std::make_unique<vantro::Tracked<QString>>(QStringLiteral("Ada"));
        TrackedEditableFieldRow row(*field, options(Kind::singleLine));
        field.reset();
        QTest::keyClicks(row.inputWidget(), QStringLiteral("x")); // must not crash
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TstTrackedFieldRow rows;
        status |= QTest::qExec(&rows, argc, argv);
    }
    return status;
}

#include "tst_tracked_field_row.moc"
