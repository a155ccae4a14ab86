#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace tessaro {

// The sections of the main window's sidebar, in the order the sidebar lists them.
enum class SidebarItem {
    aiChat,
    screenshots,
    appReview,
    appInformation,
    testFlight,
    fileStorage,
    r2Settings,
    aiEnhancement,
    appStoreConnect,
};

// Every section, in sidebar order.
const QList<SidebarItem> &allSidebarItems();

// The title the sidebar shows; also the item's stored and identifying form.
QString sidebarItemTitle(SidebarItem item);
// The symbol of the item's sidebar row.
QString sidebarItemSymbolName(SidebarItem item);
// The item whose title is exactly `title` (letter case and spaces included).
std::optional<SidebarItem> sidebarItemFromTitle(const QString &title);

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::SidebarItem)
