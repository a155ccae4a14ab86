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

// Unjudged because this machine cannot sign a request at all: waiting helps
// nothing, the reason says what is missing here.
class KeyCheckImpossibleHere : public KeyCheckUnavailable {
public:
    using KeyCheckUnavailable::KeyCheckUnavailable;
};

// The service turned the key away; the status tells a key it does not know
// (401) from one it knows that may not do this (403).
class KeyRefused : public std::runtime_error {
public:
    KeyRefused(int httpStatus, const std::string &what)
        : std::runtime_error(what)
        , m_httpStatus(httpStatus)
    {
    }
    int httpStatus() const { return m_httpStatus; }

private:
    int m_httpStatus;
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

// What a failed check tells a user, parted into a sentence (what happened,
// whose doing it was and what to do) and the service's or the connection's
// own words, for a tooltip or a secondary line.
struct FailedKeyCheckWords {
    QString sentence;
    QString detail;
};

// The one line a failed check shows: "Invalid credentials: …" only when the
// key was refused, else that the key is unusable, that it could not be
// checked on this computer, or that it could not be checked and why. The
// line is stored with the key: it starts with words of its kind and carries
// a refusal's status, so that it alone gives its words back.
QString describeFailedKeyCheck(const std::exception &error);

// The words of a line made by describeFailedKeyCheck(), in this run or
// stored before; a line of another kind (the client's own words) is parted
// into its sentence and its status, or kept as it is.
FailedKeyCheckWords failedKeyCheckWords(const QString &described);

} // namespace tessaro
