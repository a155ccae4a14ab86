#pragma once

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace tessaro::crypto {

// The few libcrypto functions that token signing uses, looked up when a token
// is first needed. Linking libcrypto into the application made every start map
// and relocate all of it, a noticeable share of the time to the first window,
// for a library most starts never call before the window is up.
struct Library {
    decltype(&::OPENSSL_cleanse) OPENSSL_cleanse = nullptr;
    decltype(&::d2i_PKCS8_PRIV_KEY_INFO) d2i_PKCS8_PRIV_KEY_INFO = nullptr;
    decltype(&::PKCS8_PRIV_KEY_INFO_free) PKCS8_PRIV_KEY_INFO_free = nullptr;
    decltype(&::EVP_PKCS82PKEY) EVP_PKCS82PKEY = nullptr;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
    decltype(&::EVP_PKEY_get_base_id) EVP_PKEY_get_base_id = nullptr;
    decltype(&::EVP_PKEY_get_utf8_string_param) EVP_PKEY_get_utf8_string_param = nullptr;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_sha256) EVP_sha256 = nullptr;
    decltype(&::EVP_DigestSignInit) EVP_DigestSignInit = nullptr;
    decltype(&::EVP_DigestSign) EVP_DigestSign = nullptr;
    decltype(&::d2i_ECDSA_SIG) d2i_ECDSA_SIG = nullptr;
    decltype(&::ECDSA_SIG_get0_r) ECDSA_SIG_get0_r = nullptr;
    decltype(&::ECDSA_SIG_get0_s) ECDSA_SIG_get0_s = nullptr;
    decltype(&::ECDSA_SIG_free) ECDSA_SIG_free = nullptr;
    decltype(&::BN_bn2binpad) BN_bn2binpad = nullptr;
};

// Loads libcrypto on the first call; safe from any thread. Throws
// SigningLibraryUnavailable (asc_token_issuer.h) naming the library and what
// went wrong when it cannot be loaded or lacks a function, on this call and
// every later one.
const Library &library();

// For tests of a machine without the library: the file to load instead. Has
// an effect only before the first call of library().
void setLibraryFileForTesting(const char *file);

} // namespace tessaro::crypto
