#pragma once

#include "detail_content_view.h"
#include "tessaro_view.h"

#include <QLabel>

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QScreen;
class QStackedWidget;

namespace tessaro {

class APIKeyChecker;
class AppConnectionStatus;
class TessaroApp;
class TessaroView;

// Why the welcome flow is shown although keys are stored, if it is: a stored
// key that was refused, an incomplete profile, or several keys none of which
// is active. None for a first start.
std::optional<QString> welcomeNotice(const AppConnectionStatus &status, int profileCount);

// The application's one window. It shows the welcome flow while no usable key
// is stored, a loading page while the services are missing, and the main view
// once connected; the main view is built anew for every connection.
class RootWindow final : public QMainWindow {
    Q_OBJECT
public:
    // Builds the welcome flow; it must report a completed setup through
    // `onSetupCompleted`.
    using WelcomeFactory = std::function<QWidget *(QWidget *parent, std::function<void()> onSetupCompleted)>;

    RootWindow(TessaroApp &app, WelcomeFactory welcomeFactory, QWidget *parent = nullptr,
               DetailScreenFactory screenFactory = makeDetailScreen);

    // Builds the welcome flow without showing it, so it is ready should the
    // stored keys call for it; the application does this while they are read.
    // Thrown away when a connection's content is shown instead.
    void prepareWelcome();

    enum class Page { none, welcome, loading, main };
    Page page() const { return m_page; }
    TessaroView *mainView() const { return m_mainView; }
    QWidget *welcomePage() const { return m_welcome; }
    QLabel *welcomeNoticeLabel() const { return m_notice; }

protected:
    // Closing the window with unsaved edits asks first, as every other way
    // out of an editor does; a save still running is waited for.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showContent();
    void showWelcome();
    // Takes the main view off, noting where its sidebar stood.
    void dropMainView();
    // The window's minimum never larger than the screen it is on offers: on a
    // small or magnified screen all of it stays reachable.
    void fitToScreen();
    // The first size, or what the screen can hold of it, centred on the screen.
    void openInsideScreen();
    // What the window system adds around the window, never less than an
    // allowance for it: right after the window is shown it still says nothing.
    QSize frameSize() const;
    void watchScreen(QScreen *screen);
    // Whether `widget` lies in a window of this one's: itself, a sheet or
    // other window it opened, or a window of the application opened apart.
    bool holds(const QWidget *widget) const;

    TessaroApp &m_app;
    WelcomeFactory m_welcomeFactory;
    DetailScreenFactory m_screenFactory;
    QStackedWidget *m_stack;
    Page m_page = Page::none;
    bool m_closeApproved = false;
    QPointer<QWidget> m_welcome;
    QPointer<QLabel> m_notice;
    QPointer<QWidget> m_loading;
    QPointer<TessaroView> m_mainView;
    // How far down the sidebar of the main view last dropped was scrolled:
    // the one built next for a new connection stands there too.
    int m_sidebarScrolled = 0;
    bool m_watchingWindow = false;
    bool m_shownOnce = false;
    QMetaObject::Connection m_screenWatch;
};

} // namespace tessaro
