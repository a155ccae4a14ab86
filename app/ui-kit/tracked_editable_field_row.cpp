#include "tracked_editable_field_row.h"

#include "character_count_view.h"
#include "elided_label.h"
#include "field_frame.h"
#include "field_header.h"
#include "field_place.h"
#include "growing_text_edit.h"
#include "kit_style.h"
#include "line_start_keeper.h"
#include "motion.h"
#include "pop_motion.h"
#include "secure_text_editor.h"
#include "symbol_view.h"
#include "symbols.h"
#include "validation_animation_modifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro::kit {

namespace {

QLineEdit *bareLineEdit(const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setPlaceholderText(placeholder);
    edit->setFont(kit::font(TextStyle::Callout));
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(pal);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    return edit;
}

void makeBare(QTextEdit *edit)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(pal);
}

} // namespace

TrackedEditableFieldRow::TrackedEditableFieldRow(vantro::Tracked<QString> &trackedProperty, const Options &options,
                                                 QWidget *parent)
    : PanelWidget(parent)
    , m_field(&trackedProperty)
    , m_guard(&trackedProperty)
    , m_options(options)
{
    setObjectName(QStringLiteral("trackedFieldRow"));
    if (!m_options.iconColor.isValid())
        m_options.iconColor = theme::color(ColorRole::Blue);
    setPanel(8, quaternaryFill(0.1));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    // Header: symbol, label with "*", subtitle, and the validation symbol.
    const FieldHeader header =
        buildFieldHeader(this, {m_options.icon, m_options.iconColor, m_options.label, m_options.isRequired,
                                m_options.subtitle, QStringLiteral("checkmark.circle.fill")});
    m_headerSymbol = header.validationSymbol;
    m_animation = new ValidationAnimationModifier(m_headerSymbol);
    column->addLayout(header.layout);

    // Field block: the input on its frame, then the footer.
    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    m_frame = new FieldFrame(this);
    block->addWidget(m_frame);
    buildInput();
    if (m_toggle) {
        if (m_options.fieldType.kind == TrackedFieldType::Kind::secureTextEditor) {
            auto *toggleRow = new QHBoxLayout;
            toggleRow->setContentsMargins(0, 4 - 4, 8, 0); // the block's own spacing supplies the top 4
            toggleRow->addStretch(1);
            toggleRow->addWidget(m_toggle);
            block->addLayout(toggleRow);
        }
    }

    auto *footer = new QHBoxLayout;
    m_messageLine = new QWidget(this);
    m_messageLine->setObjectName(QStringLiteral("messageLine"));
    auto *line = new QHBoxLayout(m_messageLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    m_messageSymbol = new SymbolView(QStringLiteral("info.circle"), m_options.iconColor, 12, 12, false, m_messageLine);
    m_message = new QLabel(m_messageLine);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(kit::font(TextStyle::Caption));
    // Both wrap when space runs out: a long message must grow the row, never
    // widen the form past its page.
    m_message->setWordWrap(true);
    m_fix = new QLabel(m_messageLine);
    m_fix->setObjectName(QStringLiteral("suggestedFix"));
    m_fix->setTextFormat(Qt::PlainText);
    m_fix->setFont(kit::font(TextStyle::Caption2));
    m_fix->setWordWrap(true);
    // The message takes the whole width and the fix goes under it: side by
    // side, two wrapping labels squeeze each other into narrow columns.
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_message);
    texts->addWidget(m_fix);
    line->addWidget(m_messageSymbol, 0, Qt::AlignTop);
    line->addLayout(texts, 1);
    m_messageLine->hide();
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    if (m_options.note) {
        // The caption wraps rather than being cut: at a narrow window it is
        // still read whole. Its text only comes and goes, and its room stays
        // while the field holds the copy, so typing moves nothing.
        m_noteLine = new QWidget(this);
        m_noteLine->setObjectName(QStringLiteral("noteLine"));
        auto *noteRow = new QHBoxLayout(m_noteLine);
        noteRow->setContentsMargins(0, 0, 0, 0);
        noteRow->setSpacing(4);
        noteRow->addWidget(
            new SymbolView(QStringLiteral("doc.on.doc"), theme::color(ColorRole::Orange), 11, 12, false, m_noteLine), 0,
            Qt::AlignTop);
        m_note = new QLabel(m_noteLine);
        m_note->setObjectName(QStringLiteral("note"));
        m_note->setTextFormat(Qt::PlainText);
        m_note->setWordWrap(true);
        m_note->setFont(kit::font(TextStyle::Caption));
        QPalette notePalette = m_note->palette();
        notePalette.setColor(QPalette::WindowText, theme::color(ColorRole::SecondaryText));
        m_note->setPalette(notePalette);
        noteRow->addWidget(m_note, 1);
        m_noteLine->hide();
        lines->addWidget(m_noteLine);
    }
    lines->addWidget(m_messageLine);
    footer->addLayout(lines, 1);
    if (m_options.characterLimit) {
        footer->addStretch(0);
        m_count = new CharacterCountView(0, *m_options.characterLimit, QStringLiteral("textformat.abc"), this);
        footer->addWidget(m_count, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    block->addLayout(footer);
    column->addLayout(block);

    if (m_options.additionalContent) {
        m_options.additionalContent->setParent(this);
        column->addWidget(m_options.additionalContent);
    }

    connect(m_guard, &vantro::TrackedBase::valueChanged, this, &TrackedEditableFieldRow::pushValue);
    if (m_noteLine)
        connect(m_guard, &vantro::TrackedBase::originalValueChanged, this, &TrackedEditableFieldRow::refreshNote);
    connect(m_guard, &vantro::TrackedBase::validationResultChanged, this, &TrackedEditableFieldRow::refreshValidation);
    pushValue();
    refreshValidation();
}

void TrackedEditableFieldRow::buildInput()
{
    auto *frameLayout = new QVBoxLayout(m_frame);
    const TrackedFieldType &type = m_options.fieldType;
    const auto makeToggle = [this] {
        m_toggle = new QToolButton(this);
        m_toggle->setObjectName(QStringLiteral("visibilityToggle"));
        m_toggle->setAutoRaise(true);
        m_toggle->setCursor(Qt::PointingHandCursor);
        m_toggle->setIconSize(QSize(14, 14));
        m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 2px; }"));
        connect(m_toggle, &QToolButton::clicked, this, &TrackedEditableFieldRow::toggleSecureEntry);
    };
    const auto textEdit = [this](bool monospaced) {
        auto *edit = new GrowingTextEdit(m_frame);
        edit->setFont(monospaced ? monospacedFont(TextStyle::Callout) : kit::font(TextStyle::Callout));
        edit->setPlaceholderText(m_options.placeholder);
        makeBare(edit);
        edit->installEventFilter(this);
        connect(edit, &QTextEdit::textChanged, this, [this, edit] { userEdited(edit->toPlainText()); });
        return edit;
    };

    switch (type.kind) {
    case TrackedFieldType::Kind::singleLine:
    case TrackedFieldType::Kind::secure: {
        frameLayout->setContentsMargins(12, 12, 12, 12);
        auto *row = new QHBoxLayout;
        m_line = bareLineEdit(m_options.placeholder, m_frame);
        m_line->setObjectName(QStringLiteral("input"));
        m_line->installEventFilter(this);
        m_lineStart = new LineStartKeeper(m_line);
        connect(m_line, &QLineEdit::textEdited, this, &TrackedEditableFieldRow::userEdited);
        row->addWidget(m_line, 1);
        if (type.kind == TrackedFieldType::Kind::secure) {
            m_line->setEchoMode(QLineEdit::Password);
            makeToggle();
            row->addWidget(m_toggle);
        }
        frameLayout->addLayout(row);
        break;
    }
    case TrackedFieldType::Kind::multiLine:
        // The text area's own margin (4) makes up the rest of the 12.
        frameLayout->setContentsMargins(8, 8, 8, 8);
        m_text = textEdit(false);
        m_text->setObjectName(QStringLiteral("input"));
        m_text->setLineRange(type.minimum, std::max(type.minimum, type.maximum));
        frameLayout->addWidget(m_text);
        break;
    case TrackedFieldType::Kind::textEditor:
        frameLayout->setContentsMargins(4, 4, 4, 4);
        m_text = textEdit(false);
        m_text->setObjectName(QStringLiteral("input"));
        m_text->setHeightRange(type.minimum, type.maximum);
        frameLayout->addWidget(m_text);
        break;
    case TrackedFieldType::Kind::secureTextEditor: {
        frameLayout->setContentsMargins(0, 0, 0, 0);
        m_stack = new QStackedWidget(m_frame);
        m_secureEditor = new SecureTextEditor(m_options.placeholder, type.minimum, type.maximum, m_stack);
        makeBare(m_secureEditor->editor());
        connect(m_secureEditor, &SecureTextEditor::textEdited, this, &TrackedEditableFieldRow::userEdited);
        // The masked editor shows its focus like every field.
        connect(m_secureEditor, &SecureTextEditor::focusChanged, this, &TrackedEditableFieldRow::setFocused);
        auto *revealedHolder = new QWidget(m_stack);
        auto *holderLayout = new QVBoxLayout(revealedHolder);
        holderLayout->setContentsMargins(4, 4, 4, 4);
        m_text = new GrowingTextEdit(revealedHolder);
        m_text->setObjectName(QStringLiteral("revealedEditor"));
        m_text->setFont(monospacedFont(TextStyle::Callout));
        m_text->setPlaceholderText(m_options.placeholder);
        m_text->setHeightRange(type.minimum, type.maximum);
        m_text->setWordWrapMode(QTextOption::WrapAnywhere);
        makeBare(m_text);
        m_text->installEventFilter(this);
        connect(m_text, &QTextEdit::textChanged, this, [this] { userEdited(m_text->toPlainText()); });
        holderLayout->addWidget(m_text);
        m_stack->addWidget(m_secureEditor);
        m_stack->addWidget(revealedHolder);
        frameLayout->addWidget(m_stack);
        makeToggle();
        break;
    }
    }
    if (m_toggle) {
        // Sets the right symbol for the masked start.
        m_secureEntry = true;
        m_toggle->setIcon(Symbols::icon(QStringLiteral("eye"), theme::color(ColorRole::SecondaryText)));
        m_toggle->setProperty("symbol", QStringLiteral("eye"));
        m_toggle->setToolTip(tr("Show"));
    }
}

QString TrackedEditableFieldRow::fieldName() const
{
    return m_guard ? m_guard->propertyName().value_or(QString()) : QString();
}

TrackedEditableFieldRow *TrackedEditableFieldRow::find(QWidget *root, const QString &fieldName)
{
    if (!root || fieldName.isEmpty())
        return nullptr;
    for (auto *row : root->findChildren<TrackedEditableFieldRow *>())
        if (row->fieldName() == fieldName)
            return row;
    return nullptr;
}

void TrackedEditableFieldRow::reveal()
{
    // Innermost first, so each outer area scrolls to the already placed row.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(this))
            area->ensureWidgetVisible(this, 0, 24);
    }
    // The row whole, message included, clear of what floats over the page.
    revealClearOfCover(this);
    if (QWidget *input = inputWidget())
        input->setFocus(Qt::OtherFocusReason);
}

