#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace tessaro::kit {

class FormWidthAwareLabeledContent;

// Renders a labeled row in the two columns of the form.
struct CustomLabeledContentStyle {
    static FormWidthAwareLabeledContent *apply(const QString &label, QWidget *content);
};

// Pulls a text field's own label (its "label" property) out into the left
// column; a field without one stays as it is.
struct ExtractLabelTextFieldStyle {
    static inline constexpr const char *kLabelProperty = "label";
    static QWidget *apply(QLineEdit *field);
};

} // namespace tessaro::kit
