#pragma once

#include <QObject>
#include <QPointer>

#include "user_configuration.h"

namespace tessaro::kit {

// A user and the configuration they go by. The configuration is borrowed: it
// may be shared with other holders, and a configuration that goes away reads
// as none rather than dangling.
class User : public QObject {
    Q_OBJECT
    Q_PROPERTY(tessaro::kit::UserConfiguration *configuration READ configuration WRITE setConfiguration NOTIFY
                   configurationChanged)
public:
    explicit User(UserConfiguration *configuration, QObject *parent = nullptr);

    UserConfiguration *configuration() const { return m_configuration; }
    void setConfiguration(UserConfiguration *configuration);

signals:
    void configurationChanged(tessaro::kit::UserConfiguration *configuration);

private:
    QPointer<UserConfiguration> m_configuration;
};

} // namespace tessaro::kit
