#include "screen_factory.h"

#include "ai_enhancement_screens.h"
#include "app_review_detail_view.h"
#include "app_screenshots_standalone_view.h"
#include "app_screenshots_store.h"
#include "app_store_connect_settings_view.h"
#include "app_store_information_view.h"
#include "app_test_flight_detail_view.h"
#include "application_state.h"
#include "detail_content_view.h"
#include "feature_placeholder_page.h"
#include "file_upload_view.h"
#include "r2_manager.h"
#include "r2_settings_view.h"
#include "settings_store.h"

namespace tessaro {

struct ScreenFactory::ObjectStore {
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<R2Manager> manager;
};

ScreenFactory::ScreenFactory(ScreenDependencies dependencies)
    : m_dependencies(dependencies)
    , m_objectStore(std::make_shared<ObjectStore>())
    , m_screenshots(std::make_shared<AppScreenshotsStore>())
{
    if (m_dependencies.secretStore)
        m_aiSettings = installAIEnhancement(*m_dependencies.secretStore, m_dependencies.aiDefaults);
}

QWidget *ScreenFactory::operator()(SidebarItem item, const EnvironmentValues &environment) const
{
    switch (item) {
    case SidebarItem::screenshots:
        return new AppScreenshotsStandaloneView(environment, m_dependencies.analytics, nullptr, m_screenshots);
    case SidebarItem::appStoreConnect:
        if (m_dependencies.userSettings && m_dependencies.keyChecker)
            return new AppStoreConnectSettingsView(*m_dependencies.userSettings, *m_dependencies.keyChecker);
        return new FeaturePlaceholderPage(item);
    case SidebarItem::appInformation: return new AppStoreInformationView(environment);
    case SidebarItem::appReview: return new AppReviewDetailView(environment);
    case SidebarItem::testFlight: return new AppTestFlightDetailView(environment);
    case SidebarItem::fileStorage:
    case SidebarItem::r2Settings:
        if (m_dependencies.secretStore) {
            if (!m_objectStore->manager) {
                m_objectStore->settings = std::make_unique<SettingsStore>();
                m_objectStore->manager =
                    std::make_unique<R2Manager>(*m_dependencies.secretStore, *m_objectStore->settings);
            }
            if (item == SidebarItem::fileStorage) {
                auto *browser = new FileUploadView(*m_objectStore->manager);
                if (const std::shared_ptr<ApplicationState> state = environment.applicationState) {
                    QObject::connect(browser, &FileUploadView::settingsRequested, browser,
                                     [state] { state->setSelectedSidebarItem(SidebarItem::r2Settings); });
                }
                return browser;
            }
            return new R2SettingsView(*m_objectStore->manager);
        }
        return new FeaturePlaceholderPage(item);
    case SidebarItem::aiChat: return makeAIChatScreen();
    case SidebarItem::aiEnhancement:
        if (m_aiSettings)
            return makeAIEnhancementScreen(m_aiSettings);
        return new FeaturePlaceholderPage(item);
    }
    return new FeaturePlaceholderPage(item);
}

QWidget *makeDetailScreen(SidebarItem item, const EnvironmentValues &environment)
{
    return ScreenFactory()(item, environment);
}

} // namespace tessaro
