#pragma once

#include <memory>

class QWidget;

namespace tessaro {

class LocalAIEnhancementRepository;
class SecretStore;
class SettingsStore;

// Sets up the AI features once per process: the settings store over the given
// keychain and per-user defaults, and the shared enhancement service the kinds
// use. Returns the settings store for the settings screen.
std::shared_ptr<LocalAIEnhancementRepository> installAIEnhancement(SecretStore &secrets,
                                                                   std::shared_ptr<SettingsStore> defaults = {});

// The "AI Chat" screen: a new conversation each time.
QWidget *makeAIChatScreen();
// The "AI Enhancement" settings screen over a new entity loaded from `repository`.
QWidget *makeAIEnhancementScreen(std::shared_ptr<LocalAIEnhancementRepository> repository);

} // namespace tessaro
