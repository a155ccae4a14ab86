#pragma once

#include "property_editor_frame.h"
#include "string_property.h"

#include <memory>

class QLineEdit;

namespace tessaro::kit {

// Edits a text property in a plain field; every keystroke is a write, so the
// property re-validates as the user types.
class StringPropertyEditorView : public PropertyEditorFrame {
    Q_OBJECT
public:
    StringPropertyEditorView(std::shared_ptr<light::StringProperty> property, const QString &label,
                             const QString &placeholder, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }

protected:
    std::shared_ptr<light::StringProperty> m_property;
    QLineEdit *m_field;
};

// The text field with e-mail input hints and no automatic correction.
class EmailPropertyEditorView : public StringPropertyEditorView {
    Q_OBJECT
public:
    EmailPropertyEditorView(std::shared_ptr<light::EmailProperty> property, const QString &label,
                            const QString &placeholder, QWidget *parent = nullptr);
};

// The text field with URL input hints and no automatic correction.
class URLPropertyEditorView : public StringPropertyEditorView {
    Q_OBJECT
public:
    URLPropertyEditorView(std::shared_ptr<light::URLProperty> property, const QString &label,
                          const QString &placeholder, QWidget *parent = nullptr);
};

} // namespace tessaro::kit
