// The one place that maps each sidebar section to its screen. A feature screen
// plugs in by replacing its placeholder case with its own constructor (and
// app_shell linking the feature's target). The key settings ("App Store
// Connect") need the stored keys and the key checker, which the shell's entry
// point owns: main.cpp hands them in through its own screen factory, so the
// placeholder below stands only where no such factory is given (tests).
#include "detail_content_view.h"
#include "feature_placeholder_page.h"

namespace tessaro {

QWidget *makeDetailScreen(SidebarItem item, const EnvironmentValues &environment)
{
    Q_UNUSED(environment);
    switch (item) {
    case SidebarItem::aiChat:
    case SidebarItem::screenshots:
    case SidebarItem::appReview:
    case SidebarItem::appInformation:
    case SidebarItem::testFlight:
    case SidebarItem::fileStorage:
    case SidebarItem::r2Settings:
    case SidebarItem::aiEnhancement:
    case SidebarItem::appStoreConnect: return new FeaturePlaceholderPage(item);
    }
    return new FeaturePlaceholderPage(item);
}

} // namespace tessaro
