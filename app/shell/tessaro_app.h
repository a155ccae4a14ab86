#pragma once

#include "api_key_profile.h"
#include "app_connection_status.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tessaro {

class AppListStatus;
class AppReleaseService;
class ApplicationService;
class ApplicationState;
class AscRequestProvider;
class RequestExecutor;
class UserSettings;

// How the connection is built. The defaults talk to the public service over
// the live executor; tests hand in a loopback base URL or their own services.
struct ConnectionFactories {
    QUrl baseUrl;
    std::function<std::shared_ptr<RequestExecutor>()> makeExecutor;
    std::function<std::shared_ptr<ApplicationService>(std::shared_ptr<AscRequestProvider>)> makeApplicationService;
    std::function<std::shared_ptr<AppReleaseService>(std::shared_ptr<AscRequestProvider>)> makeReleaseService;

    static ConnectionFactories live();
};

// The application's connection state: which stored key profile is used, the
// request provider and the two live services built from it, and the app list
// loaded through them. Re-evaluated on start and whenever the active profile
// changes. The ApplicationState it holds lives for the whole run.
class TessaroApp final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTokenLifetimeSeconds = 1200;

    explicit TessaroApp(UserSettings &userSettings, ConnectionFactories factories = ConnectionFactories::live(),
                        QObject *parent = nullptr);
    ~TessaroApp() override;

    // Picks the profile (the first active one, else the only one), strips its
    // key to the bare base64 body and builds a provider. Never throws.
    static AppConnectionStatus evaluateConnectionStatus(const APIKeyProfileList &profiles,
                                                        const ConnectionFactories &factories);
    AppConnectionStatus evaluateConnectionStatus() const;

    void handleAppear();
    // Does nothing before the first handleAppear(), which evaluates the stored keys.
    void handleActiveProfileChange();
    // Reconnects when the connected profile keeps its id but its key ID,
    // issuer ID or private key was edited: the old provider would go on
    // signing with the credentials the user just replaced.
    void handleProfilesChange();
    // Replaces both services for `status` and starts loading the app list.
    void initializeServices(const AppConnectionStatus &status);
    // Loads the app list again through the current service (the Retry of a failed load).
    void reloadApps();

    const AppConnectionStatus &appStatus() const { return m_appStatus; }
    // Whether the stored profiles have been evaluated at least once.
    bool hasEvaluated() const { return m_evaluated; }
    const std::shared_ptr<ApplicationService> &applicationService() const { return m_applicationService; }
    const std::shared_ptr<AppReleaseService> &appReleaseService() const { return m_appReleaseService; }
    const std::shared_ptr<ApplicationState> &appState() const { return m_appState; }
    AppListStatus *appListStatus() const { return m_listStatus; }
    UserSettings &userSettings() const { return m_userSettings; }
    // Finishes when the load started last has ended (for tests and start-up).
    bool isLoadingApps() const { return m_loadsInFlight > 0; }

signals:
    // The status or the services were replaced.
    void connectionChanged();
    void appsLoadFinished();

private:
    QCoro::Task<void> loadApps(std::shared_ptr<ApplicationService> service, quint64 generation);
    enum class KeyWord { accepted, refused, unjudged };
    void recordKeyAnswer(KeyWord word, const QString &detail);

    // What the current connection was built from.
    struct ConnectionKey {
        QUuid id;
        QString keyID;
        QString issuerID;
        QString privateKey;
        bool operator==(const ConnectionKey &) const = default;
    };
    static std::optional<ConnectionKey> connectionKeyOf(const APIKeyProfileList &profiles);
    void connectWith(const APIKeyProfileList &profiles);

    UserSettings &m_userSettings;
    ConnectionFactories m_factories;
    std::optional<ConnectionKey> m_connectedKey;
    // When the service last refused the connected key on loading the apps.
    std::optional<QDateTime> m_keyRefusedAt;
    AppConnectionStatus m_appStatus = AppConnectionStatus::unauthenticated();
    std::shared_ptr<ApplicationService> m_applicationService;
    std::shared_ptr<AppReleaseService> m_appReleaseService;
    std::shared_ptr<ApplicationState> m_appState;
    AppListStatus *m_listStatus;
    // Bumped by every new connection and every reload; a load whose number is
    // no longer current drops its result.
    quint64 m_generation = 0;
    bool m_evaluated = false;
    int m_loadsInFlight = 0;
};

} // namespace tessaro
