#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

namespace tessaro::kit {

class CharacterCountView;
class FieldContainer;
class FieldValidationIndicator;
class LineStartKeeper;

// A plain single-line field (not bound to a tracked value): framed input, then
// a footer with counter, validation mark and hint. `label` is carried, not shown.
// A click anywhere on the frame puts the focus into the input.
class AppTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> label;
        QString placeholder;
        std::optional<QString> hint;
        std::optional<int> characterLimit;
        std::optional<QString> icon;
        QColor focusColor;
        // The field may show a one-line validation message: its line keeps
        // its room while there is none, so that the message coming or going
        // moves nothing below the field.
        bool keepsValidationRoom = false;
    };

    explicit AppTextField(const Options &options, QWidget *parent = nullptr);

    QString text() const;
    // From the caller's model; not reported back through textEdited.
    void setText(const QString &text);
    // Replaces the validation mark (null removes it). Takes ownership.
    void setValidation(FieldValidationIndicator *validation);
    void setFocused(bool focused);

    QLineEdit *lineEdit() const { return m_edit; }
    CharacterCountView *characterCount() const { return m_count; }
    FieldContainer *container() const { return m_container; }

signals:
    void textEdited(const QString &text);

protected:
    AppTextField(const Options &options, bool secure, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLineEdit *m_edit = nullptr;
    LineStartKeeper *m_lineStart = nullptr;
    CharacterCountView *m_count = nullptr;
    FieldContainer *m_container = nullptr;
    QWidget *m_validationSlot = nullptr;
    QToolButton *m_toggle = nullptr;
};

// AppTextField with masking and an eye button; its counter shows "key".
class AppSecureField : public AppTextField {
    Q_OBJECT
public:
    explicit AppSecureField(const Options &options, QWidget *parent = nullptr);

    bool isSecureTextEntry() const;
    QToolButton *visibilityToggle() const { return m_toggle; }
};

} // namespace tessaro::kit
