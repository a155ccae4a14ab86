/*
 * Declares the two-way content rights choice and its text conversions, where reading back may
 * yield nothing.
 */
#pragma once

#include <QString>

#include <optional>

namespace tessaro {

enum class ContentRightsDeclaration { DoesNotUseThirdPartyContent, UsesThirdPartyContent };

QString contentRightsDeclarationText(ContentRightsDeclaration declaration);
std::optional<ContentRightsDeclaration> contentRightsDeclarationFromText(const QString &text);

} // namespace tessaro
