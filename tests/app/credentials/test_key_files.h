#pragma once

#include <QByteArray>
#include <QString>

namespace testing {

// A fresh P-256 private key in PKCS#8 PEM form, as App Store Connect hands out.
QByteArray generatePkcs8PrivateKeyPem();
// The same kind of key in the algorithm-specific ("EC PRIVATE KEY") form.
QByteArray generateEcPrivateKeyPem();

} // namespace testing
