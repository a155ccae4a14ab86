#pragma once

#include <QString>

#include <optional>

namespace tessaro {

// The age an `appStoreAgeRating` value of App Store Connect stands for:
// "NINE_PLUS" 9, "THIRTEEN_PLUS" 13, "ZERO_ZERO" 0. Nothing for "L", "ALL",
// "UNRATED" and values the app does not know.
std::optional<int> appStoreAgeRatingMinimumAge(const QString &rating);

// The short label the service's rating is shown with: "4+", "13+", "L",
// "All", "Unrated"; a value the app does not know reads as its words, so a
// rating is never shown as one the service did not give.
QString appStoreAgeRatingLabel(const QString &rating);

} // namespace tessaro
