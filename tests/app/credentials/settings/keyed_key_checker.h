#pragma once

#include "api_key_checker.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <stdexcept>

// Refuses the keys whose key ID is listed in `refused`, cannot reach the
// service for those in `unreachable`, finds it busy for those in
// `unavailable`, and accepts every other key.
class KeyedKeyChecker : public tessaro::APIKeyChecker {
public:
    QSet<QString> refused;
    QSet<QString> unreachable;
    QSet<QString> unavailable;
    QList<QString> checkedKeyIDs;

    QCoro::Task<void> check(tessaro::KeyCredentials credentials) override
    {
        checkedKeyIDs.append(credentials.keyID);
        if (unreachable.contains(credentials.keyID))
            throw tessaro::KeyCheckUnreachable("connection refused");
        if (unavailable.contains(credentials.keyID))
            throw tessaro::KeyCheckUnavailable("App Store Connect is unavailable (HTTP 503)");
        if (refused.contains(credentials.keyID))
            throw std::runtime_error("HTTP 401: NOT_AUTHORIZED");
        co_return;
    }
};
