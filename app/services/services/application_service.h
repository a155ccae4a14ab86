#pragma once

#include "app_store_app.h"
#include "application_info_service.h"
#include "available_builds_service.h"
#include "available_language_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

namespace tessaro {

// The one way screens reach App Store Connect data: the catalogue, a busy
// flag, loading and the population of one app, plus every write through the
// interfaces it refines. `apps` and `isLoading` change on the main thread
// only and notify on every assignment.
class ApplicationService : public QObject,
                           public ApplicationInfoService,
                           public AvailableBuildsService,
                           public AvailableLanguageService {
    Q_OBJECT
public:
    explicit ApplicationService(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QList<AppStore::AppPtr> apps() const { return m_apps; }
    void setApps(const QList<AppStore::AppPtr> &apps);
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool loading);

    // Replaces `apps` with the account's catalogue; a failure leaves it as it was.
    virtual QCoro::Task<void> loadApps() = 0;
    // Refreshes the app of `appId` in place and returns that same object.
    virtual QCoro::Task<AppStore::AppPtr> populateAppDetails(QString appId) = 0;
    // Reads the states of the app's versions, its app info and the selected
    // version's review submission back (after a submission or a
    // cancellation changed them at App Store Connect) into the same objects.
    // This one populates the app again; a live service also re-reads every
    // listed version's state.
    virtual QCoro::Task<void> refreshReviewStates(QString appId);

    // One operation serves both the information and the language interface.
    QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) override = 0;

signals:
    void appsChanged();
    void isLoadingChanged();

private:
    QList<AppStore::AppPtr> m_apps;
    bool m_isLoading = false;
};

} // namespace tessaro
