#include "user.h"

namespace tessaro::kit {

User::User(UserConfiguration *configuration, QObject *parent) : QObject(parent), m_configuration(configuration) {}

void User::setConfiguration(UserConfiguration *configuration)
{
    if (m_configuration == configuration)
        return;
    m_configuration = configuration;
    emit configurationChanged(configuration);
}

} // namespace tessaro::kit
