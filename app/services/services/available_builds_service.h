#pragma once

#include "api_resource.h"

#include <QCoroTask>

#include <optional>

namespace tessaro {

// The build operations. Each fails with its request's error.
class AvailableBuildsService {
public:
    virtual ~AvailableBuildsService() = default;

    // Attaches `buildId` to the version, or detaches its build when absent.
    virtual QCoro::Task<ApiDocument> updateBuild(QString appStoreVersionId, std::optional<QString> buildId) = 0;
    // The app's builds of one version string and platform that can be
    // attached to a store version.
    virtual QCoro::Task<ApiListDocument> fetchBuilds(QString appId, QString version, QString platform) = 0;
};

} // namespace tessaro
