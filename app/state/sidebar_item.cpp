/*
 * Gives each sidebar section its title and symbol, and finds a section by its title. All of it
 * reads one table, so a new section needs a row there as well as its enumerator.
 */
#include "sidebar_item.h"

namespace tessaro {

namespace {

struct ItemInfo {
    SidebarItem item;
    const char *title;
    const char *symbol;
};

// The row order is the order allSidebarItems returns. Titles must differ, since
// sidebarItemFromTitle takes the first match.
constexpr ItemInfo kItems[] = {
    {SidebarItem::aiChat, "AI Chat", "message.badge.waveform"},
    {SidebarItem::screenshots, "Screenshots", "photo.on.rectangle.angled"},
    {SidebarItem::appReview, "App Review", "checkmark.seal"},
    {SidebarItem::appInformation, "App Information", "info.circle"},
    {SidebarItem::testFlight, "TestFlight", "paperplane"},
    {SidebarItem::fileStorage, "File Storage", "icloud.and.arrow.up"},
    {SidebarItem::r2Settings, "R2 Settings", "gear"},
    {SidebarItem::aiEnhancement, "AI Enhancement", "brain.filled.head.profile"},
    {SidebarItem::appStoreConnect, "App Store Connect", "app.connected.to.app.below.fill"},
};

const ItemInfo &info(SidebarItem item)
{
    for (const ItemInfo &entry : kItems) {
        if (entry.item == item)
            return entry;
    }
    // Reaching this is undefined behaviour, so every value passed in must have a row.
    Q_UNREACHABLE();
}

} // namespace

const QList<SidebarItem> &allSidebarItems()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<SidebarItem> items = [] {
        QList<SidebarItem> list;
        for (const ItemInfo &entry : kItems)
            list.append(entry.item);
        return list;
    }();
    return items;
}

QString sidebarItemTitle(SidebarItem item)
{
    return QString::fromLatin1(info(item).title);
}

QString sidebarItemSymbolName(SidebarItem item)
{
    return QString::fromLatin1(info(item).symbol);
}

// "App Review" finds appReview, while "app review" finds nothing.
std::optional<SidebarItem> sidebarItemFromTitle(const QString &title)
{
    for (const ItemInfo &entry : kItems) {
        if (title == QLatin1String(entry.title))
            return entry.item;
    }
    return std::nullopt;
}

} // namespace tessaro
