#pragma once

#include <QString>

namespace tessaro {

// What is needed to sign App Store Connect tokens. `privateKey` is the base64 text of the
// PKCS#8 DER form of a P-256 key (the body of a .p8 file); PEM boundary lines and white
// space around or inside it are tolerated. Checked when an AscTokenIssuer is built from it.
struct ApiConfiguration {
    QString issuerId;
    QString keyId;
    QString privateKey;
    int tokenLifetimeSeconds = 1200;
};

} // namespace tessaro
