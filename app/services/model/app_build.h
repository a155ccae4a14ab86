#pragma once

#include "app_store_version.h"

#include <QDateTime>
#include <QDebug>
#include <QString>

#include <optional>

namespace tessaro {

// A flat description of a build, as the builds editor and the release
// settings exchange it. Identified by id alone.
struct AppBuild {
    struct Attributes {
        std::optional<QString> version;
        std::optional<QDateTime> uploadedDate;
        std::optional<QDateTime> expirationDate;
        std::optional<bool> expired;
        std::optional<QString> minOsVersion;
        std::optional<QString> iconAssetToken;
        std::optional<QString> processingState;
        std::optional<QString> buildAudienceType;

        bool operator==(const Attributes &) const = default;
    };

    QString id; // the App Store Connect build id
    bool isPrimary = false;
    Attributes attributes;

    static AppBuild from(const AppStore::Build &build);
    static AppBuild sample(const QString &id);

    bool operator==(const AppBuild &other) const { return id == other.id; }
};

// Change descriptions name a build by its number and id.
inline QDebug operator<<(QDebug debug, const AppBuild &build)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << build.attributes.version.value_or(QStringLiteral("?")) << " (" << build.id << ")";
    return debug;
}

} // namespace tessaro
