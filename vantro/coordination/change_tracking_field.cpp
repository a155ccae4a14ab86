/*
 * Prints the diagnostic line of a changed field outside the template, so the header needs no
 * console include.
 */
#include "change_tracking_field.h"

#include "console.h"

namespace vantro {

void ChangeTrackingFieldBase::printChange(const QString &valueText, bool hasUnsavedChanges)
{
    tessaro::console::print(QStringLiteral("🔄 ChangeTrackingField changed: %1 (hasUnsavedChanges: %2)")
                                .arg(valueText, hasUnsavedChanges ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace vantro
