/*
 * Supplies the fixed list of App Store categories, finds entries in it, and turns changed
 * selections into the ids a save sends. The list is built once from the static rows, and the
 * lookups share one scan with three outcomes: the entry, the empty category for empty text, or
 * nothing for unknown text. The OrEmpty variants fold the last two together. Apart from the
 * registry, two keyword tables choose an icon and a description for free-text names, where the
 * order of the rows decides.
 */
#include "app_category.h"

#include "app_category_names.h"
#include "sendable_category.h"
#include "service_errors.h"

#include <QHash>

namespace tessaro {

namespace {

AppCategory make(const AppCategoryRow &row)
{
    return {QString::fromUtf8(row.id), QString::fromUtf8(row.displayName), QString::fromUtf8(row.apiID),
            QString::fromUtf8(row.description), QString::fromUtf8(row.icon)};
}

// Scans the list and compares exactly, letter case included; `key` picks the member to compare.
// Text is not trimmed, so callers with typed input must do that first.
template<typename Key> std::optional<AppCategory> find(const QString &text, Key key)
{
    // Empty text means "nothing chosen" and is a successful answer, unlike unknown text, which
    // gives nothing. Callers that need a real category must therefore test isEmpty() as well.
    if (text.isEmpty())
        return AppCategoryRegistry::emptyCategory();
    for (const AppCategory &category : AppCategoryRegistry::allCategories()) {
        if (key(category) == text)
            return category;
    }
    return std::nullopt;
}

// First keyword found decides; tested in order on the lower-cased text.
QString firstMatch(const QString &name, const QList<QPair<QStringList, QString>> &table, const QString &fallback)
{
    // Lower-cases the name but not the keywords, so a keyword with a capital letter in a table
    // would not match. Keywords match anywhere in the name, even inside a longer word: "book" is
    // found in "Bookkeeping".
    const QString lower = name.toLower();
    for (const auto &[keywords, value] : table) {
        for (const QString &keyword : keywords) {
            if (lower.contains(keyword))
                return value;
        }
    }
    return fallback;
}

} // namespace

namespace AppCategoryRegistry {

// The list is built on the first call and lives until the program ends, so the reference may be
// kept.
const QList<AppCategory> &allCategories()
{
    static const QList<AppCategory> categories = [] {
        QList<AppCategory> list;
        for (const AppCategoryRow &row : appCategoryRows())
            list.append(make(row));
        // Orders by plain character codes, not by the user's language, so a capital letter comes
        // before any lower-case one in ASCII. Rows with equal names keep their order in the table.
        std::stable_sort(list.begin(), list.end(),
                         [](const AppCategory &a, const AppCategory &b) { return a.displayName < b.displayName; });
        return list;
    }();
    return categories;
}

// Stands for "no selection". It is not added to allCategories(), so displayNames() does not offer
// it as a choice.
const AppCategory &emptyCategory()
{
    static const AppCategory empty{QStringLiteral("empty"), QString(), QString(),
                                   QStringLiteral("No category selected"), QStringLiteral("questionmark.circle")};
    return empty;
}

QStringList displayNames()
{
    QStringList names;
    for (const AppCategory &category : allCategories())
        names.append(category.displayName);
    return names;
}

std::optional<AppCategory> category(const QString &apiID)
{
    return find(apiID, [](const AppCategory &c) { return c.apiID; });
}

std::optional<AppCategory> categoryForDisplayName(const QString &displayName)
{
    return find(displayName, [](const AppCategory &c) { return c.displayName; });
}

std::optional<AppCategory> categoryForID(const QString &id)
{
    return find(id, [](const AppCategory &c) { return c.id; });
}

// An unknown id and an empty one look the same here; use category() where the difference matters.
AppCategory categoryOrEmpty(const QString &apiID)
{
    return category(apiID).value_or(emptyCategory());
}

AppCategory categoryOrEmptyForDisplayName(const QString &displayName)
{
    return categoryForDisplayName(displayName).value_or(emptyCategory());
}

// Gives nothing rather than an empty id, so that "no category" cannot be mistaken for an id to
// send.
std::optional<QString> apiIdOf(const AppCategory &category)
{
    return category.isEmpty() ? std::nullopt : std::optional(category.apiID);
}

// Blank and unknown names both give nothing. A caller comparing two names must fall back to the
// names themselves, or two different unknown ones would seem equal.
std::optional<QString> apiIdForDisplayName(const QString &displayName)
{
    return apiIdOf(categoryOrEmptyForDisplayName(displayName));
}

} // namespace AppCategoryRegistry

bool AppCategory::isKnown() const
{
    return !isEmpty() && AppCategoryRegistry::allCategories().contains(*this);
}

// A blank required category yields a valid result that carries a warning: advice, not an obstacle.
// This is milder than primaryCategoryNameResult(), which rejects a blank name. Blank is tested
// before isKnown() because isKnown() is false for the empty category.
vantro::ValidationResult AppCategory::validationResult(bool isRequired) const
{
    if (displayName.isEmpty() && isRequired)
        return vantro::ValidationResult(true, vantro::ValidationSeverity::warning,
                                        QStringLiteral("Primary Category helpful for app discovery"),
                                        QStringLiteral("Select a primary category for your app"));
    if (displayName.isEmpty() || isKnown())
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult(false, vantro::ValidationSeverity::error,
                                    QStringLiteral("Invalid category selection"),
                                    QStringLiteral("Select a valid category from the available options"));
}

// Equal categories must hash alike, so a member may be mixed in here only if equality compares it
// too.
size_t qHash(const AppCategory &category, size_t seed)
{
    return qHashMulti(seed, category.id, category.displayName, category.apiID, category.description, category.icon);
}

QDebug operator<<(QDebug debug, const AppCategory &category)
{
    // Puts the stream's quoting and spacing back on return, so that output after the category is
    // not affected.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << (category.isEmpty() ? QStringLiteral("(none)") : category.displayName);
    return debug;
}

// The first row with a matching keyword wins, so moving a row can change icons. "Photo & Video"
// gets "tv": its "video" matches the second row before the photo row is reached. A name without
// any keyword gets "app".
QString textCategoryIcon(const QString &name)
{
    static const QList<QPair<QStringList, QString>> table = {
        {{"game"}, "gamecontroller"},
        {{"entertainment", "video", "music"}, "tv"},
        {{"education", "learning"}, "graduationcap"},
        {{"productivity", "business"}, "briefcase"},
        {{"utilities", "tool"}, "wrench.and.screwdriver"},
        {{"photo", "camera"}, "camera"},
        {{"social", "network"}, "person.2"},
        {{"travel"}, "airplane"},
        {{"shopping", "commerce"}, "bag"},
        {{"finance", "banking", "money"}, "dollarsign.circle"},
        {{"health", "fitness"}, "heart"},
        {{"food", "drink", "recipe"}, "fork.knife"},
        {{"news", "magazine"}, "newspaper"},
        {{"sports", "athletic"}, "sportscourt"},
        {{"weather"}, "cloud.sun"},
        {{"reference", "dictionary"}, "book"},
        {{"lifestyle"}, "leaf"},
        {{"medical"}, "cross.case"},
        {{"maps", "navigation"}, "map"},
        {{"book", "reading"}, "book.closed"},
        {{"catalog"}, "list.bullet.rectangle"},
        {{"developer", "programming"}, "hammer"},
        {{"graphics", "design"}, "paintbrush"},
    };
    return firstMatch(name, table, QStringLiteral("app"));
}

// Has fewer keywords than the icon table, so the two can part ways. "Photo & Video" reaches the
// photo row here because "video" is not a keyword, and "Music", which has an icon, falls through
// to the general sentence.
QString textCategoryDescription(const QString &name)
{
    static const QList<QPair<QStringList, QString>> table = {
        {{"game"}, "Interactive entertainment and gaming experiences."},
        {{"entertainment"}, "Movies, TV shows, and multimedia content."},
        {{"education"}, "Learning tools and educational resources."},
        {{"productivity"}, "Tools to enhance work efficiency and organization."},
        {{"utilities"}, "System tools and helpful utilities."},
        {{"photo"}, "Photography and video editing tools."},
        {{"social"}, "Connect and communicate with others."},
        {{"travel"}, "Travel planning and navigation assistance."},
        {{"shopping"}, "E-commerce and retail applications."},
        {{"finance"}, "Banking, investing, and financial management."},
        {{"health", "fitness"}, "Health monitoring and fitness tracking."},
        {{"food", "drink"}, "Recipes, restaurants, and culinary experiences."},
        {{"news"}, "Current events and news reporting."},
        {{"sports"}, "Sports scores, news, and athletic activities."},
        {{"weather"}, "Weather forecasts and meteorological data."},
        {{"reference"}, "Reference materials and lookup tools."},
        {{"lifestyle"}, "Personal lifestyle and daily living apps."},
        {{"medical"}, "Medical information and healthcare tools."},
        {{"navigation"}, "GPS navigation and mapping services."},
        {{"book"}, "Digital books and reading applications."},
        {{"catalog"}, "Product catalogs and browsing tools."},
        {{"developer", "programming"}, "Development tools and programming utilities."},
        {{"graphics", "design"}, "Creative design and graphics tools."},
    };
    return firstMatch(name, table, QStringLiteral("Application software for various purposes."));
}

// The keys must stay the same as those in fromJson(), which refuses an object lacking one of them.
QJsonObject AppCategory::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("displayName"), displayName},
                       {QStringLiteral("apiID"), apiID},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("icon"), icon}};
}

