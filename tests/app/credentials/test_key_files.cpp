#include "test_key_files.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <stdexcept>
#include <string_view>

namespace testing {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct BioDeleter {
    void operator()(BIO *bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyDeleter> generateKey()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    if (!key)
        throw std::runtime_error("key generation failed");
    return std::unique_ptr<EVP_PKEY, KeyDeleter>(key);
}

QByteArray drain(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

} // namespace

QByteArray generatePkcs8PrivateKeyPem()
{
    auto key = generateKey();
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("PEM encoding failed");
    return drain(bio.get());
}

QByteArray generateEcPrivateKeyPem()
{
    auto key = generateKey();
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_PrivateKey_traditional(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("PEM encoding failed");
    return drain(bio.get());
}

QByteArray generateOtherPkcs8PrivateKeyPem(const char *kind)
{
    EVP_PKEY *raw = std::string_view(kind) == "RSA" ? EVP_RSA_gen(1024) : EVP_EC_gen(kind);
    if (!raw)
        throw std::runtime_error("key generation failed");
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(raw);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("PEM encoding failed");
    return drain(bio.get());
}

} // namespace testing
