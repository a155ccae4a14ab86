#pragma once

#include "app_age_rating_service.h"

#include <memory>

namespace tessaro {

class AscRequestProvider;

class DefaultAppAgeRatingService final : public AppAgeRatingService {
public:
    explicit DefaultAppAgeRatingService(std::shared_ptr<AscRequestProvider> provider)
        : m_provider(std::move(provider))
    {
    }

    // PATCH /v1/ageRatingDeclarations/{id} with the declaration's answers.
    QCoro::Task<void> updateAgeRatingDeclaration(QString id, ApiResource declaration) override;
    // GET /v1/appInfos/{id} with the declaration included.
    QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

} // namespace tessaro
