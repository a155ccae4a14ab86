/*
 * Shows the screenshots of the app selected in the application state, as one of four pages:
 * loading, failed, empty or the editor. Showing the screen, selecting another app, changing its
 * version or language and pressing the retry button all lead to loadAppScreenshots, which takes
 * the entity from the store and sets the loading flag, the error and the entity. The page is
 * derived from those three by state(), so code that changes them has to call showState()
 * afterwards.
 */
#include "app_screenshots_standalone_view.h"

#include "app_screenshots.h"
#include "app_screenshots_store.h"
#include "app_screenshots_view.h"
#include "app_store_connect_app_screenshots_repository.h"

#include "app_language_aware.h"

#include "application_state.h"
#include "form_layout.h"
#include "kit_style.h"
#include "modern_loading_view.h"
#include "statistics_log.h"
#include "symbols.h"
#include "theme.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Lays out an icon, a heading and a detail line under a leading stretch. The closing stretch is
// left to the caller, so that the error page can put its button beneath the detail first. The
// detail label starts empty and is handed back through `detail`.
QWidget *centredColumn(QWidget *parent, const QString &symbol, const QColor &symbolColor, const QString &title,
                       const QColor &titleColor, QLabel **detail)
{
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addStretch();
    auto *icon = new QLabel(view);
    icon->setPixmap(Symbols::pixmap(symbol, QSize(48, 48), symbolColor, view->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *heading = kit::makeLabel(title, TextStyle::Headline, titleColor, view, QFont::DemiBold);
    heading->setAlignment(Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading);
    *detail = kit::makeLabel(QString(), TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), view);
    (*detail)->setAlignment(Qt::AlignCenter);
    (*detail)->setObjectName(QStringLiteral("detail"));
    column->addWidget(*detail);
    return view;
}

} // namespace