// All or nothing: the five members must be present as strings, though they may be empty, and other
// members are ignored. The result is not checked against the registry; isKnown() does that.
std::optional<AppCategory> AppCategory::fromJson(const QJsonObject &object)
{
    AppCategory category;
    // The pointers lead into the local category. When a later member is refused, the ones already
    // filled in are dropped with it.
    const std::pair<const char *, QString *> fields[] = {{"id", &category.id},
                                                         {"displayName", &category.displayName},
                                                         {"apiID", &category.apiID},
                                                         {"description", &category.description},
                                                         {"icon", &category.icon}};
    for (const auto &[key, target] : fields) {
        const QJsonValue value = object.value(QLatin1String(key));
        // A missing key yields an undefined value, which is not a string either, so this one test
        // covers absent members and wrong types.
        if (!value.isString())
            return std::nullopt;
        *target = value.toString();
    }
    return category;
}

// For both arguments, nothing means "unchanged" and leaves that id out of the write, while an
// empty category means "cleared" and throws. It sends nothing itself, so a throw leaves the store
// untouched, even when the primary id was already worked out.
CategoryWrite categoryWrite(const std::optional<AppCategory> &changedPrimary,
                            const std::optional<AppCategory> &changedSecondary)
{
    // A category that did not come from the registry may have no apiID, so the trimmed name goes
    // along as well.
    const auto idOf = [](const AppCategory &category) {
        return sendableCategoryId(category.apiID, category.displayName.trimmed());
    };
    CategoryWrite write;
    if (changedPrimary) {
        if (changedPrimary->isEmpty())
            throw InvalidInputError(QStringLiteral("A primary category is required"));
        write.primaryId = idOf(*changedPrimary);
    }
    if (changedSecondary) {
        // The store's write takes a category, never "none": a removed
        // secondary category would be reported saved while the store keeps it.
        if (changedSecondary->isEmpty())
            throw InvalidInputError(QStringLiteral(
                "App Store Connect cannot remove a secondary category; choose another category instead"));
        write.secondaryId = idOf(*changedSecondary);
    }
    return write;
}

} // namespace tessaro
