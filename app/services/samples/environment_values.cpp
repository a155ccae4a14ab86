/*
 * Creates the shared sample service on first call; C++ guarantees one initialisation even across
 * threads.
 */
#include "environment_values.h"

#include "mock_application_service.h"

namespace tessaro {

std::shared_ptr<ApplicationService> sharedMockApplicationService()
{
    static const std::shared_ptr<ApplicationService> shared = std::make_shared<MockApplicationService>();
    return shared;
}

} // namespace tessaro
