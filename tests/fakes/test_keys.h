#pragma once

#include <QByteArray>
#include <QString>

namespace fakes {

// A key pair made fresh for one test run; no key is ever committed.
struct TestKeyPair {
    QByteArray privateKeyPem; // PKCS#8 "PRIVATE KEY" PEM
    QByteArray publicKeyPem;  // SubjectPublicKeyInfo "PUBLIC KEY" PEM

    // The PEM body alone: what a key file holds between its boundary lines, without white space.
    QString privateKeyBase64() const;
};

// An elliptic-curve key on `curve` (OpenSSL group name; "P-256" for App Store Connect keys).
TestKeyPair generateEcKey(const char *curve = "P-256");
// The "PUBLIC KEY" PEM of a PKCS#8 private key given as its PEM body (the
// Base64 between the boundary lines); empty when it reads as no key.
QByteArray publicKeyOf(const QString &privateKeyBase64);
// An RSA key, for tests that need a well-formed key of the wrong kind.
TestKeyPair generateRsaKey(int bits = 2048);

// A self-signed server certificate for a loopback address, valid for a day.
struct TestCertificate {
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};
TestCertificate generateServerCertificate(const char *ipAddress = "127.0.0.1");

} // namespace fakes
