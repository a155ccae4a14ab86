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

class AscRequestProvider;

// The screenshots screen: for the selected app's current version it builds a screenshot
// entity over the App Store Connect repositories and shows the editor, or the empty view
// without an app or a connection. It rebuilds for another app or another version.
class AppScreenshotsStandaloneView final : public QWidget {
    Q_OBJECT
public:
    struct Repositories {
        std::shared_ptr<AppScreenshotsRepository> screenshots;
        std::shared_ptr<AppStoreVersionsRepository> versions;
    };
    // Builds the repositories over a request provider; the live ones by default.
    using RepositoryFactory = std::function<Repositories(std::shared_ptr<AscRequestProvider>)>;

    explicit AppScreenshotsStandaloneView(EnvironmentValues environment, AnalyticsClient *analytics = nullptr,
                                          RepositoryFactory repositories = nullptr, QWidget *parent = nullptr);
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

    EnvironmentValues m_environment;
    AnalyticsClient *m_analytics;
    RepositoryFactory m_repositories;
    std::shared_ptr<AppScreenshots> m_appScreenshots;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_selectedAppId; // the id of the selected app, none without one
    QMetaObject::Connection m_versionConnection;
    QStackedLayout *m_stack;
    QWidget *m_loadingView;
    QWidget *m_errorView;
    QWidget *m_emptyView;
    QWidget *m_content = nullptr;
    QPointer<AppScreenshotsView> m_editor;
};

} // namespace tessaro
