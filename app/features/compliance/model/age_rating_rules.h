#pragma once

#include "age_rating_declaration.h"

#include <QString>
#include <QStringList>

namespace tessaro::compliance {

// The App Store age rating that a declaration's answers lead to, and how a
// rating is presented.
namespace AgeRatingRules {

// "FOUR_PLUS", "NINE_PLUS", "TWELVE_PLUS" or "SEVENTEEN_PLUS".
QString computedRating(const AgeRatingDeclaration &declaration);
bool qualifiesForNinePlus(const AgeRatingDeclaration &declaration);
bool qualifiesForTwelvePlus(const AgeRatingDeclaration &declaration);
bool qualifiesForSeventeenPlus(const AgeRatingDeclaration &declaration);
// Why the answers give computedRating(): the answers that reach its tier
// ("Unrestricted web access", "Realistic Violence: Frequent/Intense"), in
// the questionnaire's order. Empty for a declaration without answers.
QStringList reasons(const AgeRatingDeclaration &declaration);

// Any rating the service gives presents as itself ("13+", "L", "Unrated");
// an empty one (none given) as no rating, never as a tier.
QString shortLabel(const QString &rating);
QString displayName(const QString &rating);
QString ratingDescription(const QString &rating);
// A colour name for kit::colorFromName: "green", "blue", "orange" or "red".
QString badgeColor(const QString &rating);

} // namespace AgeRatingRules

} // namespace tessaro::compliance
