#pragma once

#include "app_store_app.h"

#include <QCoroTask>

#include <exception>
#include <memory>

namespace tessaro {

class ApplicationService;

// The complete model of one app, for the App Information screen.
class AppInformationRepository {
public:
    virtual ~AppInformationRepository() = default;
    virtual QCoro::Task<AppStore::AppPtr> loadAppInformation(AppStore::AppPtr app) = 0;
    virtual QCoro::Task<AppStore::AppPtr> loadAppInformation(QString appId) = 0;
    virtual QCoro::Task<AppStore::AppPtr> refreshAppInformation(QString appId) = 0;
};

// Populates the app's details (versions, builds, localizations, review
// submission, age rating) through the application service. Failures reach
// the caller exactly as the service raised them.
class AppStoreConnectAppInformationRepository : public AppInformationRepository {
public:
    explicit AppStoreConnectAppInformationRepository(std::shared_ptr<ApplicationService> appService);

    QCoro::Task<AppStore::AppPtr> loadAppInformation(AppStore::AppPtr app) override;
    QCoro::Task<AppStore::AppPtr> loadAppInformation(QString appId) override;
    virtual QCoro::Task<AppStore::AppPtr> loadCompleteAppInformation(QString appId);
    QCoro::Task<AppStore::AppPtr> refreshAppInformation(QString appId) override;

private:
    std::shared_ptr<ApplicationService> m_appService;
};

// The error vocabulary of app information repositories.
class AppInformationError : public std::exception {
public:
    enum class Case { repositoryError, appNotFound, invalidData, networkError };

    static AppInformationError repositoryError(std::exception_ptr underlying);
    static AppInformationError appNotFound(const QString &appId);
    static AppInformationError invalidData(const QString &text);
    static AppInformationError networkError(std::exception_ptr underlying);

    Case errorCase() const { return m_case; }
    QString errorDescription() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    AppInformationError(Case errorCase, QString description);

    Case m_case;
    QString m_description;
    QByteArray m_what;
};

} // namespace tessaro
