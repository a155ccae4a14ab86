#include "app_information_repository.h"

#include "application_service.h"
#include "service_errors.h"
#include "statistics_log.h"

namespace tessaro {

AppStoreConnectAppInformationRepository::AppStoreConnectAppInformationRepository(
    std::shared_ptr<ApplicationService> appService)
    : m_appService(std::move(appService))
{
}

QCoro::Task<AppStore::AppPtr> AppStoreConnectAppInformationRepository::loadAppInformation(AppStore::AppPtr app)
{
    const QString appId = app->id();
    co_return co_await loadCompleteAppInformation(appId);
}

QCoro::Task<AppStore::AppPtr> AppStoreConnectAppInformationRepository::loadAppInformation(QString appId)
{
    co_return co_await loadCompleteAppInformation(appId);
}

QCoro::Task<AppStore::AppPtr> AppStoreConnectAppInformationRepository::refreshAppInformation(QString appId)
{
    co_return co_await loadCompleteAppInformation(appId);
}

QCoro::Task<AppStore::AppPtr> AppStoreConnectAppInformationRepository::loadCompleteAppInformation(QString appId)
{
    qCInfo(lcStatistics).noquote() << QStringLiteral("Loading complete app information for app ID: %1").arg(appId);
    const std::shared_ptr<ApplicationService> service = m_appService;
    AppStore::AppPtr app = co_await service->populateAppDetails(appId);
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("Successfully loaded complete app information for: %1").arg(app ? app->id() : appId);
    co_return app;
}

AppInformationError::AppInformationError(Case errorCase, QString description)
    : m_case(errorCase)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

AppInformationError AppInformationError::repositoryError(std::exception_ptr underlying)
{
    return {Case::repositoryError, QStringLiteral("Repository error: ") + describeError(underlying)};
}

AppInformationError AppInformationError::appNotFound(const QString &appId)
{
    return {Case::appNotFound, QStringLiteral("App not found with ID: ") + appId};
}

AppInformationError AppInformationError::invalidData(const QString &text)
{
    return {Case::invalidData, QStringLiteral("Invalid data: ") + text};
}

AppInformationError AppInformationError::networkError(std::exception_ptr underlying)
{
    return {Case::networkError, QStringLiteral("Network error: ") + describeError(underlying)};
}

} // namespace tessaro
