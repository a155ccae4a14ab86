#pragma once

#include "rate_limit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tessaro {

// One entry of an error document's `errors[]`.
struct AscErrorEntry {
    QString status;
    QString code;
    QString title;
    QString detail;
};

// Every failure of a request sent through AscRequestProvider.
//  - Transport: no HTTP reply at all (refused, unreachable, TLS); httpStatus() is 0.
//  - Timeout: the transfer timeout elapsed; httpStatus() is 0.
//  - Status: the service answered with a non-2xx status; errors() holds its error
//    document (empty when the body was not one, bodySample() then holds the start of it).
//  - Decoding: the reply could not be read as the expected document.
//  - Refused: the client refused to send (for example a paging link to another host).
// what() is a fixed sentence in the user's language; details are in the accessors.
class AscError : public std::runtime_error {
public:
    enum class Kind { Transport, Timeout, Status, Decoding, Refused };

    AscError(Kind kind, QString detail, int httpStatus = 0);

    Kind kind() const { return m_kind; }
    int httpStatus() const { return m_httpStatus; }
    const QString &detail() const { return m_detail; }
    const QList<AscErrorEntry> &errors() const { return m_errors; }
    const std::optional<RateLimit> &rateLimit() const { return m_rateLimit; }
    const QByteArray &bodySample() const { return m_bodySample; }

    // The first error entry's detail, else its title, else the detail given at construction.
    QString message() const;

    static AscError fromStatus(int httpStatus, const QByteArray &body, std::optional<RateLimit> rateLimit);
    // The same error, telling which reply it came from.
    AscError withReply(int httpStatus, std::optional<RateLimit> rateLimit) const;

private:
    Kind m_kind;
    int m_httpStatus;
    QString m_detail;
    QList<AscErrorEntry> m_errors;
    std::optional<RateLimit> m_rateLimit;
    QByteArray m_bodySample;
};

// What a failed request says about the key that signed it.
//  - Refused: the service rejected the key (401) or what it may do (403).
//  - NotJudged: no verdict came: no reply, none in time, a failing or busy
//    service, an unreadable reply, or nothing sent at all.
//  - Passed: the service let the key through and objected to the request itself.
enum class KeyVerdict { Refused, NotJudged, Passed };

KeyVerdict keyVerdictOf(const AscError &error);

// An API configuration refused at construction.
class ApiConfigurationError : public std::runtime_error {
public:
    enum class Reason { MissingIssuerId, MissingKeyId, KeyNotBase64, KeyNotPkcs8, KeyNotP256, LifetimeOutOfRange };

    explicit ApiConfigurationError(Reason reason, QString found = {});
    Reason reason() const { return m_reason; }
    // For a key of the wrong kind, what it is instead: "RSA", "Ed25519", or
    // the curve of an elliptic-curve key ("P-384"). Empty when not known.
    const QString &found() const { return m_found; }

private:
    Reason m_reason;
    QString m_found;
};

} // namespace tessaro