QWidget *TrackedEditableFieldRow::inputWidget() const
{
    if (m_line)
        return m_line;
    if (m_stack)
        return m_secureEntry ? static_cast<QWidget *>(m_secureEditor) : static_cast<QWidget *>(m_text);
    return m_text;
}

QString TrackedEditableFieldRow::messageText() const
{
    return m_message->text();
}

QString TrackedEditableFieldRow::suggestedFixLabel() const
{
    return m_fix->isHidden() ? QString() : m_fix->text();
}

void TrackedEditableFieldRow::userEdited(const QString &text)
{
    if (!m_guard)
        return;
    m_field->setWrappedValue(text);
}

void TrackedEditableFieldRow::pushValue()
{
    if (!m_guard)
        return;
    const QString value = m_field->wrappedValue();
    // Only a value that differs from what the control shows is pushed, with
    // the control's signals blocked, so typing never round-trips and a load
    // never comes back as an edit.
    if (m_line && m_line->text() != value) {
        const QSignalBlocker block(m_line);
        m_line->setText(value);
        m_lineStart->textSet();
    }
    if (m_text && m_text->toPlainText() != value) {
        const QSignalBlocker block(m_text);
        m_text->setPlainText(value);
        m_text->moveCursor(QTextCursor::End);
    }
    if (m_secureEditor)
        m_secureEditor->setText(value);
    if (m_count)
        m_count->setCount(userPerceivedLength(value));
    refreshNote();
}

