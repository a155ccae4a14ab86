#pragma once

#include "numeric_property.h"
#include "property_editor_frame.h"

#include <memory>

class QLineEdit;

namespace tessaro::kit {

// Edits a whole-number property in a field formatted for the user's locale.
class IntPropertyEditorView : public PropertyEditorFrame {
    Q_OBJECT
public:
    IntPropertyEditorView(std::shared_ptr<light::IntProperty> property, const QString &label,
                          const QString &placeholder, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }

private:
    std::shared_ptr<light::IntProperty> m_property;
    QLineEdit *m_field;
};

// Edits a floating-point property in a field formatted for the user's locale.
class DoublePropertyEditorView : public PropertyEditorFrame {
    Q_OBJECT
public:
    DoublePropertyEditorView(std::shared_ptr<light::DoubleProperty> property, const QString &label,
                             const QString &placeholder, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }

private:
    std::shared_ptr<light::DoubleProperty> m_property;
    QLineEdit *m_field;
};

} // namespace tessaro::kit
