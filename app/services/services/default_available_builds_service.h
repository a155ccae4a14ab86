#pragma once

#include "available_builds_service.h"

#include <memory>

namespace tessaro {

class AscRequestProvider;

class DefaultAvailableBuildsService final : public AvailableBuildsService {
public:
    explicit DefaultAvailableBuildsService(std::shared_ptr<AscRequestProvider> provider)
        : m_provider(std::move(provider))
    {
    }

    // PATCH /v1/appStoreVersions/{id} attaching the build. App Store Connect
    // cannot detach a build, so an absent build id is refused unsent.
    QCoro::Task<ApiDocument> updateBuild(QString appStoreVersionId, std::optional<QString> buildId) override;
    // GET /v1/builds of the app, version string and platform that can be
    // attached: not expired, processed, App Store-eligible; newest first.
    QCoro::Task<ApiListDocument> fetchBuilds(QString appId, QString version, QString platform) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

} // namespace tessaro
