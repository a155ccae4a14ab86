/*
 * Converts the content rights declaration to and from its wire text; both directions spell the
 * texts out, so a change to one must be made in the other.
 */
#include "content_rights_declaration.h"

namespace tessaro {

QString contentRightsDeclarationText(ContentRightsDeclaration declaration)
{
    return declaration == ContentRightsDeclaration::UsesThirdPartyContent
               ? QStringLiteral("USES_THIRD_PARTY_CONTENT")
               : QStringLiteral("DOES_NOT_USE_THIRD_PARTY_CONTENT");
}

std::optional<ContentRightsDeclaration> contentRightsDeclarationFromText(const QString &text)
{
    // Exact and case-sensitive; other text, the empty one included, gives no value.
    if (text == QLatin1String("USES_THIRD_PARTY_CONTENT"))
        return ContentRightsDeclaration::UsesThirdPartyContent;
    if (text == QLatin1String("DOES_NOT_USE_THIRD_PARTY_CONTENT"))
        return ContentRightsDeclaration::DoesNotUseThirdPartyContent;
    return std::nullopt;
}

} // namespace tessaro
