#include "root_window.h"

#include "app_connection_status.h"
#include "app_list_status.h"
#include "application_state.h"
#include "modern_loading_view.h"
#include "quit_key.h"
#include "quit_with_uploads.h"
#include "statistics_log.h"
#include "stored_keys_panel.h"
#include "tessaro_app.h"
#include "tessaro_view.h"
#include "theme.h"
#include "user_settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {
constexpr QSize kMinimumSize(900, 600);
// Where the screen has no room for that (a small or magnified one), the pages
// still lay out at this width; below this height they scroll.
constexpr QSize kCompactMinimum(640, 480);
constexpr QSize kFirstSize(1200, 780);
// The window system says how much its title bar and borders take only some
// time after the window is first shown (until then it reports none): at
// least this much is kept free for them, or a window fitted to the screen
// would put its title bar above the screen's top.
constexpr QSize kFrameAllowance(16, 48);
} // namespace

std::optional<QString> welcomeNotice(const AppConnectionStatus &status, int profileCount)
{
    switch (status.kind()) {
    case AppConnectionStatus::Kind::invalid:
        // Nothing is known against the key: importing it again would not help.
        if (!status.keyJudged())
            return QCoreApplication::translate("RootWindow", "The stored API key could not be checked (%1). The key "
                                                             "is kept as it is; no need to import it again.")
                .arg(status.errorDescription());
        return QCoreApplication::translate("RootWindow",
                                           "The stored API key could not be used (%1). Import the key file "
                                           "again to continue.")
            .arg(status.errorDescription());
    case AppConnectionStatus::Kind::unauthenticated:
        if (profileCount == 1)
            return QCoreApplication::translate("RootWindow", "The stored API key is incomplete. Import the key "
                                                             "file again to continue.");
        if (profileCount > 1)
            return QCoreApplication::translate("RootWindow", "Several API keys are stored, but none is active. "
                                                             "Choose one of them or import a key to continue.");
        return std::nullopt;
    case AppConnectionStatus::Kind::authenticated: return std::nullopt;
    }
    return std::nullopt;
}

RootWindow::RootWindow(TessaroApp &app, WelcomeFactory welcomeFactory, QWidget *parent,
                       DetailScreenFactory screenFactory)
    : QMainWindow(parent)
    , m_app(app)
    , m_welcomeFactory(std::move(welcomeFactory))
    , m_screenFactory(std::move(screenFactory))
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("mainWindow"));
#ifndef Q_OS_MACOS
    // Ctrl+Q quits, as in every desktop application here, from whichever of
    // the application's windows has the keys (a sheet open over this one
    // included): by closing this window, so it asks about unsaved edits and
    // running uploads as the close button does. Spelt out, not the
    // platform's Quit binding, which some platform themes leave empty. Not a
    // shortcut: a sheet open over the window would block one bound here. On
    // macOS the application menu's Quit has the key and closes the window
    // the same way.
    qApp->installEventFilter(this);
#endif
    fitToScreen();
    openInsideScreen();
    setCentralWidget(m_stack);
    connect(&m_app, &TessaroApp::connectionChanged, this, &RootWindow::showContent);
    // Nothing is built before the stored keys have been looked at, so a
    // returning user's window never starts out as the welcome flow.
    if (m_app.hasEvaluated())
        showContent();
}

void RootWindow::fitToScreen()
{
    const QScreen *screen = this->screen();
    if (!screen) {
        setMinimumSize(kMinimumSize);
        return;
    }
    // The title bar and borders the window system adds come off what the screen offers.
    const QSize frame = frameSize();
    const QSize room = (screen->availableGeometry().size() - frame).expandedTo(QSize(0, 0));
    // The window system keeps a larger window within the screen only while
    // the minimum lets it. A minimum as large as the room would leave the
    // window no size to take but one, so on a screen short of room it keeps
    // room to grow into in both directions: the compact minimum where the
    // room is larger, four fifths of the room where it is not.
    if (room.width() >= kMinimumSize.width() && room.height() >= kMinimumSize.height()) {
        setMinimumSize(kMinimumSize);
        return;
    }
    const QSize spare = room * 4 / 5;
    setMinimumSize(
        QSize(room.width() > kCompactMinimum.width() ? kCompactMinimum.width() : spare.width(),
              room.height() > kCompactMinimum.height() ? kCompactMinimum.height() : spare.height())
            .expandedTo(QSize(1, 1)));
}