void TrackedEditableFieldRow::refreshNote()
{
    if (!m_noteLine || !m_guard)
        return;
    const Note &note = *m_options.note;
    if (!note.text)
        return;
    const bool reserved = !note.text(m_field->originalValue()).isEmpty();
    QSizePolicy policy = m_noteLine->sizePolicy();
    if (policy.retainSizeWhenHidden() != reserved) {
        policy.setRetainSizeWhenHidden(reserved);
        m_noteLine->setSizePolicy(policy);
    }
    const QString text = note.text(m_field->wrappedValue());
    // A hidden caption keeps its words, so the room it holds stays the same.
    if (!text.isEmpty() && m_note->text() != text)
        m_note->setText(text);
    // Shown and hidden only when that changes; every keystroke asks, few
    // change anything.
    if (m_noteLine->isHidden() != text.isEmpty())
        m_noteLine->setVisible(!text.isEmpty());
}

QString TrackedEditableFieldRow::noteText() const
{
    return m_noteLine && !m_noteLine->isHidden() ? m_note->text() : QString();
}

void TrackedEditableFieldRow::refreshValidation()
{
    if (!m_guard)
        return;
    const vantro::ValidationResult result = m_field->validationResult();
    const auto presentation = result.uiPresentation();
    const QColor color = colorFromName(presentation.colorName);
    const bool show = showsValidationIndicator(result);

    m_headerSymbol->setSymbol(presentation.iconName, color);
    m_animation->setAnimationType(presentation.animationType);
    m_animation->setShown(show);

    // The room goes with the words, whether the field has the focus or not:
    // a blank kept under a fixed field is a gap that closes later with a
    // second jump of everything below.
    const bool messageChanged = m_message->text() != presentation.displayMessage;
    if (show) {
        m_messageSymbol->setSymbol(presentation.iconName, color);
        if (m_message->text() != presentation.displayMessage)
            m_message->setText(presentation.displayMessage);
        setTextColor(m_message, color);
        const QString fix = suggestedFixText(result);
        m_fix->setText(fix);
        m_fix->setVisible(!fix.isEmpty());
        setTextColor(m_fix, faded(color, 0.8));
    }
    motion::showMessage(m_messageLine, show, messageChanged);
    refreshStyle();
}

