#include "default_app_release_service.h"

#include "asc_request_provider.h"

namespace tessaro {

DefaultAppReleaseService::DefaultAppReleaseService(std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

} // namespace tessaro
