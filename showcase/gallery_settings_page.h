#pragma once

class QWidget;

namespace tessaro {

class AIEnhancementSettings;

// The settings screen, which nothing in the application opens, with one
// sample section over the AI service preferences (kept in a scratch settings
// file and an in-memory keychain, never the user's own).
QWidget *settingsPage(AIEnhancementSettings &settings);

} // namespace tessaro