void TrackedEditableFieldRow::refreshStyle()
{
    if (!m_guard)
        return;
    m_frame->setFieldStyle(isEnabled() ? fieldStyle(m_field->validationResult(), m_focused, m_options.iconColor)
                                       : unavailableFieldStyle());
}

void TrackedEditableFieldRow::setUnavailableHint(const QString &hint)
{
    if (hint == m_unavailableHint)
        return;
    m_unavailableHint = hint;
    refreshPlaceholder();
}

QString TrackedEditableFieldRow::shownPlaceholder() const
{
    if (m_line)
        return m_line->placeholderText();
    if (m_text && !m_stack)
        return m_text->placeholderText();
    return m_options.placeholder;
}

void TrackedEditableFieldRow::refreshPlaceholder()
{
    // An example of what to type invites typing; a field that takes none
    // says why instead.
    const QString shown = isEnabled() ? m_options.placeholder : m_unavailableHint;
    if (m_line)
        m_line->setPlaceholderText(shown);
    else if (m_text && !m_stack)
        m_text->setPlaceholderText(shown);
    setToolTip(isEnabled() ? QString() : m_unavailableHint);
}

void TrackedEditableFieldRow::changeEvent(QEvent *event)
{
    PanelWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        refreshStyle();
        refreshPlaceholder();
    }
}

void TrackedEditableFieldRow::toggleSecureEntry()
{
    m_secureEntry = !m_secureEntry;
    const QString name = m_secureEntry ? QStringLiteral("eye") : QStringLiteral("eye.slash");
    m_toggle->setIcon(Symbols::icon(name, theme::color(ColorRole::SecondaryText)));
    m_toggle->setProperty("symbol", name);
    m_toggle->setToolTip(m_secureEntry ? tr("Show") : tr("Hide"));
    if (m_line) {
        m_line->setEchoMode(m_secureEntry ? QLineEdit::Password : QLineEdit::Normal);
    } else if (m_stack) {
        m_stack->setCurrentIndex(m_secureEntry ? 0 : 1);
        // The border follows whichever of the two editors is shown.
        setFocused(m_secureEntry ? m_secureEditor->isFocused() : m_text->hasFocus());
    }
}

void TrackedEditableFieldRow::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    refreshStyle();
}

void TrackedEditableFieldRow::mousePressEvent(QMouseEvent *event)
{
    // A press on the row around the input (its label, subtitle, or the room a
    // passing message keeps) means this field: the rows shift while a message
    // comes and goes, and a click that lands a little off the box must not
    // leave the focus on the page, where the keys typed next would vanish.
    QWidget *input = inputWidget();
    if (event->button() == Qt::LeftButton && input && input->isEnabled() && input->isVisible()) {
        input->setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    PanelWidget::mousePressEvent(event);
}

bool TrackedEditableFieldRow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_line || watched == m_text) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setFocused(event->type() == QEvent::FocusIn);
    return PanelWidget::eventFilter(watched, event);
}

} // namespace tessaro::kit
