#pragma once

#include "api_configuration.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace tessaro {

// The signing library could not be loaded or lacks a function: nothing about
// the key was judged. The text names the library and what went wrong.
class SigningLibraryUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Signs the bearer tokens of App Store Connect: an ES256 JWT with header alg/kid/typ and
// claims iss, iat, exp (iat + lifetime) and aud "appstoreconnect-v1". A token is reused
// until shortly before it expires. The private key stays inside OpenSSL and is never logged.
class AscTokenIssuer {
public:
    static constexpr int kMaximumLifetimeSeconds = 1200;

    // Throws ApiConfigurationError for an empty issuer or key ID, a key that is not base64,
    // not PKCS#8 or not P-256, or a lifetime outside 0 to 1200 seconds; and
    // SigningLibraryUnavailable when the key cannot be read for want of the library.
    explicit AscTokenIssuer(const ApiConfiguration &configuration);
    ~AscTokenIssuer();
    AscTokenIssuer(const AscTokenIssuer &) = delete;
    AscTokenIssuer &operator=(const AscTokenIssuer &) = delete;

    // A valid token for the current time.
    QByteArray token();
    // The same at a given time (seconds since the epoch); lets tests move the clock.
    QByteArray tokenAt(qint64 nowSeconds);

    const QString &issuerId() const { return m_issuerId; }
    const QString &keyId() const { return m_keyId; }

private:
    QByteArray sign(qint64 issuedAt);

    struct Key;
    std::unique_ptr<Key> m_key;
    QString m_issuerId;
    QString m_keyId;
    int m_lifetime;
    QByteArray m_token;
    qint64 m_expiresAt = 0;
};

} // namespace tessaro
