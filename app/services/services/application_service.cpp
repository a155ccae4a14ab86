/*
 * Setters store first and signal afterwards, so a slot that reads the getter sees the new value;
 * the default review refresh awaits a full population of the app.
 */
#include "application_service.h"

namespace tessaro {

void ApplicationService::setApps(const QList<AppStore::AppPtr> &apps)
{
    m_apps = apps;
    emit appsChanged();
}

void ApplicationService::setIsLoading(bool loading)
{
    m_isLoading = loading;
    emit isLoadingChanged();
}

QCoro::Task<void> ApplicationService::refreshReviewStates(QString appId)
{
    QCoro::Task<AppStore::AppPtr> populate = populateAppDetails(std::move(appId));
    co_await std::move(populate);
}

} // namespace tessaro
