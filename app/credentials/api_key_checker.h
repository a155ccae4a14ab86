#pragma once

#include <QString>

#include <QCoroTask>

namespace tessaro {

// The three values one key check sends, the private key already reduced to its
// bare base64 body.
struct KeyCredentials {
    QString issuerID;
    QString keyID;
    QString privateKeyBase64;
};

// Checks App Store Connect credentials with one real request. Finishes when the
// service accepted them; throws (std::exception) with a readable description
// when the key is unusable, the request fails or the service refuses it.
class APIKeyChecker {
public:
    virtual ~APIKeyChecker() = default;
    virtual QCoro::Task<void> check(KeyCredentials credentials) = 0;
};

} // namespace tessaro
