#include "app_build.h"

namespace tessaro {

AppBuild AppBuild::from(const AppStore::Build &build)
{
    return AppBuild{build.id,
                    build.isPrimary,
                    {build.version, build.uploadedDate, build.expirationDate, build.expired, build.minOsVersion,
                     build.iconAssetToken, build.processingState, build.buildAudienceType}};
}

AppBuild AppBuild::sample(const QString &id)
{
    const QDateTime now = QDateTime::currentDateTime();
    AppBuild build;
    build.id = id;
    build.isPrimary = false;
    build.attributes = Attributes{QStringLiteral("1.0.1"),      now,
                                  now.addSecs(2592000),         false,
                                  QStringLiteral("14.0"),       QStringLiteral("icon-token"),
                                  QStringLiteral("PROCESSING"), QStringLiteral("PUBLIC")};
    return build;
}

} // namespace tessaro
