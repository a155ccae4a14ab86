#pragma once

#include <QString>

#include <optional>
#include <span>

namespace tessaro {

// One of the store's categories: the key the app keeps it under, the name the
// user sees, the id of its App Store Connect "appCategories" resource, and how
// a picker shows it.
struct AppCategoryRow {
    const char *id;          // lower-case key ("food_drink")
    const char *displayName; // "Food & Drink"
    const char *apiID;       // "FOOD_AND_DRINK"
    const char *description;
    const char *icon; // symbol name
};

// The store's categories, the one table every category lookup reads.
std::span<const AppCategoryRow> appCategoryRows();

// The category id for a display name ("Photo & Video" -> "PHOTO_AND_VIDEO"),
// exact texts only.
std::optional<QString> categoryAPIIDByDisplayName(const QString &displayName);
// The display name for a category id; the exact inverse of the above.
std::optional<QString> categoryDisplayNameByAPIID(const QString &id);

// The category id to send for a category field's text: the id of a known
// display name, else the text itself when it already has the form of an API
// category id (a loaded id the name table does not list, such as "BOOKS"),
// else absent. A caller must never send an absent primary category as "".
std::optional<QString> categoryIdForSaving(const QString &fieldText);

} // namespace tessaro
