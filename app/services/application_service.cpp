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

} // namespace tessaro
