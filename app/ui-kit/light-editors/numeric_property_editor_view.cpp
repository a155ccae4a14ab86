#include "numeric_property_editor_view.h"

#include "property_field_binding.h"

namespace tessaro::kit {

IntPropertyEditorView::IntPropertyEditorView(std::shared_ptr<light::IntProperty> property, const QString &label,
                                             const QString &placeholder, QWidget *parent)
    : PropertyEditorFrame(property.get(), label, parent)
    , m_property(property)
{
    const light::BindableProtocol<std::shared_ptr<light::IntProperty>> bindable{property};
    m_field =
        makeBoundNumberField(bindable.projectedValue().bind(&light::IntProperty::value, &light::IntProperty::setValue),
                             property.get(), placeholder);
    setControl(m_field);
}

DoublePropertyEditorView::DoublePropertyEditorView(std::shared_ptr<light::DoubleProperty> property,
                                                   const QString &label, const QString &placeholder, QWidget *parent)
    : PropertyEditorFrame(property.get(), label, parent)
    , m_property(property)
{
    const light::BindableProtocol<std::shared_ptr<light::DoubleProperty>> bindable{property};
    m_field = makeBoundNumberField(
        bindable.projectedValue().bind(&light::DoubleProperty::value, &light::DoubleProperty::setValue), property.get(),
        placeholder);
    setControl(m_field);
}

} // namespace tessaro::kit
