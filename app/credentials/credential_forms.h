#pragma once

#include <QString>

#include <optional>

namespace tessaro {

class ApiConfigurationError;

// The forms of the three values of an App Store Connect API key, checked as
// they are entered so that nothing malformed is ever sent. Each returns what
// is expected when the value does not have that form, and nothing for a
// well-formed value or an empty one (a missing value is reported elsewhere).
// Surrounding white space is not held against a value.

// A key ID: ten upper-case letters and digits.
std::optional<QString> keyIDFormProblem(const QString &keyID);
// An issuer ID: a UUID.
std::optional<QString> issuerIDFormProblem(const QString &issuerID);
// A key text in a known form other than PKCS#8 (an "EC PRIVATE KEY"), named as such.
std::optional<QString> privateKeyLabelProblem(const QString &privateKey);
// The private key: a PKCS#8 P-256 elliptic-curve key, as App Store Connect issues.
std::optional<QString> privateKeyFormProblem(const QString &privateKey);

// What to tell of a key the signer would not take (nothing was sent with it).
QString unusableKeyProblem(const ApiConfigurationError &error);
// What to tell when this machine cannot sign a request; `reason` names the
// library and what is wrong with it.
QString signingLibraryProblem(const QString &reason);

} // namespace tessaro
