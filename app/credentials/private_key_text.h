#pragma once

#include <QString>

#include <optional>

namespace tessaro {

// Text helpers for App Store Connect private key files (PKCS#8 PEM, ".p8").

// True when the text holds both the begin and the end label of an unencrypted
// PKCS#8 private key, in exact case. Encrypted or algorithm-specific keys carry
// other labels and are refused.
bool isValidPrivateKey(const QString &text);

// The bare base64 body: the PKCS#8 begin and end boundary lines removed, then
// every white-space character. Other marker lines are left in place.
QString normalizedPrivateKey(const QString &text);

// The key ID a file name (without extension) carries, e.g. "AuthKey_ABC1234567".
std::optional<QString> extractKeyID(const QString &fileNameWithoutExtension);

// The key ID found in a file path by the naming rules of downloaded key files,
// falling back to the first run of ten upper-case letters or digits.
std::optional<QString> keyIDFromFilePath(const QString &path);

} // namespace tessaro
