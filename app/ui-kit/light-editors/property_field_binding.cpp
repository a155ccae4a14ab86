#include "property_field_binding.h"

namespace tessaro::kit {

QLineEdit *makeBoundTextField(light::Binding<QString> binding, light::ChangeTrackingProperty *notifier,
                              const QString &placeholder)
{
    auto *field = new QLineEdit(binding.get());
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(false);
    QObject::connect(field, &QLineEdit::textEdited, field, [binding](const QString &text) { binding.set(text); });
    QObject::connect(notifier, &light::ChangeTrackingProperty::changed, field, [field, binding] {
        const QString value = binding.get();
        if (field->text() != value)
            field->setText(value);
    });
    return field;
}

} // namespace tessaro::kit
