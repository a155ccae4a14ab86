#include "property_editor_view.h"

#include "bindable.h"
#include "kit_style.h"
#include "numeric_property.h"
#include "property_field_binding.h"
#include "string_property.h"

#include <QLabel>

namespace tessaro::kit {

PropertyEditorView::PropertyEditorView(std::shared_ptr<light::ChangeTrackingProperty> property, const QString &label,
                                       const QString &placeholder, QWidget *parent)
    : PropertyEditorFrame(property.get(), label, parent)
    , m_property(property)
{
    if (auto text = std::dynamic_pointer_cast<light::StringProperty>(property)) {
        const light::BindableProtocol<std::shared_ptr<light::StringProperty>> bindable{text};
        m_control = makeBoundTextField(
            bindable.projectedValue().bind(&light::StringProperty::value, &light::StringProperty::setValue),
            property.get(), placeholder);
    } else if (auto number = std::dynamic_pointer_cast<light::IntProperty>(property)) {
        const light::BindableProtocol<std::shared_ptr<light::IntProperty>> bindable{number};
        m_control = makeBoundNumberField(
            bindable.projectedValue().bind(&light::IntProperty::value, &light::IntProperty::setValue), property.get(),
            placeholder);
    } else {
        auto *notice =
            makeLabel(tr("Unsupported property type"), TextStyle::Body, theme::color(ColorRole::SecondaryText));
        notice->setObjectName(QStringLiteral("unsupportedNotice"));
        m_control = notice;
    }
    setControl(m_control);
}

} // namespace tessaro::kit
