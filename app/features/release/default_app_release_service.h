#pragma once

#include "app_release_service.h"

#include <memory>

namespace tessaro {

class AscRequestProvider;

// The live review-submission service over one request provider, which it
// keeps. Does no work at construction.
class DefaultAppReleaseService final : public AppReleaseService {
public:
    explicit DefaultAppReleaseService(std::shared_ptr<AscRequestProvider> provider);

    const std::shared_ptr<AscRequestProvider> &provider() const { return m_provider; }

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

} // namespace tessaro
