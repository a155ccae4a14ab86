#pragma once

#include "environment_values.h"
#include "sidebar_item.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessaro {

// Builds the screen of one sidebar section. Screens take what they need from
// the environment; they are owned by the router and rebuilt on every visit.
using DetailScreenFactory = std::function<QWidget *(SidebarItem item, const EnvironmentValues &environment)>;

// The screens of a window built without the entry point's dependencies
// (see screen_factory.h).
QWidget *makeDetailScreen(SidebarItem item, const EnvironmentValues &environment);

// The detail column of the main window: the screen of the selected sidebar
// section, the screenshots screen while nothing is selected. Changing the
// section drops the previous screen with its state; coming back builds it anew.
class DetailContentView final : public QWidget {
    Q_OBJECT
public:
    DetailContentView(EnvironmentValues environment, DetailScreenFactory factory = makeDetailScreen,
                      QWidget *parent = nullptr);

    void setSelection(std::optional<SidebarItem> selection);
    // The section whose screen is shown: the selection, screenshots for none.
    SidebarItem shownItem() const { return m_shown; }
    QWidget *screen() const { return m_screen; }
    // Whether the shown screen holds unsaved edits (or a save still running).
    bool holdsUnsavedWork() const;
    // Runs `leave` once the shown screen may be left: at once, or after the
    // user answered its question about unsaved work; never if they stay.
    void requestLeave(std::function<void()> leave);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build(SidebarItem item);

    EnvironmentValues m_environment;
    DetailScreenFactory m_factory;
    SidebarItem m_shown = SidebarItem::screenshots;
    QWidget *m_screen = nullptr;
    // The picture of the screen left last, while it fades.
    QPointer<QWidget> m_fade;
};

} // namespace tessaro
