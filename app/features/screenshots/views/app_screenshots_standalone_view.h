#pragma once

#include "app_screenshots_repository.h"
#include "app_screenshots_view.h"

#include "environment_values.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace tessaro {

class AnalyticsClient;
class AppScreenshots;
class AppScreenshotsStore;

class AscRequestProvider;
namespace AppStore {
class App;
}

// The screenshots screen: for the selected app's current version it shows the editor of
// that version's screenshot entity (kept by the store, built over the App Store Connect
// repositories the first time), or the empty view without an app or a connection. It
// follows another app, another version or another store language shown.
class AppScreenshotsStandaloneView final : public QWidget {
    Q_OBJECT
public:
    struct Repositories {
        std::shared_ptr<AppScreenshotsRepository> screenshots;
        std::shared_ptr<AppStoreVersionsRepository> versions;
    };
    // Builds the repositories over a request provider; the live ones by default.
    using RepositoryFactory = std::function<Repositories(std::shared_ptr<AscRequestProvider>)>;

    // `store` keeps the screenshots of each version beyond this screen; without one, they
    // are kept only as long as it lives.
    explicit AppScreenshotsStandaloneView(EnvironmentValues environment, AnalyticsClient *analytics = nullptr,
                                          RepositoryFactory repositories = nullptr,
                                          std::shared_ptr<AppScreenshotsStore> store = nullptr,
                                          QWidget *parent = nullptr);
    ~AppScreenshotsStandaloneView() override;

    void loadAppScreenshots();

    const std::shared_ptr<AppScreenshots> &appScreenshots() const { return m_appScreenshots; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    // The editor while one is shown.
    AppScreenshotsView *editor() const { return m_editor; }
    enum class State { empty, loading, failed, content };
    State state() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showState();
    void followSelection();
    void watchShownLanguage(const std::shared_ptr<AppStore::App> &app);
    void followShownLanguage();

    EnvironmentValues m_environment;
    AnalyticsClient *m_analytics;
    RepositoryFactory m_repositories;
    std::shared_ptr<AppScreenshotsStore> m_store;
    std::shared_ptr<AppScreenshots> m_appScreenshots;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_selectedAppId; // the id of the selected app, none without one
    QMetaObject::Connection m_versionConnection;
    // Follows the shown language of the app it was made for; replaced with the app.
    QPointer<QObject> m_languageWatch;
    std::weak_ptr<AppStore::App> m_languageApp;
    QStackedLayout *m_stack;
    QWidget *m_loadingView;
    QWidget *m_errorView;
    QWidget *m_emptyView;
    QWidget *m_content = nullptr;
    QPointer<AppScreenshotsView> m_editor;
};

} // namespace tessaro
