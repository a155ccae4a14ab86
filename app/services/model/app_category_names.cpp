#include "app_category_names.h"

#include <QHash>
#include <QRegularExpression>

namespace tessaro {

namespace {

// The category ids are those App Store Connect lists under /v1/appCategories
// ("MAGAZINES_AND_NEWSPAPERS" is plural there), since those are what an app
// info carries and what a write must send.
constexpr AppCategoryRow kRows[] = {
    {"books", "Books", "BOOKS", "E-books and reading applications.", "book.closed"},
    {"business", "Business", "BUSINESS", "Professional and business applications.", "briefcase"},
    {"developer_tools", "Developer Tools", "DEVELOPER_TOOLS", "Development and programming tools.", "hammer"},
    {"education", "Education", "EDUCATION", "Learning tools and educational resources.", "graduationcap"},
    {"entertainment", "Entertainment", "ENTERTAINMENT", "Movies, TV shows, and multimedia content.", "tv"},
    {"finance", "Finance", "FINANCE", "Banking, investing, and financial management.", "dollarsign.circle"},
    {"food_drink", "Food & Drink", "FOOD_AND_DRINK", "Recipes, restaurant guides, and food delivery.", "fork.knife"},
    {"games", "Games", "GAMES", "Interactive entertainment and gaming experiences.", "gamecontroller"},
    {"graphics_design", "Graphics & Design", "GRAPHICS_AND_DESIGN", "Creative design and graphics tools.",
     "paintbrush"},
    {"health_fitness", "Health & Fitness", "HEALTH_AND_FITNESS", "Health monitoring and fitness tracking.", "heart"},
    {"lifestyle", "Lifestyle", "LIFESTYLE", "Lifestyle and personal interest apps.", "leaf"},
    {"magazine_newspapers", "Magazine & Newspapers", "MAGAZINES_AND_NEWSPAPERS",
     "Digital publications and newsstand apps.", "newspaper.fill"},
    {"medical", "Medical", "MEDICAL", "Medical and healthcare applications.", "cross.case"},
    {"music", "Music", "MUSIC", "Music creation and playback apps.", "music.note"},
    {"navigation", "Navigation", "NAVIGATION", "Maps and navigation tools.", "map"},
    {"news", "News", "NEWS", "News and current events applications.", "newspaper"},
    {"photo_video", "Photo & Video", "PHOTO_AND_VIDEO", "Photography and video editing tools.", "camera"},
    {"productivity", "Productivity", "PRODUCTIVITY", "Tools to enhance work efficiency and organization.",
     "checkmark.circle"},
    {"reference", "Reference", "REFERENCE", "Reference materials and lookup tools.", "book"},
    {"shopping", "Shopping", "SHOPPING", "E-commerce and retail applications.", "bag"},
    {"social_networking", "Social Networking", "SOCIAL_NETWORKING", "Connect and communicate with others.", "person.2"},
    {"sports", "Sports", "SPORTS", "Sports news, scores, and athletic apps.", "sportscourt"},
    {"stickers", "Stickers", "STICKERS", "Sticker packs for messaging applications.", "square.on.circle"},
    {"travel", "Travel", "TRAVEL", "Travel planning and navigation assistance.", "airplane"},
    {"utilities", "Utilities", "UTILITIES", "System tools and helpful utilities.", "wrench"},
    {"weather", "Weather", "WEATHER", "Weather forecasts and meteorological apps.", "cloud.sun"},
};

// Function-local statics: built once, thread-safe on first use.
const QHash<QString, QString> &idByName()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const AppCategoryRow &row : kRows)
            t.insert(QString::fromUtf8(row.displayName), QString::fromLatin1(row.apiID));
        return t;
    }();
    return table;
}

const QHash<QString, QString> &nameById()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const AppCategoryRow &row : kRows)
            t.insert(QString::fromLatin1(row.apiID), QString::fromUtf8(row.displayName));
        return t;
    }();
    return table;
}

} // namespace

std::span<const AppCategoryRow> appCategoryRows()
{
    return kRows;
}

std::optional<QString> categoryAPIIDByDisplayName(const QString &displayName)
{
    const auto found = idByName().constFind(displayName);
    return found == idByName().constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<QString> categoryDisplayNameByAPIID(const QString &id)
{
    const auto found = nameById().constFind(id);
    return found == nameById().constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<QString> categoryIdForSaving(const QString &fieldText)
{
    if (const std::optional<QString> id = categoryAPIIDByDisplayName(fieldText))
        return id;
    // Anchored at the true end: "$" also matches before a final line break.
    static const QRegularExpression apiIdForm(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z][A-Z0-9]*(_[A-Z0-9]+)*")));
    if (apiIdForm.match(fieldText).hasMatch())
        return fieldText;
    return std::nullopt;
}

} // namespace tessaro
