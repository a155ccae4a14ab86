#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace tessaro {

class AppIconLoader;
class AppListStatus;
class AppSelectorCard;
class AppSelectorSheet;
class ApplicationService;
class ApplicationState;
class BusyIndicator;
class StatusBadge;
class VersionSelector;

// The top of the sidebar: the selected app (a click opens the app picker when
// there is more than one), the version selector and the version's status;
// while there are no apps, a row that says whether they are loading, could
// not be loaded (with Retry) or the account has none.
class AppInfoHeader final : public QWidget {
    Q_OBJECT
public:
    AppInfoHeader(std::shared_ptr<ApplicationService> appService, ApplicationState &appState, AppListStatus *listStatus,
                  AppIconLoader *iconLoader, QWidget *parent = nullptr);

    ~AppInfoHeader() override;

    AppSelectorCard *appCard() const { return m_card; }
    VersionSelector *versionSelector() const { return m_versionSelector; }
    QWidget *versionSection() const { return m_versionSection; }
    QWidget *statusRow() const { return m_statusRow; }
    StatusBadge *statusBadge() const { return m_badge; }
    QWidget *listRow() const { return m_listRow; }
    QLabel *listRowText() const { return m_listText; }
    QPushButton *retryButton() const { return m_retry; }
    // The open picker, if any.
    AppSelectorSheet *appSelectorSheet() const;

    void openAppSelector();

private:
    void refresh();
    void refreshVersionStatus();

    std::shared_ptr<ApplicationService> m_service;
    ApplicationState &m_appState;
    QPointer<AppListStatus> m_listStatus;
    AppIconLoader *m_iconLoader;
    QMetaObject::Connection m_versionConnections[3];
    AppSelectorCard *m_card;
    QWidget *m_versionSection;
    VersionSelector *m_versionSelector;
    QWidget *m_statusRow;
    StatusBadge *m_badge;
    QWidget *m_listRow;
    BusyIndicator *m_listProgress;
    QLabel *m_listIcon;
    QLabel *m_listText;
    QPushButton *m_retry;
    QPointer<AppSelectorSheet> m_sheet;
};

} // namespace tessaro
