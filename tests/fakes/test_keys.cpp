#include "test_keys.h"

#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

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

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    const bool ok = extension && X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

} // namespace

QByteArray publicKeyOf(const QString &privateKeyBase64)
{
    const QByteArray der = QByteArray::fromBase64(privateKeyBase64.toLatin1());
    const unsigned char *at = reinterpret_cast<const unsigned char *>(der.constData());
    EVP_PKEY *key = d2i_AutoPrivateKey(nullptr, &at, long(der.size()));
    if (!key)
        return {};
    BIO *bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (PEM_write_bio_PUBKEY(bio, key) == 1)
        pem = readBio(bio);
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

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

TestCertificate generateServerCertificate(const char *ipAddress)
{
    const TestKeyPair key = generateEcKey();
    BIO *keyBio = BIO_new_mem_buf(key.privateKeyPem.constData(), int(key.privateKeyPem.size()));
    EVP_PKEY *privateKey = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    X509 *certificate = X509_new();
    BIO *out = BIO_new(BIO_s_mem());
    // Clients match an address against the subject alternative names, not the common name.
    const QByteArray altName = QByteArray("IP:") + ipAddress;
    bool ok = privateKey && certificate && X509_set_version(certificate, 2) == 1 &&
              ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(certificate), -60) &&
              X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60) &&
              X509_set_pubkey(certificate, privateKey) == 1;
    if (ok) {
        X509_NAME *name = X509_get_subject_name(certificate);
        ok = X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char *>("Tessaro test upload host"), -1, -1,
                                        0) == 1 &&
             X509_set_issuer_name(certificate, name) == 1 &&
             addExtension(certificate, NID_subject_alt_name, altName.constData()) &&
             addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE") &&
             X509_sign(certificate, privateKey, EVP_sha256()) > 0 && PEM_write_bio_X509(out, certificate) == 1;
    }
    TestCertificate result;
    if (ok)
        result = {readBio(out), key.privateKeyPem};
    BIO_free(out);
    X509_free(certificate);
    EVP_PKEY_free(privateKey);
    if (!ok)
        throw std::runtime_error("test certificate generation failed");
    return result;
}

} // namespace fakes
