#include "test_keys.h"

#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace fakes {

namespace {

QByteArray readBio(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(length));
}

TestKeyPair exportKey(EVP_PKEY *key)
{
    if (!key)
        throw std::runtime_error("test key generation failed");
    TestKeyPair pair;
    BIO *privateBio = BIO_new(BIO_s_mem());
    BIO *publicBio = BIO_new(BIO_s_mem());
    const bool ok = PEM_write_bio_PKCS8PrivateKey(privateBio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
                    PEM_write_bio_PUBKEY(publicBio, key) == 1;
    if (ok) {
        pair.privateKeyPem = readBio(privateBio);
        pair.publicKeyPem = readBio(publicBio);
    }
    BIO_free(privateBio);
    BIO_free(publicBio);
    EVP_PKEY_free(key);
    if (!ok)
        throw std::runtime_error("test key export failed");
    return pair;
}

} // namespace

QString TestKeyPair::privateKeyBase64() const
{
    QString text = QString::fromLatin1(privateKeyPem);
    text.remove(QStringLiteral("-----BEGIN PRIVATE KEY-----"));
    text.remove(QStringLiteral("-----END PRIVATE KEY-----"));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

TestKeyPair generateEcKey(const char *curve)
{
    return exportKey(EVP_EC_gen(curve));
}

TestKeyPair generateRsaKey(int bits)
{
    return exportKey(EVP_RSA_gen(static_cast<unsigned int>(bits)));
}

} // namespace fakes
