#pragma once

class QApplication;

namespace tessaro {

class AnalyticsClient;

// The names settings and the keychain are filed under. Part of
// setUpApplication; on its own for a start that reads stored keys before
// styling the application.
void setApplicationIdentity();

// Identity, style and palette of the running application, and the analytics
// client's configuration. Called once, right after the QApplication exists.
void setUpApplication(QApplication &app, AnalyticsClient &analytics);

} // namespace tessaro
