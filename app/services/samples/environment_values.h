#pragma once

#include <memory>

namespace tessaro {

class AscRequestProvider;
class ApplicationService;
class AppReleaseService;
class ApplicationState;

// The one process-wide sample service screens fall back to; created on first use.
std::shared_ptr<ApplicationService> sharedMockApplicationService();

// What the shell hands down to every screen of the main window. A screen
// built without the shell (a preview, a test) gets the defaults: no request
// provider, the shared sample service, no release service and no state.
struct EnvironmentValues {
    std::shared_ptr<AscRequestProvider> apiProvider;
    std::shared_ptr<ApplicationService> applicationService = sharedMockApplicationService();
    std::shared_ptr<AppReleaseService> appReleaseService;
    std::shared_ptr<ApplicationState> applicationState;
};

} // namespace tessaro
