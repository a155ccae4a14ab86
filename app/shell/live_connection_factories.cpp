// The connection the running application uses: the public service over the
// live executor, with the live services.
#include "default_app_release_service.h"
#include "default_application_service.h"
#include "network_request_executor.h"
#include "tessaro_app.h"

namespace tessaro {

ConnectionFactories ConnectionFactories::live()
{
    ConnectionFactories factories;
    factories.makeExecutor = [] { return std::make_shared<NetworkRequestExecutor>(); };
    factories.makeApplicationService = [](std::shared_ptr<AscRequestProvider> provider) {
        return std::make_shared<DefaultApplicationService>(std::move(provider));
    };
    factories.makeReleaseService = [](std::shared_ptr<AscRequestProvider> provider) {
        return std::make_shared<DefaultAppReleaseService>(std::move(provider));
    };
    return factories;
}

} // namespace tessaro
