#pragma once

#include "application_info_service.h"

#include <stdexcept>

namespace tessaro {

// A stand-in information service for looking at a categories editor without
// App Store Connect: category saves are printed, the other writes succeed
// without doing anything, and there is no age rating.
class MockCategoryApplicationService final : public ApplicationInfoService {
public:
    // Thrown for the one read this sample does not answer.
    class Unsupported : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) override;
    QCoro::Task<void> updateAppPrivacy(QString localizationId, std::optional<QString> privacyPolicyURL,
                                       std::optional<QString> privacyChoicesURL) override;
    QCoro::Task<void> updateContentRights(QString appId, ContentRightsDeclaration contentRightsDeclaration) override;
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
    QCoro::Task<void> updateAgeRatingDeclaration(QString id, ApiResource declaration) override;
    QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) override;
};

} // namespace tessaro
