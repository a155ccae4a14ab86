#pragma once

#include "app_store_app.h"

#include <QPushButton>

class QLabel;
class QMenu;

namespace tessaro {

class ApplicationState;

// The pop-up with which the user picks the version of the selected app the
// editors work on. Its label names the current version, its platform and
// whether it can be edited; its menu lists every version in the app's order
// and ticks the one its label names. A choice goes through ApplicationState.
class VersionSelector final : public QPushButton {
    Q_OBJECT
public:
    VersionSelector(ApplicationState &appState, QWidget *parent = nullptr);

    void setApp(AppStore::AppPtr app);
    AppStore::AppPtr app() const { return m_app; }

    QString versionText() const;
    QString platformText() const;
    QString statusText() const;
    bool statusIsEditable() const;

    // Texts of one menu row, for a version.
    static QString rowStateText(const AppStore::AppStoreVersion &version);
    static QString rowMarkerText(const AppStore::AppStoreVersion &version);

    QMenu *versionMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void rebuildMenu();

    ApplicationState &m_appState;
    AppStore::AppPtr m_app;
    QMetaObject::Connection m_appConnections[3];
    QLabel *m_version;
    QLabel *m_platform;
    QLabel *m_status;
    QMenu *m_menu;
};

} // namespace tessaro
