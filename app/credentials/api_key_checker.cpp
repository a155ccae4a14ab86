#include "api_key_checker.h"

#include <QCoreApplication>

namespace tessaro {

QString describeFailedKeyCheck(const std::exception &error)
{
    const QString reason = QString::fromUtf8(error.what());
    if (dynamic_cast<const KeyCheckUnreachable *>(&error))
        return QCoreApplication::translate("APIKeyChecker",
                                           "App Store Connect could not be reached. Check your internet "
                                           "connection, then try again. (%1)")
            .arg(reason);
    // A user told their key is wrong when it was never looked at would replace a good key.
    if (dynamic_cast<const KeyCheckUnavailable *>(&error))
        return QCoreApplication::translate("APIKeyChecker", "The key could not be checked: ") + reason;
    return QCoreApplication::translate("APIKeyChecker", "Invalid credentials: ") + reason;
}

} // namespace tessaro
