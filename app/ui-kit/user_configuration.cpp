#include "user_configuration.h"

namespace tessaro::kit {

UserConfiguration::UserConfiguration(bool isDarkModeEnabled, QObject *parent)
    : QObject(parent), m_isDarkModeEnabled(isDarkModeEnabled)
{
}

void UserConfiguration::setDarkModeEnabled(bool enabled)
{
    if (m_isDarkModeEnabled == enabled)
        return;
    m_isDarkModeEnabled = enabled;
    emit isDarkModeEnabledChanged(enabled);
}

} // namespace tessaro::kit
