#pragma once

#include "app_store_app.h"
#include "sidebar_item.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tessaro {

// The selection every screen of the main window shares: the app being managed
// and the open sidebar section. One instance lives for the whole run. Every
// write notifies, also when the value does not change. Main thread only.
class ApplicationState final : public QObject {
    Q_OBJECT
public:
    explicit ApplicationState(AppStore::AppPtr selectedApp = {},
                              std::optional<SidebarItem> selectedSidebarItem = std::nullopt, QObject *parent = nullptr);

    AppStore::AppPtr selectedApp() const { return m_selectedApp; }
    void setSelectedApp(AppStore::AppPtr app);

    // None: the start screen is shown.
    std::optional<SidebarItem> selectedSidebarItem() const { return m_selectedSidebarItem; }
    void setSelectedSidebarItem(std::optional<SidebarItem> item);

    // Switches the selected app to `version`. Ignored unless `app` is the
    // selected app; a version the app does not have leaves the selection.
    void selectVersion(const AppStore::AppStoreVersion &version, const AppStore::App &app);

    // Whoever shows an editor answers for the unsaved work in it: whether it
    // holds any, and how to ask the user before it is left. Held while
    // `context` lives.
    struct LeaveCheck {
        std::function<bool()> holdsUnsavedWork;
        std::function<void(std::function<void()> leave)> askBeforeLeaving;
    };
    void setLeaveCheck(QObject *context, LeaveCheck check);
    bool holdsUnsavedWork() const;
    // Every change of selection the user asks for, and every reload, goes
    // through here: `leave` runs at once when no unsaved work is shown, else
    // once the user has saved or discarded it, and never when they stay.
    void requestLeave(std::function<void()> leave);

    // What the user picks: the section, version or app already shown is no
    // change, so nothing is asked and nothing is left; anything else goes
    // through requestLeave first.
    void chooseSidebarItem(SidebarItem item);
    void chooseVersion(const AppStore::AppStoreVersion &version, const AppStore::App &app);
    void chooseApp(AppStore::AppPtr app);

    // Where the user was on a screen's page, kept as that screen is thrown
    // away and built anew (another section chosen and this one again,
    // another version and this one again): the part of the page at the view's
    // top and how far into it the view began, with the page's offset for a
    // page that has no such part.
    struct PagePlace {
        int value = 0;
        QString partId;
        int into = 0;
    };
    // `page` names the page and what it shows (the screen, the app, the version).
    void keepPagePlace(const QString &page, const PagePlace &place);
    std::optional<PagePlace> pagePlace(const QString &page) const;

signals:
    void selectedAppChanged();
    void selectedSidebarItemChanged();

private:
    AppStore::AppPtr m_selectedApp;
    std::optional<SidebarItem> m_selectedSidebarItem;
    QPointer<QObject> m_leaveContext;
    LeaveCheck m_leaveCheck;
    QHash<QString, PagePlace> m_pagePlaces;
};

} // namespace tessaro
