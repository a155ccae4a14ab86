#pragma once

#include <QString>

#include <QCoroTask>

#include <exception>
#include <stdexcept>

namespace tessaro {

// The three values one key check sends, the private key already reduced to its
// bare base64 body.
struct KeyCredentials {
    QString issuerID;
    QString keyID;
    QString privateKeyBase64;
};

// A check that judged nothing: the service could not be reached, did not
// answer in time, or answered with something other than a verdict on the key.
class KeyCheckUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Unjudged because no answer came at all: no connection, or none in time.
class KeyCheckUnreachable : public KeyCheckUnavailable {
public:
    using KeyCheckUnavailable::KeyCheckUnavailable;
};

// Checks App Store Connect credentials with one real request. Finishes when the
// service accepted them; throws KeyCheckUnavailable when the key could not be
// checked, and any other std::exception with a readable description when the
// key is unusable or the service refused it.
class APIKeyChecker {
public:
    virtual ~APIKeyChecker() = default;
    virtual QCoro::Task<void> check(KeyCredentials credentials) = 0;
};

// The sentence a failed check shows: "Invalid credentials: …" only when the
// key was refused, else that it could not be checked and why.
QString describeFailedKeyCheck(const std::exception &error);

// A failed check's sentence as describeFailedKeyCheck() made it, parted into
// what a user is told (what happened and what to do) and the service's or
// the connection's own words, for a tooltip or a secondary line.
struct FailedKeyCheckWords {
    QString sentence;
    QString detail;
};
FailedKeyCheckWords failedKeyCheckWords(const QString &described);

} // namespace tessaro
