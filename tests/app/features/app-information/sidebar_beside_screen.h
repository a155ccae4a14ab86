#pragma once

#include "application_state.h"
#include "sidebar_item.h"
#include "sidebar_view.h"
#include "unsaved_changes_guard.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace fixtures {

// The main window's sidebar in a window of its own beside a screen shown on
// its own, answering to the screen's guard as the main window does: a click on
// another section's row leaves the screen through the question the guard asks,
// with the pointer and the focus moving as the user's click moves them.
struct SidebarBesideScreen {
    tessaro::SidebarView sidebar;

    SidebarBesideScreen(tessaro::ApplicationState &state, tessaro::SidebarItem shown, QWidget *screen,
                        tessaro::kit::UnsavedChangesGuard *guard)
        : sidebar(state, nullptr)
    {
        const QPointer<tessaro::kit::UnsavedChangesGuard> asks(guard);
        state.setLeaveCheck(screen, tessaro::ApplicationState::LeaveCheck{
                                        [asks] { return asks && asks->holdsUnsavedWork(); },
                                        [asks](std::function<void()> leave) {
                                            if (asks)
                                                asks->requestLeave(std::move(leave));
                                        }});
        state.setSelectedSidebarItem(shown);
        sidebar.resize(260, 640);
        sidebar.show();
    }
};

} // namespace fixtures
