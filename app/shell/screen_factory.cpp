#include "screen_factory.h"

#include "app_store_connect_settings_view.h"
#include "app_store_information_view.h"
#include "detail_content_view.h"
#include "feature_placeholder_page.h"

namespace tessaro {

ScreenFactory::ScreenFactory(ScreenDependencies dependencies)
    : m_dependencies(dependencies)
{
}

QWidget *ScreenFactory::operator()(SidebarItem item, const EnvironmentValues &environment) const
{
    switch (item) {
    case SidebarItem::appStoreConnect:
        if (m_dependencies.userSettings && m_dependencies.keyChecker)
            return new AppStoreConnectSettingsView(*m_dependencies.userSettings, *m_dependencies.keyChecker);
        return new FeaturePlaceholderPage(item);
    case SidebarItem::appInformation: return new AppStoreInformationView(environment);
    case SidebarItem::aiChat:
    case SidebarItem::screenshots:
    case SidebarItem::appReview:
    case SidebarItem::testFlight:
    case SidebarItem::fileStorage:
    case SidebarItem::r2Settings:
    case SidebarItem::aiEnhancement: return new FeaturePlaceholderPage(item);
    }
    return new FeaturePlaceholderPage(item);
}

QWidget *makeDetailScreen(SidebarItem item, const EnvironmentValues &environment)
{
    return ScreenFactory()(item, environment);
}

} // namespace tessaro
