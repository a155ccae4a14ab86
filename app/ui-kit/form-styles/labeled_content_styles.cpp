#include "labeled_content_styles.h"

#include "form_width_aware_labeled_content.h"

#include <QLineEdit>
#include <QVariant>

namespace tessaro::kit {

FormWidthAwareLabeledContent *CustomLabeledContentStyle::apply(const QString &label, QWidget *content)
{
    return new FormWidthAwareLabeledContent(label, content);
}

QWidget *ExtractLabelTextFieldStyle::apply(QLineEdit *field)
{
    const QString label = field->property(kLabelProperty).toString();
    if (label.isEmpty())
        return field;
    return new FormWidthAwareLabeledContent(label, field);
}

} // namespace tessaro::kit
