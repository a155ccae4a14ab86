#pragma once

#include "app_store_app.h"

namespace fixtures {

using namespace tessaro;

inline AppStore::AppStoreVersionPtr version(const QString &id, const QString &number,
                                            std::optional<QString> state = QStringLiteral("PREPARE_FOR_SUBMISSION"),
                                            const QString &platform = QStringLiteral("IOS"),
                                            std::optional<QString> iconUrl = std::nullopt)
{
    QList<AppStore::Build> builds;
    if (iconUrl) {
        AppStore::Build build;
        build.id = id + QStringLiteral("-build");
        build.version = QStringLiteral("1");
        build.iconAssetToken = iconUrl;
        builds.append(build);
    }
    return std::make_shared<AppStore::AppStoreVersion>(id, number, platform, std::nullopt, state, std::nullopt,
                                                       std::nullopt, QList<AppStore::AppStoreVersionLocalization>{},
                                                       builds, std::nullopt);
}

inline AppStore::AppPtr app(const QString &id, const QString &name, const QString &bundleId = QString(),
                            QList<AppStore::AppStoreVersionPtr> versions = {})
{
    auto info = std::make_shared<AppStore::AppInfo>(QString(), QList<AppStore::AppInfoLocalization>{}, std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return std::make_shared<AppStore::App>(id, name, bundleId, QString(), QStringLiteral("en-US"), std::nullopt, info,
                                           nullptr, versions);
}

} // namespace fixtures
