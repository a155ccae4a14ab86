#include "app_build.h"

namespace tessaro {

AppBuild AppBuild::from(const AppStore::Build &build)
{
    return AppBuild{build.id,
                    build.isPrimary,
                    {build.version, build.uploadedDate, build.expirationDate, build.expired, build.minOsVersion,
                     build.iconAssetToken, build.processingState, build.buildAudienceType}};
}

} // namespace tessaro
