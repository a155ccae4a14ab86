#include "app_store_information_view.h"

#include "app_information_repository.h"
#include "app_information_sections.h"
#include "app_languages.h"
#include "app_store_error_view.h"
#include "app_store_section_container.h"
#include "application_service.h"
#include "application_state.h"
#include "business_editing_indicator.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "language_switcher.h"
#include "layout_now.h"
#include "modern_loading_view.h"
#include "pointer_anchor.h"
#include "settings_store.h"
#include "statistics_log.h"
#include "submission_manager.h"
#include "tracked_save.h"
#include "unsaved_changes_guard.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The accessory of the readiness element: the language switcher over the
// app's languages. The entity belongs to one app version: it is kept across
// rebuilds of the frame, so pending language changes survive them, and made
// anew for another version, so a save never lands on a version no longer
// shown.
QWidget *makeSubmissionAccessory(const AppStore::AppPtr &app, const EnvironmentValues &environment,
                                 std::shared_ptr<AppLanguages> &languages,
                                 const std::shared_ptr<vantro::UnifiedChangeTracker> &tracker)
{
    if (!app || !app->appInfo() || !environment.applicationService) {
        languages.reset();
        return nullptr;
    }
    const AppStore::AppStoreVersionPtr version = app->selectedVersion();
    const QString versionId = version ? version->id() : QString();
    if (!languages || languages->appId() != app->id() || languages->appStoreVersionId() != versionId)
        languages = std::make_shared<AppLanguages>(app->makeAppLanguages(environment.applicationService));
    languages->setEditorsTracker(tracker);
    return new LanguageSwitcherButton(languages);
}

} // namespace

