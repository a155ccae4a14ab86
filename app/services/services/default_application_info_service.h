#pragma once

#include "application_info_service.h"

#include <memory>

namespace tessaro {

class AppStoreConnectAPI;
class AscRequestProvider;

// The live information writes. Each logs a "🌐" line and one "📝" line per
// value before its request, "✅" after success, and "❌ …: <error>" on failure,
// after which the same error is rethrown. Input that cannot be sent as meant
// (an unknown category, a text that is no URL) is refused with
// InvalidInputError before any request.
class DefaultApplicationInfoService final : public ApplicationInfoService {
public:
    DefaultApplicationInfoService(std::shared_ptr<AppStoreConnectAPI> api, std::shared_ptr<AscRequestProvider> provider,
                                  std::shared_ptr<AppAgeRatingService> appAgeRatingService);

    QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) override;
    QCoro::Task<void> updateAppPrivacy(QString localizationId, std::optional<QString> privacyPolicyURL,
                                       std::optional<QString> privacyChoicesURL) override;
    QCoro::Task<void> updateContentRights(QString appId, ContentRightsDeclaration contentRightsDeclaration) override;
    QCoro::Task<std::optional<ContentRightsDeclaration>> fetchContentRights(QString appId) override;
    QCoro::Task<void> updateBasicAppInformation(QString localizationId, QString name,
                                                std::optional<QString> subtitle) override;
    QCoro::Task<void> updateLocalization(QString appInfoLocalizationId, QString localizationId,
                                         std::optional<QString> description, std::optional<QString> promotionalText,
                                         std::optional<QString> keywords, std::optional<QString> marketingURL,
                                         std::optional<QString> supportURL,
                                         std::optional<QString> privacyPolicyURL) override;
    QCoro::Task<void> updateVersion(QString versionId, std::optional<QString> copyright,
                                    std::optional<QString> releaseType) override;
    QCoro::Task<void> updateAppInformation(QString appInfoId, std::optional<QString> primaryCategory,
                                           std::optional<QString> secondaryCategory) override;
    QCoro::Task<std::optional<AppInfoCategoryIds>> fetchAppInfoCategories(QString appId, QString appInfoId) override;

    QCoro::Task<void> updateAgeRatingDeclaration(QString id, ApiResource declaration) override;
    QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) override;

private:
    std::shared_ptr<AppStoreConnectAPI> m_api;
    std::shared_ptr<AscRequestProvider> m_provider;
    std::shared_ptr<AppAgeRatingService> m_appAgeRatingService;
};

} // namespace tessaro
