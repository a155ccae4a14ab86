#include "app_category_names.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace tessaro {

namespace {

constexpr std::pair<const char *, const char *> kCategories[] = {
    {"Business", "BUSINESS"},
    {"Developer Tools", "DEVELOPER_TOOLS"},
    {"Education", "EDUCATION"},
    {"Entertainment", "ENTERTAINMENT"},
    {"Finance", "FINANCE"},
    {"Games", "GAMES"},
    {"Graphics & Design", "GRAPHICS_AND_DESIGN"},
    {"Health & Fitness", "HEALTH_AND_FITNESS"},
    {"Lifestyle", "LIFESTYLE"},
    {"Medical", "MEDICAL"},
    {"Music", "MUSIC"},
    {"News", "NEWS"},
    {"Photo & Video", "PHOTO_AND_VIDEO"},
    {"Productivity", "PRODUCTIVITY"},
    {"Reference", "REFERENCE"},
    {"Shopping", "SHOPPING"},
    {"Social Networking", "SOCIAL_NETWORKING"},
    {"Sports", "SPORTS"},
    {"Travel", "TRAVEL"},
    {"Utilities", "UTILITIES"},
    {"Weather", "WEATHER"},
};

// Function-local statics: built once, thread-safe on first use.
const QHash<QString, QString> &idByName()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto &[name, id] : kCategories)
            t.insert(QString::fromUtf8(name), QString::fromLatin1(id));
        return t;
    }();
    return table;
}

const QHash<QString, QString> &nameById()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto &[name, id] : kCategories)
            t.insert(QString::fromLatin1(id), QString::fromUtf8(name));
        return t;
    }();
    return table;
}

} // namespace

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