AppScreenshotsStandaloneView::AppScreenshotsStandaloneView(EnvironmentValues environment, AnalyticsClient *analytics,
                                                           RepositoryFactory repositories,
                                                           std::shared_ptr<AppScreenshotsStore> store, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_analytics(analytics)
    , m_repositories(std::move(repositories))
    , m_store(store ? std::move(store) : std::make_shared<AppScreenshotsStore>())
{
    setObjectName(QStringLiteral("appScreenshotsScreen"));
    // An empty factory falls back to the App Store Connect repositories, both built on the same
    // provider.
    if (!m_repositories) {
        m_repositories = [](std::shared_ptr<AscRequestProvider> provider) {
            return Repositories{std::make_shared<AppStoreConnectAppScreenshotsRepository>(provider),
                                std::make_shared<AppStoreConnectAppStoreVersionsRepository>(provider)};
        };
    }
    m_stack = new QStackedLayout(this);

    m_loadingView = new QWidget(this);
    auto *loading = new QVBoxLayout(m_loadingView);
    loading->setSpacing(16);
    loading->addStretch();
    loading->addWidget(new kit::Spinner(24, theme::color(ColorRole::SecondaryText), m_loadingView), 0, Qt::AlignCenter);
    auto *loadingText = kit::makeLabel(tr("Loading your screenshots..."), TextStyle::Headline,
                                       theme::color(ColorRole::SecondaryText), m_loadingView);
    loadingText->setAlignment(Qt::AlignCenter);
    loading->addWidget(loadingText);
    loading->addStretch();
    m_stack->addWidget(m_loadingView);

    QLabel *errorDetail = nullptr;
    // errorDetail is not kept: showState finds the label by its object name "detail" when it has
    // an error to show.
    m_errorView =
        centredColumn(this, QStringLiteral("exclamationmark.triangle"), theme::color(ColorRole::Orange),
                      tr("Couldn't Load Your Screenshots"), theme::color(ColorRole::PrimaryText), &errorDetail);
    auto *retry = new QPushButton(tr("Try Again"), m_errorView);
    retry->setDefault(true);
    connect(retry, &QPushButton::clicked, this, &AppScreenshotsStandaloneView::loadAppScreenshots);
    // The cast holds because centredColumn gives its widget a QVBoxLayout. The stretch after the
    // button balances the one at the top and keeps the column centred.
    static_cast<QVBoxLayout *>(m_errorView->layout())->addWidget(retry, 0, Qt::AlignCenter);
    static_cast<QVBoxLayout *>(m_errorView->layout())->addStretch();
    m_stack->addWidget(m_errorView);

    QLabel *emptyDetail = nullptr;
    m_emptyView = centredColumn(this, QStringLiteral("photo.badge.plus"), theme::color(ColorRole::SecondaryText),
                                tr("Select an App"), theme::color(ColorRole::SecondaryText), &emptyDetail);
    m_emptyView->setObjectName(QStringLiteral("appScreenshotEmpty"));
    emptyDetail->setText(tr("Choose an app from the sidebar to upload and manage screenshots"));
    kit::setTextColor(emptyDetail, theme::color(ColorRole::TertiaryText));
    static_cast<QVBoxLayout *>(m_emptyView->layout())->addStretch();
    m_stack->addWidget(m_emptyView);

    if (m_environment.applicationState) {
        const auto app = m_environment.applicationState->selectedApp();
        // The selection is only noted here, not loaded. The first load comes with showEvent, and
        // followSelection compares later selections with this id.
        m_selectedAppId = app ? std::optional<QString>(app->id()) : std::nullopt;
        connect(m_environment.applicationState.get(), &ApplicationState::selectedAppChanged, this,
                &AppScreenshotsStandaloneView::followSelection);
    }
    showState();
}

AppScreenshotsStandaloneView::~AppScreenshotsStandaloneView() = default;

AppScreenshotsStandaloneView::State AppScreenshotsStandaloneView::state() const
{
    // The order matters: while another app loads, m_appScreenshots can still hold the previous
    // entity, so loading is tested before the rest. An error likewise wins over an entity.
    if (m_isLoading)
        return State::loading;
    if (m_error)
        return State::failed;
    return m_appScreenshots ? State::content : State::empty;
}

void AppScreenshotsStandaloneView::followSelection()
{
    // applicationState needs no null check here, as the signal is connected only when there is
    // one.
    const auto app = m_environment.applicationState->selectedApp();
    const std::optional<QString> id = app ? std::optional<QString>(app->id()) : std::nullopt;
    const std::optional<QString> previous = m_selectedAppId;
    m_selectedAppId = id;
    // Selecting the same app again (or still none) changes nothing.
    if (id == previous)
        return;
    // When the selection was cleared, this takes the branch without an app and ends on the empty
    // page.
    loadAppScreenshots();
}

void AppScreenshotsStandaloneView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // loads nothing. A show by the application, such as coming back to this screen, loads again.
    if (!event->spontaneous())
        loadAppScreenshots();
}

void AppScreenshotsStandaloneView::loadAppScreenshots()
{
    const auto app = m_environment.applicationState ? m_environment.applicationState->selectedApp() : nullptr;
    // Dropped before anything else, so that an app left behind no longer triggers loads and
    // repeated loads do not pile up connections. Without this, after three loads of one app a
    // single version change would load three times.
    disconnect(m_versionConnection);
    // Called before the check below so that having no app also ends the watch on the previous one.
    watchShownLanguage(app);
    if (!app || !m_environment.apiProvider) {
        m_appScreenshots.reset();
        m_error.reset();
        m_isLoading = false;
        showState();
        return;
    }
    // Another version of the same app is another set of screenshots: start over.
    m_versionConnection = connect(app.get(), &AppStore::App::selectedVersionChanged, this,
                                  &AppScreenshotsStandaloneView::loadAppScreenshots);
    m_isLoading = true;
    m_error.reset();
    // This first call shows the loading page and takes the old editor out before m_appScreenshots
    // is replaced below.
    showState();
    qCDebug(lcStatistics).noquote() << QStringLiteral("📸 Loading screenshots for app: %1").arg(app->bundleId());
    bool made = false;
    // `made` tells a new entity from one the store kept, as only the lambda sets it. The lambda
    // captures by reference, so it has to run before entityFor returns.
    m_appScreenshots = m_store->entityFor(app, m_environment.apiProvider, [&] {
        made = true;
        const Repositories repositories = m_repositories(m_environment.apiProvider);
        return AppScreenshots::create(app, repositories.screenshots, repositories.versions);
    });
    // One kept from before shows what the server holds now, beside what it kept.
    if (!made)
        m_appScreenshots->loadScreenshots();
    m_isLoading = false;
    m_error.reset();
    showState();
}

