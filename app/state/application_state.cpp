/*
 * Keeps the shared selection and puts the user's changes to it behind a question about unsaved
 * work. The choose methods return early when nothing would change, then wrap the change in a
 * closure for requestLeave, which runs it at once or hands it to the registered askBeforeLeaving.
 * Such a closure may run much later, so it holds a guarded pointer and checks the state again. The
 * plain setters and selectVersion skip the question.
 */
#include "application_state.h"

#include "statistics_log.h"

namespace tessaro {

namespace {

// For the log only: a name Demo reads Optional("Demo"), a missing one nil.
QString describeOptional(const std::optional<QString> &text)
{
    return text ? QStringLiteral("Optional(\"%1\")").arg(*text) : QStringLiteral("nil");
}

} // namespace

ApplicationState::ApplicationState(AppStore::AppPtr selectedApp, std::optional<SidebarItem> selectedSidebarItem,
                                   QObject *parent)
    : QObject(parent)
{
    // Logged before the app is moved into setSelectedApp, after which the parameter no longer
    // holds it.
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("ApplicationState initialized with selectedApp: %1, selectedSidebarItem: %2")
               .arg(describeOptional(selectedApp ? std::optional(selectedApp->displayName()) : std::nullopt),
                    describeOptional(selectedSidebarItem ? std::optional(sidebarItemTitle(*selectedSidebarItem))
                                                         : std::nullopt));
    setSelectedApp(std::move(selectedApp));
    setSelectedSidebarItem(selectedSidebarItem);
}

void ApplicationState::setSelectedApp(AppStore::AppPtr app)
{
    m_selectedApp = std::move(app);
    emit selectedAppChanged();
}

void ApplicationState::keepPagePlace(const QString &page, const PagePlace &place)
{
    // A second place for the same key replaces the first.
    m_pagePlaces.insert(page, place);
}

std::optional<ApplicationState::PagePlace> ApplicationState::pagePlace(const QString &page) const
{
    const auto found = m_pagePlaces.constFind(page);
    if (found == m_pagePlaces.cend())
        return std::nullopt;
    return *found;
}

void ApplicationState::setSelectedSidebarItem(std::optional<SidebarItem> item)
{
    m_selectedSidebarItem = item;
    emit selectedSidebarItemChanged();
}

void ApplicationState::setLeaveCheck(QObject *context, LeaveCheck check)
{
    // One check is held at a time, the latest. The guarded pointer turns null when the context is
    // destroyed, and holdsUnsavedWork then answers false without calling functions that may refer
    // to it.
    m_leaveContext = context;
    m_leaveCheck = std::move(check);
}

bool ApplicationState::holdsUnsavedWork() const
{
    return m_leaveContext && m_leaveCheck.holdsUnsavedWork && m_leaveCheck.holdsUnsavedWork();
}

void ApplicationState::requestLeave(std::function<void()> leave)
{
    if (!holdsUnsavedWork() || !m_leaveCheck.askBeforeLeaving) {
        leave();
        return;
    }
    m_leaveCheck.askBeforeLeaving(std::move(leave));
}

void ApplicationState::chooseSidebarItem(SidebarItem item)
{
    // Nothing chosen yet shows the screenshots.
    if (m_selectedSidebarItem.value_or(SidebarItem::screenshots) == item)
        return;
    requestLeave([state = QPointer<ApplicationState>(this), item] {
        if (state)
            state->setSelectedSidebarItem(item);
    });
}

void ApplicationState::chooseVersion(const AppStore::AppStoreVersion &version, const AppStore::App &app)
{
    if (!m_selectedApp || m_selectedApp->id() != app.id())
        return;
    // Tests the selected version, not the current one the menu ticks: while none has been
    // selected, any version goes on to the switch.
    if (const auto shown = m_selectedApp->selectedVersion(); shown && shown->id() == version.id())
        return;
    // Ids are copied because the references need not outlive this call, while the user may answer
    // later.
    const QString versionId = version.id();
    const QString appId = app.id();
    requestLeave([state = QPointer<ApplicationState>(this), versionId, appId] {
        if (!state || !state->m_selectedApp || state->m_selectedApp->id() != appId)
            return;
        // The version is looked up afresh; if the app no longer has it by now, the selection
        // stays.
        for (const auto &candidate : state->m_selectedApp->versions()) {
            if (candidate->id() == versionId) {
                state->selectVersion(*candidate, *state->m_selectedApp);
                return;
            }
        }
    });
}

void ApplicationState::chooseApp(AppStore::AppPtr app)
{
    // Apps are compared by object, not by id. A null app passes this test even when none is
    // selected, so it goes through requestLeave too.
    if (app && m_selectedApp == app)
        return;
    requestLeave([state = QPointer<ApplicationState>(this), app = std::move(app)] {
        if (state)
            state->setSelectedApp(app);
    });
}

void ApplicationState::selectVersion(const AppStore::AppStoreVersion &version, const AppStore::App &app)
{
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("Selecting version %1 for app %2").arg(version.version(), app.displayName());
    if (!m_selectedApp || m_selectedApp->id() != app.id())
        return;
    if (m_selectedApp->switchVersion(version.id()))
        return;
    qCCritical(lcStatistics).noquote()
        << QStringLiteral("Failed to switch to version %1 for app %2").arg(version.version(), app.displayName());
}

} // namespace tessaro
