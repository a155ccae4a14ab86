#include "privacy_compliance_error.h"

namespace tessaro::compliance {

const char *PrivacyComplianceError::what() const noexcept
{
    switch (m_case) {
    case Case::NoStoreLocalization:
        return "The privacy URLs could not be saved: the app has no store localization for the language being "
               "edited. The section's other changes were saved. Add the language or switch to one the app has.";
    case Case::AgeRatingDeclarationNotFound:
        return "The age rating could not be saved: App Store Connect lists no age rating declaration for this app.";
    }
    return "The privacy and compliance settings could not be saved.";
}

} // namespace tessaro::compliance
