#pragma once

#include "api_key_checker.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <stdexcept>

// Refuses the keys whose key ID is listed; accepts every other key.
class KeyedKeyChecker : public tessaro::APIKeyChecker {
public:
    QSet<QString> refused;
    QList<QString> checkedKeyIDs;

    QCoro::Task<void> check(tessaro::KeyCredentials credentials) override
    {
        checkedKeyIDs.append(credentials.keyID);
        if (refused.contains(credentials.keyID))
            throw std::runtime_error("HTTP 401: NOT_AUTHORIZED");
        co_return;
    }
};
