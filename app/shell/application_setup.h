#pragma once

class QApplication;

namespace tessaro {

class AnalyticsClient;

// Identity, style and palette of the running application, and the analytics
// client's configuration. Called once, right after the QApplication exists.
void setUpApplication(QApplication &app, AnalyticsClient &analytics);

} // namespace tessaro
