#pragma once

#include "validation_result.h"

#include <QDebug>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaro {

// One App Store category: the name the user sees and the id of its
// App Store Connect "appCategories" resource.
struct AppCategory {
    QString id;          // lower-case key ("food_drink")
    QString displayName; // "Food & Drink"
    QString apiID;       // "FOOD_AND_DRINK"
    QString description;
    QString icon; // symbol name

    bool operator==(const AppCategory &) const = default;

    // No name: the placeholder that stands for "no category".
    bool isEmpty() const { return displayName.isEmpty(); }
    // Equal in all five fields to a row of the table.
    bool isKnown() const;
    bool isEmptyOrKnown() const { return isEmpty() || isKnown(); }
    vantro::ValidationResult validationResult(bool isRequired) const;

    // Keyed by the field names. Decoding needs all five as texts (extra keys
    // are ignored) and takes a record that is not in the table as it is.
    QJsonObject toJson() const;
    static std::optional<AppCategory> fromJson(const QJsonObject &object);
};

size_t qHash(const AppCategory &category, size_t seed = 0);
QDebug operator<<(QDebug debug, const AppCategory &category);

// The fixed table of the 26 store categories, built once on first use.
namespace AppCategoryRegistry {

// Ascending by display name; the placeholder is not among them.
const QList<AppCategory> &allCategories();
// The placeholder: id "empty", no name, no API id.
const AppCategory &emptyCategory();
QStringList displayNames();

// Exact, case-sensitive lookups; the empty text gives the placeholder, an
// unknown text none.
std::optional<AppCategory> category(const QString &apiID);
std::optional<AppCategory> categoryForDisplayName(const QString &displayName);
std::optional<AppCategory> categoryForID(const QString &id);
// As above, but an unknown text gives the placeholder too.
AppCategory categoryOrEmpty(const QString &apiID);
AppCategory categoryOrEmptyForDisplayName(const QString &displayName);

// The App Store Connect id of `category`; none for the placeholder.
std::optional<QString> apiIdOf(const AppCategory &category);
// The id of the category of that name; none for the empty or an unknown name.
std::optional<QString> apiIdForDisplayName(const QString &displayName);

} // namespace AppCategoryRegistry

// The categories a save sends, by id: a side only when it changed, as one
// sent unchanged would overwrite a category chosen since elsewhere.
struct CategoryWrite {
    std::optional<QString> primaryId;
    std::optional<QString> secondaryId;
    bool isEmpty() const { return !primaryId && !secondaryId; }
};

// The write for the categories that changed (none given: unchanged). Throws
// InvalidInputError, before anything is sent, for what the store's write
// cannot take: no primary category, a secondary one removed, or a category
// the store does not have.
CategoryWrite categoryWrite(const std::optional<AppCategory> &changedPrimary,
                            const std::optional<AppCategory> &changedSecondary);

// What a category picker needs of the values it offers. Specialised for
// AppCategory and for plain text (a category held by its name).
template<typename T> struct CategorySelectable;

template<> struct CategorySelectable<AppCategory> {
    static QString displayName(const AppCategory &c) { return c.displayName; }
    static bool isEmpty(const AppCategory &c) { return c.isEmpty(); }
    static QString icon(const AppCategory &c) { return c.icon; }
    static QString description(const AppCategory &c) { return c.description; }
    static QList<AppCategory> allCategories() { return AppCategoryRegistry::allCategories(); }
    static AppCategory emptyCategory() { return AppCategoryRegistry::emptyCategory(); }
};

// The symbol and the one-line description of a category held as text, found
// by keywords in its lower-cased name.
QString textCategoryIcon(const QString &name);
QString textCategoryDescription(const QString &name);

template<> struct CategorySelectable<QString> {
    static QString displayName(const QString &c) { return c; }
    static bool isEmpty(const QString &c) { return c.isEmpty(); }
    static QString icon(const QString &c) { return textCategoryIcon(c); }
    static QString description(const QString &c) { return textCategoryDescription(c); }
    static QList<QString> allCategories() { return AppCategoryRegistry::displayNames(); }
    static QString emptyCategory() { return QString(); }
};

} // namespace tessaro
