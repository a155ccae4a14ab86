#pragma once

#include "app_store_app.h"
#include "environment_values.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tessaro {

namespace kit {
class ModernDetailView;
}

// A read-only page about the selected app that loads what it shows from App
// Store Connect: it follows the selected app and version, shows progress
// while it loads, and an error with Retry where the load failed. Only the
// newest load may fill the page.
class AppOverviewScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { noApp, loading, failed, loaded };

    State state() const { return m_state; }
    QString errorText() const { return m_errorText; }
    // Loads again for the selected app.
    void reload();

signals:
    // The page shows a new state (for tests and previews).
    void stateChanged();

protected:
    AppOverviewScreen(EnvironmentValues environment, const QString &title, const QString &subtitle, const QString &icon,
                      QWidget *parent);

    // Stores fetched data in the page; called only for the newest load.
    using Commit = std::function<void()>;
    // Fetches the page's data for `app`; throws on failure. Runs on the main
    // thread and keeps what it fetched to itself: it returns how to store it,
    // and a reply that is no longer the newest load's is dropped unstored
    // (after a quick app switch the older app's reply can come last).
    virtual QCoro::Task<Commit> fetch(std::shared_ptr<AscRequestProvider> provider, AppStore::AppPtr app) = 0;
    // Fills `body` from the fetched data and the app.
    virtual void render(QVBoxLayout *body, const AppStore::AppPtr &app) = 0;
    // The page without a selected app or connection.
    virtual QString noAppText() const = 0;

    const EnvironmentValues &environment() const { return m_environment; }
    AppStore::AppPtr selectedApp() const;
    // Rebuilds the body from the fetched data (after a version switch, say).
    void rerender();

private:
    QCoro::Task<void> run(quint64 generation);
    void showState(State state);
    void clearBody();
    void followApp();

    EnvironmentValues m_environment;
    kit::ModernDetailView *m_page = nullptr;
    QVBoxLayout *m_body = nullptr;
    State m_state = State::noApp;
    QString m_errorText;
    quint64 m_generation = 0;
    QPointer<QObject> m_followedApp;
};

// A small filled capsule with a white caption ("Current", "External").
QWidget *makeCapsuleLabel(const QString &text, const QColor &fill, QWidget *parent = nullptr);

} // namespace tessaro
