#pragma once

#include "app_store_app.h"
#include "app_store_error_view.h"
#include "app_store_section.h"
#include "app_store_section_container.h"
#include "application_state.h"
#include "environment_values.h"
#include "generic_module_view.h"
#include "service_errors.h"
#include "submission_event_publisher.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace tessaro {

class AppLanguages;
namespace kit {
struct SaveOutcome;
class TrackerSaver;
class UnsavedChangesGuard;
} // namespace kit
class SettingsStore;
class SubmissionManager;

// The App Information screen: loads the selected app's details, builds the
// store sections (app_information_sections.h), registers their entities with
// its submission manager's tracker and shows them in the module frame, which
// offers the save prompt and "Submit for Review" while the current version can
// be edited.
//
// It reloads when another app is selected or the selected app switches
// between two versions, and shows the review submission the selected version
// holds, reading the review states back after each submission event. Only the newest load counts: one that is
// overtaken by a later one registers nothing and shows nothing.
class AppStoreInformationView final : public QWidget {
    Q_OBJECT
public:
    enum class ViewState { idle, loading, loaded, error };
    Q_ENUM(ViewState)

    // `settings` is the per-user defaults store; null uses the application's.
    explicit AppStoreInformationView(EnvironmentValues environment, std::shared_ptr<SettingsStore> settings = {},
                                     QWidget *parent = nullptr);
    ~AppStoreInformationView() override;

    ViewState viewState() const { return m_viewState; }
    const std::optional<AppStoreError> &error() const { return m_error; }
    AppStore::AppPtr loadedApp() const { return m_loadedApp; }
    QList<AppStoreSectionPtr> sections() const { return m_sections; }
    SubmissionManager *submissionManager() const { return m_manager.get(); }
    // The languages of the shown app and version, behind the language switcher.
    std::shared_ptr<AppLanguages> appLanguages() const { return m_appLanguages; }
    // The parts of the current state; null when not shown.
    GenericModuleView *moduleFrame() const { return m_frame; }
    AppStoreSectionContainer *sectionContainer() const { return m_container; }
    AppStoreErrorView *errorView() const { return m_errorView; }
    QWidget *loadingView() const { return m_loadingView; }
    // Whether the current app's current version may be edited.
    bool isEditable() const;

    // Loads the selected app again; nothing without a selection.
    void retry();
    // Runs the saves of the screen's editors; lives as long as the screen, so
    // a rebuild of the frame during a save does not lose its outcome.
    kit::TrackerSaver *saver() const { return m_saver; }
    // Asks before the unsaved edits of the screen are left behind.
    kit::UnsavedChangesGuard *leaveGuard() const { return m_leaveGuard; }

signals:
    void viewStateChanged(tessaro::AppStoreInformationView::ViewState state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> load(QPointer<AppStoreInformationView> self, AppStore::AppPtr app, quint64 generation);
    void startLoad(const AppStore::AppPtr &app);
    void setViewState(ViewState state);
    void showError(const AppStoreError &error);
    void showLoaded();
    void rebuildIfNeeded();
    // The version shown turned read-only or editable again: the sections
    // follow on the same page, and the frame with its readiness element
    // stays. False when only a new frame can show the new state.
    bool updateInPlace();
    // The notice and the sections for the version's editability, in the page's content.
    void fillContent(bool editable);
    // Where the user is on the page, as its sections are built anew: the
    // section at the view's top and how far into it the view begins.
    using PagePlace = ApplicationState::PagePlace;
    std::optional<PagePlace> pagePlace() const;
    void restorePagePlace(const std::optional<PagePlace> &place);
    // Where the user leaves the page shown, kept by the application's state
    // for when this version's page is built again; what was kept, taken up.
    void keepPagePlace(const QString &key);
    void takeUpKeptPagePlace();
    // The page of the app and version loaded.
    QString pagePlaceKey() const;
    AppStore::AppPtr selectedApp() const;
    AppStore::AppPtr currentApp() const;
    QString frameKey() const;
    QString sectionsKey() const;
    void observeApp(const AppStore::AppPtr &app);
    void observeVersion(const AppStore::AppStoreVersionPtr &version);
    void selectedAppChanged();
    void selectedVersionChanged();
    // After a submission or a cancellation App Store Connect moves the app's
    // and the versions' states on: the model takes them from there rather
    // than guessing, and every view follows the model.
    void followSubmissionEvent(const SubmissionEvent &event);
    // The one leave question covers the editors and the pending language
    // additions and removals alike.
    void installLeaveGuard();
    void saveBeforeLeaving();
    static QCoro::Task<void> readBackReviewStates(std::shared_ptr<ApplicationService> service, QString appId);

    EnvironmentValues m_environment;
    std::shared_ptr<SettingsStore> m_settings;
    std::unique_ptr<SubmissionManager> m_manager;
    kit::TrackerSaver *m_saver = nullptr;
    kit::UnsavedChangesGuard *m_leaveGuard = nullptr;
    ViewState m_viewState = ViewState::idle;
    std::optional<AppStoreError> m_error;
    AppStore::AppPtr m_loadedApp;
    QList<AppStoreSectionPtr> m_sections;
    quint64 m_generation = 0;
    bool m_appeared = false;

    AppStore::AppPtr m_observedApp;
    std::optional<QString> m_observedVersionId;
    QList<QMetaObject::Connection> m_appConnections;
    QList<QMetaObject::Connection> m_versionConnections;
    QString m_shownFrameKey;
    QString m_shownSectionsKey;
    bool m_shownEditable = false;
    std::shared_ptr<AppLanguages> m_appLanguages;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_loadingView = nullptr;
    QPointer<AppStoreErrorView> m_errorView;
    QPointer<GenericModuleView> m_frame;
    QPointer<AppStoreSectionContainer> m_container;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_editingNotice;
    QMetaObject::Connection m_placeWatch;
};

} // namespace tessaro
