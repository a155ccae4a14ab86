#pragma once

#include <QByteArray>
#include <QString>

namespace testing {

// A fresh P-256 private key in PKCS#8 PEM form, as App Store Connect hands out.
QByteArray generatePkcs8PrivateKeyPem();
// The same kind of key in the algorithm-specific ("EC PRIVATE KEY") form.
QByteArray generateEcPrivateKeyPem();
// PKCS#8 PEM keys of kinds App Store Connect does not issue: "RSA" or an EC
// curve other than P-256 ("P-384").
QByteArray generateOtherPkcs8PrivateKeyPem(const char *kind);

} // namespace testing
