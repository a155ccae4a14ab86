#include "age_rating_service.h"

#include "api_transport.h"
#include "app_age_rating_service.h"
#include "asc_requests.h"
#include "privacy_compliance_error.h"

namespace tessaro::compliance {

DefaultAppAgeRatingService::DefaultAppAgeRatingService(std::shared_ptr<tessaro::AppAgeRatingService> service,
                                                       std::shared_ptr<AscRequestProvider> provider)
    : m_service(std::move(service))
    , m_provider(std::move(provider))
{
}

QCoro::Task<void> DefaultAppAgeRatingService::updateAgeRatingDeclaration(QString id, AgeRatingDeclaration declaration,
                                                                         std::optional<QList<QString>> attributes)
{
    if (id.isEmpty() || id.startsWith(QStringLiteral("empty-")))
        throw PrivacyComplianceError(PrivacyComplianceError::Case::AgeRatingDeclarationNotFound);
    const std::shared_ptr<tessaro::AppAgeRatingService> service = m_service;
    ApiResource resource = declaration.toResource(attributes);
    resource.id = id;
    if (!resource.attributes)
        resource.attributes = QJsonObject();
    QCoro::Task<void> update = service->updateAgeRatingDeclaration(id, resource);
    co_await std::move(update);
}

QCoro::Task<std::optional<QString>> DefaultAppAgeRatingService::fetchAgeRatingDeclaration(QString appInfoId)
{
    const std::shared_ptr<tessaro::AppAgeRatingService> service = m_service;
    QCoro::Task<std::optional<QString>> fetch = service->fetchAgeRatingDeclaration(appInfoId);
    co_return co_await std::move(fetch);
}

QCoro::Task<QString> DefaultAppAgeRatingService::fetchAgeRatingDeclarationId(QString appInfoId)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    if (!provider)
        throw PrivacyComplianceError(PrivacyComplianceError::Case::AgeRatingDeclarationNotFound);
    const asc::GetAppInfoWithAgeRating request{appInfoId};
    QCoro::Task<ApiDocument> fetch = sendForResource(provider, request.toWire());
    const ApiDocument reply = co_await std::move(fetch);
    std::optional<QString> id = reply.data.relatedId(QStringLiteral("ageRatingDeclaration"));
    if (!id) {
        const QList<ApiResource> included = resourcesOfType(reply.included, QStringLiteral("ageRatingDeclarations"));
        if (!included.isEmpty())
            id = included.first().id;
    }
    if (!id || id->isEmpty())
        throw PrivacyComplianceError(PrivacyComplianceError::Case::AgeRatingDeclarationNotFound);
    co_return *id;
}

} // namespace tessaro::compliance