AppStoreInformationView::AppStoreInformationView(EnvironmentValues environment, std::shared_ptr<SettingsStore> settings,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_settings(settings ? std::move(settings) : std::make_shared<SettingsStore>())
    , m_manager(std::make_unique<SubmissionManager>())
{
    setObjectName(QStringLiteral("appInformationScreen"));
    m_saver = new kit::TrackerSaver(m_manager->changeTracker(), this);
    // The pending languages are part of everything the screen holds unsaved
    // (what leaving or submitting saves), and go first: the texts of an
    // added language can only be stored once App Store Connect has that
    // language. Both are one save of the editor's, so it shows saving, and
    // offers neither Save nor Discard, until the languages and the texts
    // have been sent and read back.
    m_saver->setLeadingWork([self = QPointer(this)]() -> std::optional<kit::TrackerSaver::Leading> {
        const std::shared_ptr<AppLanguages> languages = self ? self->m_appLanguages : nullptr;
        if (!languages || !languages->hasUnsavedChanges())
            return std::nullopt;
        return AppLanguages::leadingSave(languages);
    });
    installLeaveGuard();
    m_stack = new QStackedLayout(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    m_loadingView = new kit::ModernLoadingView;
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(m_loadingView, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loadingPage);

    if (m_environment.applicationState) {
        connect(m_environment.applicationState.get(), &ApplicationState::selectedAppChanged, this,
                &AppStoreInformationView::selectedAppChanged);
        observeApp(m_environment.applicationState->selectedApp());
    }
    connect(&SubmissionEventPublisher::shared(), &SubmissionEventPublisher::eventSent, this,
            &AppStoreInformationView::followSubmissionEvent);
}

void AppStoreInformationView::installLeaveGuard()
{
    const QPointer<AppStoreInformationView> self(this);
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = m_manager->changeTracker();
    const auto languagesPending = [self]() -> std::shared_ptr<AppLanguages> {
        if (!self || !self->m_appLanguages || !self->m_appLanguages->hasUnsavedChanges())
            return nullptr;
        return self->m_appLanguages;
    };
    kit::UnsavedChangesGuard::Editor parts;
    parts.hasUnsavedChanges = [tracker, languagesPending] {
        return tracker->hasUnsavedChanges() || languagesPending() != nullptr;
    };
    parts.isSaving = [self] { return self && self->m_saver->isSaving(); };
    parts.problems = [tracker, languagesPending] {
        QStringList problems = tracker->isValid() ? QStringList() : tracker->validationErrors();
        if (const std::shared_ptr<AppLanguages> languages = languagesPending()) {
            const vantro::ValidationResult result = languages->validationResult();
            if (!result.isValid())
                problems.append(languages->entityName() + QStringLiteral(": ") + result.message());
        }
        return problems;
    };
    parts.changedNames = [tracker, languagesPending] {
        const std::shared_ptr<AppLanguages> languages = languagesPending();
        if (!languages)
            return kit::changedEntityNames(*tracker);
        if (!tracker->hasUnsavedChanges())
            return languages->entityName();
        return tr("%1 and %2").arg(kit::changedEntityNames(*tracker), languages->entityName());
    };
    parts.save = [self] {
        if (self)
            self->saveBeforeLeaving();
    };
    parts.discard = [self, tracker, languagesPending] {
        const std::shared_ptr<AppLanguages> languages = languagesPending();
        // Refused while a save runs, one that has not reached the tracker yet
        // included; asked of both first, so neither half goes alone.
        if ((self && self->m_saver->isSaving()) || (languages && languages->isSaveRunning()))
            return false;
        if (!tracker->discardAll())
            return false;
        if (languages)
            languages->discardChanges();
        return true;
    };
    m_leaveGuard = new kit::UnsavedChangesGuard(this, std::move(parts));
    connect(m_saver, &kit::TrackerSaver::finished, m_leaveGuard, &kit::UnsavedChangesGuard::saveEnded);
    m_leaveGuard->followSavesOf(tracker, m_saver);
}

void AppStoreInformationView::saveBeforeLeaving()
{
    if (m_saver->isSaving() || m_saver->hasWorkToSave(kit::TrackerSaver::Scope::everything))
        m_saver->save(kit::TrackerSaver::Scope::everything);
    else
        m_leaveGuard->saveEnded(kit::SaveOutcome::saved());
}

AppStoreInformationView::~AppStoreInformationView()
{
    // The page may still scroll as its parts go, when this screen is gone.
    disconnect(m_placeWatch);
    observeApp(nullptr);
}

bool AppStoreInformationView::isEditable() const
{
    const AppStore::AppPtr app = currentApp();
    if (!app || !app->isCurrentVersionEditable())
        return false;
    // A version handed to App Review is read-only from that moment; its own
    // state says so only once it has been read again.
    const AppStore::AppStoreVersionPtr version = app->selectedVersion();
    const std::optional<AppStore::ReviewSubmissionInfo> submission =
        version ? version->reviewSubmission() : std::nullopt;
    return !(submission && submission->isWithAppReview());
}

AppStore::AppPtr AppStoreInformationView::selectedApp() const
{
    return m_environment.applicationState ? m_environment.applicationState->selectedApp() : nullptr;
}

AppStore::AppPtr AppStoreInformationView::currentApp() const
{
    if (AppStore::AppPtr selected = selectedApp())
        return selected;
    return m_loadedApp;
}

void AppStoreInformationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    if (const AppStore::AppPtr app = selectedApp())
        startLoad(app);
}

void AppStoreInformationView::retry()
{
    if (const AppStore::AppPtr app = selectedApp())
        startLoad(app);
}

void AppStoreInformationView::startLoad(const AppStore::AppPtr &app)
{
    load(QPointer(this), app, ++m_generation);
}

QCoro::Task<void> AppStoreInformationView::load(QPointer<AppStoreInformationView> self, AppStore::AppPtr app,
                                                quint64 generation)
{
    self->m_manager->reset();
    self->setViewState(ViewState::loading);
    const EnvironmentValues environment = self->m_environment;
    AppStore::AppPtr loaded;
    try {
        // Sections save through the request provider; without one nothing
        // could be saved, so the screen asks for a connection instead.
        if (!environment.apiProvider)
            throw AppStoreError(AppStoreError::Case::Unauthorized);
        AppStoreConnectAppInformationRepository repository(environment.applicationService);
        loaded = co_await repository.loadCompleteAppInformation(app->id());
    } catch (...) {
        const AppStoreError error = AppStoreError::from(std::current_exception());
        if (self && generation == self->m_generation)
            self->showError(error);
        co_return;
    }
    // A later load has started meanwhile: its result is the one to show and
    // track, so this one registers nothing.
    if (!self || generation != self->m_generation)
        co_return;
    // Which texts of a language are still a copy outlives the run: the
    // editors, and the languages saved through them, keep it in the app's
    // local settings, through the model they are built from.
    if (loaded)
        loaded->keepLanguageCopiesIn(self->m_settings);
    self->m_loadedApp = loaded;
    self->m_sections = createSections(SectionContext{loaded, environment, self->m_settings}, *self->m_manager);
    self->showLoaded();
}

void AppStoreInformationView::setViewState(ViewState state)
{
    if (state != ViewState::error)
        m_error.reset();
    if (state == ViewState::idle || state == ViewState::loading) {
        m_stack->setCurrentIndex(0);
        if (m_frame)
            m_frame->deleteLater();
        if (m_errorView)
            m_errorView->deleteLater();
        m_shownFrameKey.clear();
        m_shownSectionsKey.clear();
    }
    if (state == ViewState::idle) {
        m_loadedApp.reset();
        m_sections.clear();
    }
    m_viewState = state;
    emit viewStateChanged(state);
}

void AppStoreInformationView::showError(const AppStoreError &error)
{
    if (m_frame)
        m_frame->deleteLater();
    if (m_errorView)
        m_errorView->deleteLater();
    m_errorView = new AppStoreErrorView(error, [this] { retry(); });
    m_stack->addWidget(m_errorView);
    m_stack->setCurrentWidget(m_errorView);
    m_error = error;
    m_viewState = ViewState::error;
    emit viewStateChanged(m_viewState);
}

QString AppStoreInformationView::frameKey() const
{
    if (!m_loadedApp)
        return {};
    const AppStore::AppStoreVersionPtr version = m_loadedApp->selectedVersion();
    return m_loadedApp->id() + QLatin1Char('-') + (version ? version->id() : QStringLiteral("none"));
}

QString AppStoreInformationView::sectionsKey() const
{
    const AppStore::AppPtr app = currentApp();
    const AppStore::AppStoreVersionPtr version = app ? app->selectedVersion() : nullptr;
    const auto submission = version ? version->reviewSubmission() : std::nullopt;
    return QStringLiteral("sections-%1-%2-%3")
        .arg(version ? version->id() : QStringLiteral("none"),
             isEditable() ? QStringLiteral("true") : QStringLiteral("false"),
             submission ? submission->id : QStringLiteral("none"));
}

void AppStoreInformationView::showLoaded()
{
    if (m_errorView)
        m_errorView->deleteLater();
    // The same version shown again (read-only after a submission, editable
    // after a withdrawal) stays where the user was on the page.
    std::optional<int> keptScroll;
    if (m_frame && m_frame->page() && m_shownFrameKey == frameKey())
        keptScroll = m_frame->page()->verticalScrollBar()->value();
    if (m_frame)
        m_frame->deleteLater();
    const AppStore::AppPtr app = currentApp();
    const bool editable = isEditable();
    const AppStore::AppStoreVersionPtr version = app ? app->selectedVersion() : nullptr;

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_content = content;
    // The old frame takes its notice and sections with it.
    m_editingNotice = nullptr;
    m_container = nullptr;
    fillContent(editable);

    GenericModuleView::Values values;
    values.businessTitle = tr("App Information");
    values.businessDescription = tr("Manage your app's basic information, categories, and metadata.");
    values.businessIcon = QStringLiteral("info.circle");
    values.changeTracker = m_manager->changeTracker();
    values.appReleaseService = m_environment.appReleaseService;
    values.content = content;
    values.submissionAccessory =
        makeSubmissionAccessory(app, m_environment, m_appLanguages, m_manager->changeTracker());
    values.version = version;
    values.allowSubmission = editable;
    values.appId = app ? app->id() : QString();
    values.saver = m_saver;
    m_frame = new GenericModuleView(std::move(values));
    m_stack->addWidget(m_frame);
    m_stack->setCurrentWidget(m_frame);
    disconnect(m_placeWatch);
    if (!keptScroll)
        takeUpKeptPagePlace();
    if (keptScroll && *keptScroll > 0) {
        // The new page knows its height once laid out.
        QScrollArea *page = m_frame->page();
        page->widget()->adjustSize();
        if (QLayout *layout = m_frame->layout())
            layout->activate();
        page->verticalScrollBar()->setValue(*keptScroll);
        const QPointer<QScrollArea> later(page);
        QTimer::singleShot(0, page, [later, value = *keptScroll] {
            if (later && later->verticalScrollBar()->value() != value)
                later->verticalScrollBar()->setValue(value);
        });
    }
    // Watched only once it stands where it was left: the page's height is not
    // final yet, and the place it was left at would be kept as the nearer one
    // its bar allows now.
    m_placeWatch = connect(m_frame->page()->verticalScrollBar(), &QScrollBar::valueChanged, m_frame,
                           [this, key = pagePlaceKey()] { keepPagePlace(key); });
    m_shownFrameKey = frameKey();
    m_shownSectionsKey = sectionsKey();
    m_shownEditable = editable;
    observeVersion(version);
    m_viewState = ViewState::loaded;
    emit viewStateChanged(m_viewState);
}

void AppStoreInformationView::fillContent(bool editable)
{
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    for (QWidget *old : {m_editingNotice.data(), static_cast<QWidget *>(m_container.data())}) {
        if (!old)
            continue;
        // Gone from sight now; the parts deleted once the event that
        // brought the change has been dealt with.
        old->hide();
        column->removeWidget(old);
        old->deleteLater();
    }
    m_editingNotice = nullptr;
    m_container = nullptr;
    if (editable) {
        m_editingNotice = new kit::BusinessEditingIndicator(tr("App Store Information"),
                                                           tr("Editing available for this app version"));
        column->addWidget(m_editingNotice);
    }
    m_container = new AppStoreSectionContainer(m_sections, editable);
    column->addWidget(m_container);
    // Shown now, not on the layout's next turn: a pass without them would
    // cut the page short, and scroll it back to its top.
    for (QWidget *part : {m_editingNotice.data(), static_cast<QWidget *>(m_container.data())})
        if (part)
            part->show();
    m_content->setEnabled(editable);
}

bool AppStoreInformationView::updateInPlace()
{
    if (!m_frame || !m_content || frameKey() != m_shownFrameKey)
        return false;
    const AppStore::AppPtr app = currentApp();
    const AppStore::AppStoreVersionPtr version = app ? app->selectedVersion() : nullptr;
    const bool editable = isEditable();
    if (!m_frame->setAllowSubmission(editable, version ? version->reviewSubmission() : std::nullopt))
        return false;
    // The page itself stays, and with it where the user was on it. The
    // sections follow editability only: a review submission that comes or
    // goes while the version stays editable leaves the field being typed in,
    // its focus and its keys where they are.
    if (editable != m_shownEditable) {
        const std::optional<PagePlace> place = pagePlace();
        fillContent(editable);
        m_shownEditable = editable;
        restorePagePlace(place);
    }
    m_shownSectionsKey = sectionsKey();
    return true;
}

std::optional<AppStoreInformationView::PagePlace> AppStoreInformationView::pagePlace() const
{
    kit::ModernDetailView *page = m_frame ? m_frame->page() : nullptr;
    if (!page || !m_container || !page->isVisible() || page->verticalScrollBar()->value() == 0)
        return std::nullopt;
    // The first section reaching into the view from its top: the one the
    // user reads down from.
    QWidget *viewport = page->viewport();
    for (const AppStoreSectionPtr &section : m_container->sections()) {
        QWidget *view = m_container->viewOf(section->id());
        if (!view || view->isHidden())
            continue;
        const int top = view->mapTo(viewport, QPoint()).y();
        if (top + view->height() > 0)
            return PagePlace{page->verticalScrollBar()->value(), section->id(), std::max(0, -top)};
    }
    return PagePlace{page->verticalScrollBar()->value(), {}, 0};
}

void AppStoreInformationView::restorePagePlace(const std::optional<PagePlace> &place)
{
    kit::ModernDetailView *page = m_frame ? m_frame->page() : nullptr;
    if (!place || !page || !m_container)
        return;
    // The page turned shorter (read-only after a submission): the room the
    // taller one reached down to is not held at its end, which would leave
    // the view blank above the bars. The page stays where it was as far as
    // its new end allows; should the section that stood at the view's top
    // have gone above it, the view goes back to it.
    kit::layOutNow(m_container);
    page->pointerAnchor()->release();
    QScrollBar *bar = page->verticalScrollBar();
    int target = place->value;
    if (QWidget *view = m_container->viewOf(place->partId); view && !view->isHidden()) {
        const int top = view->mapTo(page->widget(), QPoint()).y();
        if (top + view->height() <= std::min(target, bar->maximum()))
            target = top + std::min(place->into, std::max(0, view->height() - 1));
    }
    bar->setValue(std::min(target, bar->maximum()));
}

QString AppStoreInformationView::pagePlaceKey() const
{
    return QStringLiteral("appInformation/") + frameKey();
}

void AppStoreInformationView::keepPagePlace(const QString &key)
{
    kit::ModernDetailView *page = m_frame ? m_frame->page() : nullptr;
    const std::shared_ptr<ApplicationState> state = m_environment.applicationState;
    // A page on its way out (hidden as the screen or the version goes) is
    // no longer where the user is.
    if (!state || !page || !page->isVisible())
        return;
    state->keepPagePlace(key, pagePlace().value_or(PagePlace{}));
}

void AppStoreInformationView::takeUpKeptPagePlace()
{
    const std::shared_ptr<ApplicationState> state = m_environment.applicationState;
    kit::ModernDetailView *page = m_frame ? m_frame->page() : nullptr;
    if (!state || !page || !m_container)
        return;
    const std::optional<PagePlace> kept = state->pagePlace(pagePlaceKey());
    if (!kept || kept->value <= 0)
        return;
    // Built but not yet shown: the page takes the height it will have
    // before it is scrolled, and is seen first where the user left it.
    page->widget()->adjustSize();
    if (QLayout *layout = m_frame->layout())
        layout->activate();
    restorePagePlace(kept);
}

void AppStoreInformationView::rebuildIfNeeded()
{
    if (m_viewState != ViewState::loaded)
        return;
    if (frameKey() == m_shownFrameKey && sectionsKey() == m_shownSectionsKey)
        return;
    if (updateInPlace())
        return;
    // A new frame is built once the change that asks for it has been dealt with.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self && self->m_viewState == ViewState::loaded &&
            (self->frameKey() != self->m_shownFrameKey || self->sectionsKey() != self->m_shownSectionsKey))
            self->showLoaded();
    });
}

