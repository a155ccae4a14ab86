/*
 * Free functions that build store model objects in memory, with fixed defaults, so a test spells
 * out only the values it checks. The version and localization builders make the parts, and app()
 * puts them under one app. Tests compare against the fixed values, such as "info-1", "app-1" and
 * "Catalogue Name", so changing one here breaks expectations there.
 */
#pragma once

#include "app_store_app.h"

#include <QDateTime>

namespace fixtures {

using namespace tessaro;

// Leaving the state out gives a version in preparation; passing std::nullopt gives a version
// without a state, which the model treats differently.
inline AppStore::AppStoreVersionPtr version(const QString &id, const QString &versionString,
                                            std::optional<QString> state = QStringLiteral("PREPARE_FOR_SUBMISSION"),
                                            QList<AppStore::AppStoreVersionLocalization> localizations = {})
{
    return std::make_shared<AppStore::AppStoreVersion>(id, versionString, QStringLiteral("IOS"), std::nullopt, state,
                                                       ReleaseType::Manual, std::nullopt, localizations,
                                                       QList<AppStore::Build>{}, std::nullopt);
}

inline AppStore::AppInfoLocalization infoLocalization(const QString &id, const QString &locale,
                                                      const QString &name = QStringLiteral("Name"))
{
    return AppStore::AppInfoLocalization{id,     name,         QStringLiteral("Subtitle ") + locale,
                                         locale, std::nullopt, std::nullopt};
}

inline AppStore::AppStoreVersionLocalization versionLocalization(const QString &id, std::optional<QString> locale)
{
    // Texts not set here keep their defaults, so a test that needs keywords or links must fill
    // them in itself.
    AppStore::AppStoreVersionLocalization localization;
    localization.appStoreVersionLocalizationId = id;
    localization.locale = locale;
    localization.description = QStringLiteral("Description");
    return localization;
}

// The app starts with no version selected, even when versions are given; a test that needs a
// selection makes it with switchVersion() or setSelectedVersion().
inline AppStore::AppPtr app(QList<AppStore::AppStoreVersionPtr> versions = {},
                            QList<AppStore::AppInfoLocalization> infoLocalizations = {},
                            std::optional<QString> currentLocale = std::nullopt,
                            const QString &primaryLanguage = QStringLiteral("en-US"))
{
    auto info = std::make_shared<AppStore::AppInfo>(QStringLiteral("info-1"), infoLocalizations, currentLocale,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return std::make_shared<AppStore::App>(QStringLiteral("app-1"), QStringLiteral("Catalogue Name"),
                                           QStringLiteral("com.example.app"), QStringLiteral("SKU1"), primaryLanguage,
                                           std::nullopt, info, nullptr, versions);
}

} // namespace fixtures
