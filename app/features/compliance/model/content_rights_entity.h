#pragma once

#include "application_info_service.h"
#include "content_rights_declaration.h"
#include "privacy_compliance_repository.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_save.h"

#include <memory>

namespace tessaro {
class AppDetails;
}

namespace tessaro::compliance {

// The content rights declaration of one app on its own, saved through the
// information service.
class ContentRightsEntity : public vantro::TrackableEntity, public kit::ConfirmsUnansweredSave {
    Q_OBJECT
public:
    ContentRightsEntity(QString appId, std::shared_ptr<ApplicationInfoService> appService,
                        ContentRightsDeclaration contentRights, QObject *parent = nullptr);

    QString entityId() const override { return m_appId + QStringLiteral("-content-rights"); }
    QString entityName() const override { return privacyCompliancePartName(PrivacyCompliancePart::contentRights); }
    QString appId() const { return m_appId; }
    bool hasUnsavedChanges() const override { return contentRights.hasChanged(); }
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override { return contentRights.validationResult(); }
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override { contentRights.discardChanges(); }
    QCoro::Task<Confirmation> confirmUnansweredSave() override;

    void load(const AppDetails &details);

    vantro::Tracked<ContentRightsDeclaration> contentRights;

private:
    // The answer last sent, kept until its reply arrives.
    std::optional<ContentRightsDeclaration> m_unanswered;
    const QString m_appId;
    std::shared_ptr<ApplicationInfoService> m_appService;
};

// An information service for showing the entity without a connection: it
// prints content rights writes and answers everything else with nothing.
class MockContentRightsApplicationService final : public ApplicationInfoService {
public:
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

// Thrown by the sample service for what it does not offer.
class MockServiceError : public std::exception {
public:
    const char *what() const noexcept override { return "Mock implementation not needed for content rights preview"; }
};

} // namespace tessaro::compliance