void AppStoreInformationView::observeApp(const AppStore::AppPtr &app)
{
    for (const auto &connection : std::as_const(m_appConnections))
        disconnect(connection);
    m_appConnections.clear();
    m_observedApp = app;
    m_observedVersionId.reset();
    if (!app)
        return;
    if (const auto version = app->selectedVersion())
        m_observedVersionId = version->id();
    m_appConnections.append(connect(app.get(), &AppStore::App::selectedVersionChanged, this,
                                    &AppStoreInformationView::selectedVersionChanged));
}

void AppStoreInformationView::observeVersion(const AppStore::AppStoreVersionPtr &version)
{
    for (const auto &connection : std::as_const(m_versionConnections))
        disconnect(connection);
    m_versionConnections.clear();
    if (!version)
        return;
    // The sections follow the version's editability and its review
    // submission at once: a page that has turned read-only offers no edit
    // for a moment longer.
    m_versionConnections.append(connect(version.get(), &AppStore::AppStoreVersion::reviewSubmissionChanged, this,
                                        &AppStoreInformationView::rebuildIfNeeded));
    m_versionConnections.append(connect(version.get(), &AppStore::AppStoreVersion::appVersionStateChanged, this,
                                        &AppStoreInformationView::rebuildIfNeeded));
}

void AppStoreInformationView::selectedAppChanged()
{
    const AppStore::AppPtr app = selectedApp();
    const AppStore::AppPtr previous = m_observedApp;
    if (!app) {
        observeApp(nullptr);
        // The languages entity belongs to the app no longer selected: its
        // pending changes must not come back when it is selected again.
        m_appLanguages.reset();
        if (previous) {
            ++m_generation; // a load still running is for an app no longer shown
            setViewState(ViewState::idle);
        }
        return;
    }
    const bool sameApp = previous && *previous == *app;
    observeApp(app);
    if (!sameApp)
        startLoad(app);
}

