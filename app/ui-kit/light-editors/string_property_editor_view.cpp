#include "string_property_editor_view.h"

#include "bindable.h"
#include "property_field_binding.h"

namespace tessaro::kit {

StringPropertyEditorView::StringPropertyEditorView(std::shared_ptr<light::StringProperty> property,
                                                   const QString &label, const QString &placeholder, QWidget *parent)
    : PropertyEditorFrame(property.get(), label, parent)
    , m_property(property)
{
    const light::BindableProtocol<std::shared_ptr<light::StringProperty>> bindable{property};
    m_field = makeBoundTextField(
        bindable.projectedValue().bind(&light::StringProperty::value, &light::StringProperty::setValue), property.get(),
        placeholder);
    setControl(m_field);
}

EmailPropertyEditorView::EmailPropertyEditorView(std::shared_ptr<light::EmailProperty> property, const QString &label,
                                                 const QString &placeholder, QWidget *parent)
    : StringPropertyEditorView(property, label, placeholder, parent)
{
    m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

URLPropertyEditorView::URLPropertyEditorView(std::shared_ptr<light::URLProperty> property, const QString &label,
                                             const QString &placeholder, QWidget *parent)
    : StringPropertyEditorView(property, label, placeholder, parent)
{
    m_field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

} // namespace tessaro::kit
