/*
 * Builds a typed request for each build operation and returns the transport's task directly, with
 * no logging or error conversion of its own.
 */
#include "default_available_builds_service.h"

#include "api_transport.h"
#include "asc_requests.h"

namespace tessaro {

QCoro::Task<ApiDocument> DefaultAvailableBuildsService::updateBuild(QString appStoreVersionId,
                                                                    std::optional<QString> buildId)
{
    // This is no coroutine: toWire() runs during the call, so an exception from it surfaces there,
    // before any task exists.
    return sendForResource(m_provider, asc::UpdateAppStoreVersionBuild{appStoreVersionId, buildId}.toWire());
}

QCoro::Task<ApiListDocument> DefaultAvailableBuildsService::fetchBuilds(QString appId, QString version,
                                                                        QString platform)
{
    return sendForList(m_provider, asc::ListBuildsOfAppVersion{appId, version, platform}.toWire());
}

} // namespace tessaro
