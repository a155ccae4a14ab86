#pragma once

#include "environment_values.h"
#include "sidebar_item.h"

#include <memory>

class QWidget;

namespace tessaro {

class APIKeyChecker;
class AppScreenshotsStore;
class LocalAIEnhancementRepository;
class AnalyticsClient;
class SecretStore;
class SettingsStore;
class UserSettings;

// What some screens need beyond the environment values. The shell's entry
// point owns these; a window built without them (a test of one screen) shows
// a placeholder where a screen would need one that is missing.
struct ScreenDependencies {
    UserSettings *userSettings = nullptr;
    APIKeyChecker *keyChecker = nullptr;
    SecretStore *secretStore = nullptr;
    AnalyticsClient *analytics = nullptr;
    // Where the AI service's address is kept; the per-user defaults when empty.
    std::shared_ptr<SettingsStore> aiDefaults = nullptr;
};

// The one place that maps each sidebar section to its screen. The application,
// the preview and the tests all build their screens through it, so a feature
// screen plugs in by replacing its placeholder case here (and app_shell linking
// the feature's target).
class ScreenFactory {
public:
    explicit ScreenFactory(ScreenDependencies dependencies = {});

    QWidget *operator()(SidebarItem item, const EnvironmentValues &environment) const;

private:
    struct ObjectStore;
    ScreenDependencies m_dependencies;
    // The object store's settings model, shared by the file browser and the
    // storage settings screen; made the first time either is shown.
    std::shared_ptr<ObjectStore> m_objectStore;
    // Each version's screenshots, uploads and reports, beyond the screen that showed them.
    std::shared_ptr<AppScreenshotsStore> m_screenshots;
    // The AI settings store over the secret store; empty without one.
    std::shared_ptr<LocalAIEnhancementRepository> m_aiSettings;
};

} // namespace tessaro
