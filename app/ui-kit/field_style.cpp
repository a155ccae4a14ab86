#include "field_style.h"

#include "kit_style.h"

namespace tessaro::kit {

FieldStyle fieldStyle(const vantro::ValidationResult &result, bool focused, const QColor &iconColor)
{
    FieldStyle style;
    style.validationColor = colorFromName(result.uiPresentation().colorName);
    const bool valid = result.isValid();
    style.background = (!valid && result.severity() == vantro::ValidationSeverity::critical)
                           ? faded(style.validationColor, 0.05)
                           : quaternaryFill(0.3);
    if (valid) {
        style.border = focused ? iconColor : QColor(Qt::transparent);
        style.borderWidth = focused ? 1 : 0;
    } else {
        style.border = focused ? style.validationColor : faded(style.validationColor, 0.5);
        style.borderWidth = 1;
    }
    return style;
}

FieldStyle unavailableFieldStyle()
{
    FieldStyle style;
    style.background = quaternaryFill(0.08);
    style.border = QColor(Qt::transparent);
    style.borderWidth = 0;
    return style;
}

bool showsValidationIndicator(const vantro::ValidationResult &result)
{
    return !result.isValid() || result.isOpportunity();
}

QString suggestedFixText(const vantro::ValidationResult &result)
{
    const auto &fix = result.suggestedFix();
    if (!fix || fix->isEmpty())
        return QString();
    return QStringLiteral("\u2022 ") + *fix;
}

} // namespace tessaro::kit
