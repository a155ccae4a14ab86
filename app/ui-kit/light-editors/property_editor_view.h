#pragma once

#include "property_editor_frame.h"

#include <memory>

namespace tessaro::kit {

// Edits any property, choosing the control by the property's class: text
// (e-mail and URL included, as plain text), whole numbers, or else the notice
// "Unsupported property type" with the header and messages still shown.
class PropertyEditorView : public PropertyEditorFrame {
    Q_OBJECT
public:
    PropertyEditorView(std::shared_ptr<light::ChangeTrackingProperty> property, const QString &label,
                       const QString &placeholder, QWidget *parent = nullptr);

    QWidget *control() const { return m_control; }

private:
    std::shared_ptr<light::ChangeTrackingProperty> m_property;
    QWidget *m_control = nullptr;
};

} // namespace tessaro::kit
