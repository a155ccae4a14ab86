#pragma once

#include <QObject>

namespace tessaro::kit {

// A user's display preference, observable so that whatever shows it follows a change.
class UserConfiguration : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDarkModeEnabled READ isDarkModeEnabled WRITE setDarkModeEnabled NOTIFY
                   isDarkModeEnabledChanged)
public:
    explicit UserConfiguration(bool isDarkModeEnabled = false, QObject *parent = nullptr);

    bool isDarkModeEnabled() const { return m_isDarkModeEnabled; }
    void setDarkModeEnabled(bool enabled);

signals:
    void isDarkModeEnabledChanged(bool enabled);

private:
    bool m_isDarkModeEnabled = false;
};

} // namespace tessaro::kit
