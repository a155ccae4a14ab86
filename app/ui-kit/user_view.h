#pragma once

#include <QPointer>

#include "user_configuration.h"
#include "user_section.h"

namespace tessaro::kit {

// Not a widget: the holder a settings screen keeps for the configuration it presents.
class UserView : public UserSection {
public:
    explicit UserView(UserConfiguration *userConfiguration) : m_userConfiguration(userConfiguration) {}

    UserConfiguration *userConfiguration() const override { return m_userConfiguration; }
    void setUserConfiguration(UserConfiguration *userConfiguration) { m_userConfiguration = userConfiguration; }

private:
    QPointer<UserConfiguration> m_userConfiguration;
};

} // namespace tessaro::kit
