#pragma once

namespace tessaro::kit {

class UserConfiguration;

// Whatever presents a part of a user's settings names the configuration it presents.
class UserSection {
public:
    virtual ~UserSection() = default;
    virtual UserConfiguration *userConfiguration() const = 0;
};

} // namespace tessaro::kit