QSize RootWindow::frameSize() const
{
    if (!isVisible() || !windowHandle())
        return kFrameAllowance;
    const QMargins margins = windowHandle()->frameMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom()).expandedTo(kFrameAllowance);
}

void RootWindow::openInsideScreen()
{
    const QScreen *screen = this->screen();
    if (!screen) {
        resize(kFirstSize);
        return;
    }
    // The first size where the screen has room for it, all of the screen's
    // room otherwise (a magnified or small screen), centred on it.
    const QRect available = screen->availableGeometry();
    const QSize frame = frameSize();
    const QSize inner = kFirstSize.boundedTo(available.size() - frame).expandedTo(minimumSize());
    resize(inner);
    const QSize whole = inner + frame;
    move(available.x() + std::max(0, (available.width() - whole.width()) / 2),
         available.y() + std::max(0, (available.height() - whole.height()) / 2));
}

void RootWindow::watchScreen(QScreen *screen)
{
    disconnect(m_screenWatch);
    if (screen)
        m_screenWatch = connect(screen, &QScreen::availableGeometryChanged, this, &RootWindow::fitToScreen);
}

void RootWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_watchingWindow && windowHandle()) {
        m_watchingWindow = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen *screen) {
            watchScreen(screen);
            fitToScreen();
        });
        watchScreen(windowHandle()->screen());
    }
    fitToScreen();
    // The frame is known now: a window the screen cannot hold whole is
    // brought inside it as it first opens. Later the user places it.
    if (!std::exchange(m_shownOnce, true) && !isMaximized() && !isFullScreen() && screen()) {
        const QRect available = screen()->availableGeometry();
        const QSize whole = size() + frameSize();
        if (whole.width() > available.width() || whole.height() > available.height() ||
            !available.contains(frameGeometry()))
            openInsideScreen();
    }
}

void RootWindow::showContent()
{
    const AppConnectionStatus &status = m_app.appStatus();
    if (status.kind() == AppConnectionStatus::Kind::authenticated) {
        qCInfo(lcStatistics).noquote() << "TessaroApp is authenticated, initializing services";
        if (m_welcome) {
            m_welcome->deleteLater();
            m_welcome = nullptr;
        }
        dropMainView();
        if (m_app.applicationService() && m_app.appReleaseService()) {
            EnvironmentValues environment;
            environment.apiProvider = status.provider();
            environment.applicationService = m_app.applicationService();
            environment.appReleaseService = m_app.appReleaseService();
            environment.applicationState = m_app.appState();
            m_mainView = new TessaroView(environment, m_app.appListStatus(), m_stack, m_screenFactory);
            // The section chosen lives in the application's state and is
            // shown again; the sidebar is scrolled where it was too.
            if (const int scrolled = std::exchange(m_sidebarScrolled, 0); scrolled > 0)
                m_mainView->keepSidebarScrolled(scrolled);
            connect(m_mainView, &TessaroView::titleChanged, this, &QWidget::setWindowTitle);
            m_stack->addWidget(m_mainView);
            m_stack->setCurrentWidget(m_mainView);
            setWindowTitle(m_mainView->titleText());
            m_page = Page::main;
        } else {
            if (!m_loading) {
                m_loading = new QWidget(m_stack);
                m_loading->setObjectName(QStringLiteral("loadingPage"));
                auto *centre = new QVBoxLayout(m_loading);
                centre->addWidget(new kit::ModernLoadingView(m_loading), 0, Qt::AlignCenter);
                m_stack->addWidget(m_loading);
            }
            m_stack->setCurrentWidget(m_loading);
            setWindowTitle(QCoreApplication::applicationName());
            m_page = Page::loading;
        }
        return;
    }
    dropMainView();
    // The welcome flow comes between: a main view built after it starts afresh.
    m_sidebarScrolled = 0;
    showWelcome();
}

