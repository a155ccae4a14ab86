#pragma once

#include "age_rating_declaration.h"

#include <QString>

namespace tessaro::compliance {

// The App Store age rating that a declaration's answers lead to, and how a
// rating is presented.
namespace AgeRatingRules {

// "FOUR_PLUS", "NINE_PLUS", "TWELVE_PLUS" or "SEVENTEEN_PLUS".
QString computedRating(const AgeRatingDeclaration &declaration);
bool qualifiesForNinePlus(const AgeRatingDeclaration &declaration);
bool qualifiesForTwelvePlus(const AgeRatingDeclaration &declaration);
bool qualifiesForSeventeenPlus(const AgeRatingDeclaration &declaration);

// Unknown ratings (UNRATED, empty) present as 4+.
QString shortLabel(const QString &rating);
QString displayName(const QString &rating);
QString ratingDescription(const QString &rating);
// A colour name for kit::colorFromName: "green", "blue", "orange" or "red".
QString badgeColor(const QString &rating);

} // namespace AgeRatingRules

} // namespace tessaro::compliance
