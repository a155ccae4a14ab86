#pragma once

namespace tessaro {

// The review-submission service screens reach through the environment.
class AppReleaseService {
public:
    virtual ~AppReleaseService() = default;
};

} // namespace tessaro
