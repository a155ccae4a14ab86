#pragma once

#include "detail_content_view.h"
#include "environment_values.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QToolBar;
class QToolButton;
class QVariantAnimation;

namespace tessaro {

class AppIconLoader;
class AppInfoHeader;
class AppListStatus;
class DetailContentView;
class SidebarView;
class StatusBadge;

// The main window's content while connected: the sidebar on the left, and on
// the right the toolbar (platform, Refresh, the version's status, the link and
// the Options menu) above the screen of the selected section. The window title
// follows `titleText()`.
class TessaroView final : public QWidget {
    Q_OBJECT
public:
    TessaroView(EnvironmentValues environment, AppListStatus *listStatus, QWidget *parent = nullptr,
                DetailScreenFactory screenFactory = makeDetailScreen);
    ~TessaroView() override;

    QString titleText() const;

    SidebarView *sidebar() const { return m_sidebar; }
    AppInfoHeader *header() const { return m_header; }
    DetailContentView *detail() const { return m_detail; }
    QLabel *platformIndicator() const { return m_platform; }
    QString platformSymbol() const { return m_platformSymbol; }
    QToolButton *refreshButton() const { return m_refresh; }
    StatusBadge *statusBadge() const { return m_badge; }
    QToolButton *linkButton() const { return m_link; }
    QToolButton *optionsButton() const { return m_options; }
    // The current turn of the Refresh arrow, in degrees.
    qreal refreshAngle() const { return m_refreshAngle; }
    // The line under the toolbar that tells why the last refresh failed;
    // hidden while there is nothing to tell.
    QWidget *refreshError() const { return m_refreshError; }
    QString refreshErrorText() const;

    // Reloads the selected app's details; returns at once.
    void refreshAppDetails();

    // How far the sidebar is scrolled down.
    int sidebarScrolled() const;
    // Scrolls the sidebar to `scrolled`, as the view this one replaces was,
    // as far as its height lets it, and further where the rows above the
    // chosen one take more room now, so that row stays in sight. While the
    // sidebar is laid out and its header fills in, it keeps to that until
    // it has got there, it is scrolled otherwise or another row is chosen.
    void keepSidebarScrolled(int scrolled);

    // The sidebar's width in a window `windowWidth` wide: one fixed width
    // per width class, whatever the sidebar shows.
    static int sidebarWidthFor(int windowWidth);
    static constexpr int kSidebarWidth = 300;
    static constexpr int kCompactSidebarWidth = 240;
    // Windows narrower than this take the compact sidebar.
    static constexpr int kCompactBelow = 900;

signals:
    void titleChanged(const QString &title);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> runRefresh();
    void refresh();
    void refreshLoading();
    void watchSelectedApp();
    void showRefreshError(const QString &text);
    void settleSidebarScroll();

    EnvironmentValues m_environment;
    AppIconLoader *m_iconLoader;
    QPointer<AppListStatus> m_listStatus;
    AppInfoHeader *m_header;
    SidebarView *m_sidebar;
    QScrollArea *m_sidebarScroll = nullptr;
    std::optional<int> m_pendingSidebarScroll;
    bool m_settlingSidebarScroll = false;
    DetailContentView *m_detail;
    QToolBar *m_toolbar;
    QLabel *m_platform;
    QString m_platformSymbol;
    QToolButton *m_refresh;
    QVariantAnimation *m_spin;
    QVariantAnimation *m_settle;
    QWidget *m_refreshError;
    QLabel *m_refreshErrorText;
    qreal m_refreshAngle = 0;
    StatusBadge *m_badge;
    QAction *m_platformAction = nullptr;
    QAction *m_badgeAction = nullptr;
    QToolButton *m_link;
    QAction *m_linkAction = nullptr;
    QToolButton *m_options;
    QList<QMetaObject::Connection> m_appConnections;
};

} // namespace tessaro
