#include "sendable_category.h"

#include "app_category_names.h"
#include "service_errors.h"

#include <optional>

namespace tessaro {

QString sendableCategoryId(const QString &id, const QString &chosen)
{
    // A display name is no id: sent as one, the store would refuse it.
    const std::optional<QString> checked = categoryIdForSaving(id);
    if (!checked || *checked != id)
        throw InvalidInputError(
            QStringLiteral("“%1” is not an App Store category; choose one from the list").arg(chosen));
    return id;
}

} // namespace tessaro