void AppScreenshotsStandaloneView::watchShownLanguage(const AppStore::AppPtr &app)
{
    // The same app keeps its watch. This also matters when the watch itself started the load
    // through followShownLanguage: the object whose connection is being served must not be deleted
    // under it.
    if (m_languageWatch && m_languageApp.lock() == app)
        return;
    // Deleting the context object ends the connections made with it, so the previous app's
    // languages are no longer followed.
    delete m_languageWatch;
    m_languageApp = app;
    if (!app)
        return;
    m_languageWatch = new QObject(this);
    followShownAppInfo(
        app, m_languageWatch,
        [this](AppStore::AppInfo &info) -> QList<QMetaObject::Connection> {
            // m_languageWatch is the context rather than this view, which ties the connection to
            // the watched app and not to the life of the screen.
            return {connect(&info, &AppStore::AppInfo::currentLocaleChanged, m_languageWatch,
                            [this] { followShownLanguage(); })};
        },
        [this] { followShownLanguage(); });
}

// Another language shown is another set of screenshots. The one left stays in the store
// with whatever it still has running, and is shown again when its language is.
void AppScreenshotsStandaloneView::followShownLanguage()
{
    // Nothing is loaded while the entity on show already belongs to this app and its store locale.
    // With an entity for "de-DE", a signal that leaves the locale at "de-DE" stops here, while a
    // change to "fr-FR" goes on.
    const auto app = m_languageApp.lock();
    if (!app || (m_appScreenshots && m_appScreenshots->app() == app &&
                 m_appScreenshots->locale() == AppScreenshots::storeLocaleOf(app)))
        return;
    // A hidden screen loads when it is shown again.
    if (isVisible())
        loadAppScreenshots();
}

void AppScreenshotsStandaloneView::showState()
{
    // The editor page is built anew each time, while the other three pages are made once and
    // reused. It is hidden at once because it stays a child of this view until deleted, and
    // deleted later because this call may come from a signal handled inside it.
    if (m_content) {
        m_stack->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    switch (state()) {
    case State::loading: m_stack->setCurrentWidget(m_loadingView); return;
    case State::failed:
        // state() gives `failed` only when m_error is set, so it can be dereferenced here.
        if (auto *detail = m_errorView->findChild<QLabel *>(QStringLiteral("detail")))
            detail->setText(*m_error);
        m_stack->setCurrentWidget(m_errorView);
        return;
    case State::empty: m_stack->setCurrentWidget(m_emptyView); return;
    case State::content: break;
    }
    const auto app = m_appScreenshots->app();
    // Read once for the editor built here; a change of version loads again and so builds another.
    // Without an app the editor is read-only.
    const bool canEdit = app && app->isCurrentVersionEditable();
    auto *editor = new AppScreenshotsView(m_appScreenshots, canEdit, m_analytics);
    m_editor = editor;
    m_content = new kit::FormLayout(tr("App Screenshots"), tr("Show your app in action"), QStringLiteral("camera.fill"),
                                    editor, this);
    m_stack->addWidget(m_content);
    m_stack->setCurrentWidget(m_content);
}

} // namespace tessaro
