#pragma once

#include "panel_widget.h"
#include "tracked.h"
#include "tracked_field_type.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace tessaro::kit {

class CharacterCountView;
class FieldFrame;
class GrowingTextEdit;
class LineStartKeeper;
class SecureTextEditor;
class SymbolView;
class ValidationAnimationModifier;

// The kit's row for one text field of an entity. Every keystroke goes
// straight into the Tracked field, whose rules validate it; the row redraws
// from the field's current result (symbol, coloured message with the fix,
// tinted border, counter). A value set on the field from elsewhere (load,
// discard, a rewrite) shows at once and is never written back as an edit.
//
//     TrackedEditableFieldRow::Options o;
//     o.label = tr("Subtitle"); o.icon = "text.quote"; o.iconColor = theme::color(ColorRole::Blue);
//     o.characterLimit = 30;
//     auto *row = new TrackedEditableFieldRow(entity->subtitle, o, this);
class TrackedEditableFieldRow : public PanelWidget {
    Q_OBJECT
public:
    // A quiet line under the field about where its value came from, such as a
    // text taken over from another language: `text` gives the line for a
    // value, empty for none. While the saved value has a line, its room is
    // kept when the value typed has none, so the line comes and goes as the
    // user types without moving the page.
    struct Note {
        std::function<QString(const QString &value)> text;
    };

    struct Options {
        QString label;
        QString icon = QStringLiteral("textformat");
        QColor iconColor;
        QString placeholder;
        bool isRequired = false;
        std::optional<QString> subtitle;
        TrackedFieldType fieldType = TrackedFieldType::singleLine();
        std::optional<int> characterLimit;
        // Shown under the field; the row takes ownership.
        QWidget *additionalContent = nullptr;
        std::optional<Note> note;
    };

    // The field must belong to the caller's entity; the row stops touching it
    // once it is destroyed.
    TrackedEditableFieldRow(vantro::Tracked<QString> &trackedProperty, const Options &options,
                            QWidget *parent = nullptr);

    // The name the field is tracked under in its entity; empty while unnamed.
    QString fieldName() const;
    // The title shown above the field.
    QString label() const { return m_options.label; }
    // The row under `root` whose field is tracked as `fieldName`, if any.
    static TrackedEditableFieldRow *find(QWidget *root, const QString &fieldName);
    // Scrolls every scroll area around the row until the row shows, and puts
    // the keyboard focus into its field.
    void reveal();
    // Asks the note again, for when what it depends on changed other than
    // the field's value and saved value (which ask it by themselves).
    void refreshNote();

    // What the field says in place of its example while it is off (the
    // row disabled): why it takes no text now. Empty: nothing.
    void setUnavailableHint(const QString &hint);
    QString unavailableHint() const { return m_unavailableHint; }
    // The example or hint the input shows while empty, as it stands now.
    QString shownPlaceholder() const;

    bool isFocused() const { return m_focused; }
    bool isSecureTextEntry() const { return m_secureEntry; }

    // For tests and callers that need to reach the live control.
    QWidget *inputWidget() const;
    FieldFrame *fieldFrame() const { return m_frame; }
    SymbolView *headerSymbol() const { return m_headerSymbol; }
    QWidget *messageLine() const { return m_messageLine; }
    QString messageText() const;
    QString suggestedFixLabel() const;
    CharacterCountView *characterCount() const { return m_count; }
    // The note line when the row has one, and the note shown now (empty for none).
    QWidget *noteLine() const { return m_noteLine; }
    QString noteText() const;
    QToolButton *visibilityToggle() const { return m_toggle; }
    ValidationAnimationModifier *animation() const { return m_animation; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildInput();
    void userEdited(const QString &text);
    void pushValue();
    void refreshValidation();
    void refreshStyle();
    void toggleSecureEntry();
    void setFocused(bool focused);
    void refreshPlaceholder();
    QString currentText() const;

    vantro::Tracked<QString> *m_field;
    QPointer<vantro::TrackedBase> m_guard;
    Options m_options;
    bool m_focused = false;
    QString m_unavailableHint;
    bool m_secureEntry = true;

    FieldFrame *m_frame = nullptr;
    QLineEdit *m_line = nullptr;
    LineStartKeeper *m_lineStart = nullptr;
    GrowingTextEdit *m_text = nullptr;
    SecureTextEditor *m_secureEditor = nullptr;
    QStackedWidget *m_stack = nullptr;
    QToolButton *m_toggle = nullptr;
    SymbolView *m_headerSymbol = nullptr;
    ValidationAnimationModifier *m_animation = nullptr;
    QWidget *m_messageLine = nullptr;
    SymbolView *m_messageSymbol = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_fix = nullptr;
    CharacterCountView *m_count = nullptr;
    QWidget *m_noteLine = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace tessaro::kit
