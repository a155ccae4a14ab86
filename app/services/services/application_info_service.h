#pragma once

#include "api_resource.h"
#include "app_age_rating_service.h"
#include "content_rights_declaration.h"

#include <QCoroTask>

#include <optional>

namespace tessaro {

// The category ids an app info holds; none where it holds none.
struct AppInfoCategoryIds {
    std::optional<QString> primaryCategory;
    std::optional<QString> secondaryCategory;
};

// Writes of an app's store information. Each may fail with its request's
// error, passed on unchanged.
class ApplicationInfoService : public AppAgeRatingService {
public:
    // The app info's localization of one locale; an empty list when it has none.
    virtual QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) = 0;
    // Absent URLs are left as they are; an empty text clears the URL.
    virtual QCoro::Task<void> updateAppPrivacy(QString localizationId, std::optional<QString> privacyPolicyURL,
                                               std::optional<QString> privacyChoicesURL) = 0;
    virtual QCoro::Task<void> updateContentRights(QString appId, ContentRightsDeclaration contentRightsDeclaration) = 0;
    // The content rights App Store Connect holds for the app; none while it
    // has declared nothing. Throws the request's error, or when this service
    // cannot read at all.
    virtual QCoro::Task<std::optional<ContentRightsDeclaration>> fetchContentRights(QString appId);
    virtual QCoro::Task<void> updateBasicAppInformation(QString localizationId, QString name,
                                                        std::optional<QString> subtitle) = 0;
    virtual QCoro::Task<void> updateLocalization(QString appInfoLocalizationId, QString localizationId,
                                                 std::optional<QString> description,
                                                 std::optional<QString> promotionalText,
                                                 std::optional<QString> keywords, std::optional<QString> marketingURL,
                                                 std::optional<QString> supportURL,
                                                 std::optional<QString> privacyPolicyURL) = 0;
    // `releaseType` is sent only when it is one of the API's three texts.
    virtual QCoro::Task<void> updateVersion(QString versionId, std::optional<QString> copyright,
                                            std::optional<QString> releaseType) = 0;
    // Category ids; an absent category keeps the current one (a write sends
    // only what changed).
    virtual QCoro::Task<void> updateAppInformation(QString appInfoId, std::optional<QString> primaryCategory,
                                                   std::optional<QString> secondaryCategory) = 0;
    // The categories App Store Connect holds for the app info `appInfoId` of
    // the app `appId`; none when the app has no such app info. Throws the
    // request's error, or when this service cannot read at all.
    virtual QCoro::Task<std::optional<AppInfoCategoryIds>> fetchAppInfoCategories(QString appId, QString appInfoId);
};

} // namespace tessaro