void AppStoreInformationView::selectedVersionChanged()
{
    const AppStore::AppPtr app = m_observedApp;
    const std::optional<QString> previous = m_observedVersionId;
    const auto version = app ? app->selectedVersion() : nullptr;
    const std::optional<QString> current = version ? std::optional(version->id()) : std::nullopt;
    m_observedVersionId = current;
    if (previous && current && *previous != *current && selectedApp())
        startLoad(selectedApp());
}

void AppStoreInformationView::followSubmissionEvent(const SubmissionEvent &event)
{
    // The version holds its review submission: whoever submitted or withdrew
    // it wrote it there, and the page follows the version. Only what App
    // Store Connect moved on besides is read here.
    if (event.kind == SubmissionEvent::Kind::reviewSubmissionStateChanged || !m_environment.applicationService)
        return;
    const AppStore::AppPtr app = selectedApp();
    const AppStore::AppStoreVersionPtr version = app ? app->selectedVersion() : nullptr;
    if (!version || !event.concerns(app->id(), version->id()))
        return;
    readBackReviewStates(m_environment.applicationService, app->id());
}

QCoro::Task<void> AppStoreInformationView::readBackReviewStates(std::shared_ptr<ApplicationService> service,
                                                                QString appId)
{
    try {
        QCoro::Task<void> refresh = service->refreshReviewStates(appId);
        co_await std::move(refresh);
    } catch (...) {
        // The submission itself went through and the screen shows it; only
        // the states read back are missing, as if the service answered late.
        qCWarning(lcStatistics).noquote()
            << QStringLiteral("Could not read the review states back: %1").arg(describeError(std::current_exception()));
    }
}

} // namespace tessaro
