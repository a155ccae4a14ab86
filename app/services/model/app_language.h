#pragma once

#include <QString>

#include <optional>

namespace tessaro {

// One store language of an app.
struct AppLanguage {
    // Id of the localization resource that stands for the language.
    std::optional<QString> id;
    QString locale;
    bool isPrimary = false;

    bool operator==(const AppLanguage &) const = default;
    // Languages are ordered by locale code in plain text order.
    bool operator<(const AppLanguage &other) const { return locale < other.locale; }
};

// The store texts of one language, as the language editor sends them when it
// adds a language.
struct LocalizationContent {
    QString appStoreVersionId;
    std::optional<QString> description;
    std::optional<QString> promotionalText;
    std::optional<QString> keywords;
    std::optional<QString> whatsNew;
    std::optional<QString> marketingURL;
    std::optional<QString> supportURL;
    QString appInfoId;
    QString name;
    std::optional<QString> subtitle;
    std::optional<QString> privacyPolicyURL;
    std::optional<QString> privacyChoicesURL;
    // The language the texts were copied from; not sent.
    QString sourceLocale;
};

} // namespace tessaro