void RootWindow::dropMainView()
{
    if (!m_mainView)
        return;
    m_sidebarScrolled = m_mainView->sidebarScrolled();
    m_mainView->deleteLater();
    m_mainView = nullptr;
}

bool RootWindow::holds(const QWidget *widget) const
{
    const QWidget *top = widget->window();
    while (top->parentWidget())
        top = top->parentWidget()->window();
    return top == this || !qobject_cast<const RootWindow *>(top);
}

bool RootWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Seen once, by the widget it is delivered to, not by its system window too.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->key() != Qt::Key_Q || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier ||
        !holds(static_cast<QWidget *>(watched)))
        return QMainWindow::eventFilter(watched, event);
    // Only the main window and the windows that say its close question covers
    // all they hold take the key: any other (a prompt with a name half typed,
    // a question being asked, the quit's own among them) keeps it.
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (window != this && !kit::letsQuitKeyThrough(window))
        return QMainWindow::eventFilter(watched, event);
    // Closed once the key has been delivered, not from within the widget
    // that is taking it.
    if (!key->isAutoRepeat())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return true;
}

void RootWindow::closeEvent(QCloseEvent *event)
{
    const std::shared_ptr<ApplicationState> &state = m_app.appState();
    // An approval holds for the close it was given for, not for a later one.
    const bool approved = std::exchange(m_closeApproved, false);
    const bool edits = m_page == Page::main && state && state->holdsUnsavedWork();
    // Uploads go on whichever screen is shown: they are asked about too, and
    // every request of the object store ends before the application does.
    if (approved || (!edits && !objectStoreWorkRuns())) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    const QPointer<RootWindow> self(this);
    const auto stopUploads = [self] {
        if (!self)
            return;
        stopObjectStoreWorkBeforeQuit(self, [self] {
            if (!self)
                return;
            self->m_closeApproved = true;
            self->close();
        });
    };
    if (edits)
        state->requestLeave(stopUploads);
    else
        stopUploads();
}

void RootWindow::showWelcome()
{
    // Keys that could not be read are no first start: say so before anything else.
    auto notice = unreadableProfilesNotice(m_app.userSettings());
    if (!notice)
        notice = welcomeNotice(m_app.appStatus(), int(m_app.userSettings().apiKeyProfiles().size()));
    // One welcome flow per appearance: an open one keeps its state, only the notice follows.
    prepareWelcome();
    m_notice->setVisible(bool(notice));
    m_notice->setText(notice.value_or(QString()));
    m_stack->setCurrentWidget(m_welcome);
    setWindowTitle(QCoreApplication::applicationName());
    m_page = Page::welcome;
}

void RootWindow::prepareWelcome()
{
    if (!m_welcome) {
        m_welcome = new QWidget(m_stack);
        m_welcome->setObjectName(QStringLiteral("welcomePage"));
        auto *column = new QVBoxLayout(m_welcome);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_notice = new QLabel(m_welcome);
        m_notice->setObjectName(QStringLiteral("welcomeNotice"));
        m_notice->setWordWrap(true);
        m_notice->setTextFormat(Qt::PlainText);
        m_notice->setContentsMargins(16, 10, 16, 10);
        m_notice->setAutoFillBackground(true);
        QPalette palette = m_notice->palette();
        palette.setColor(QPalette::Window, theme::withOpacity(theme::color(ColorRole::Orange), 0.18));
        palette.setColor(QPalette::WindowText, theme::color(ColorRole::PrimaryText));
        m_notice->setPalette(palette);
        column->addWidget(m_notice);
        column->addWidget(new StoredKeysPanel(m_app.userSettings(), m_welcome));
        const QPointer<TessaroApp> app(&m_app);
        QWidget *flow = m_welcomeFactory(m_welcome, [app] {
            // Storing a key that matches the active profile leaves its id
            // unchanged; evaluate anyway so the finished flow always moves on.
            if (app && app->appStatus().kind() != AppConnectionStatus::Kind::authenticated)
                app->handleActiveProfileChange();
        });
        if (flow)
            column->addWidget(flow, 1);
        m_stack->addWidget(m_welcome);
    }
}

} // namespace tessaro
