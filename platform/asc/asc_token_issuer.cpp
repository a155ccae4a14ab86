#include "asc_token_issuer.h"

#include "asc_error.h"
#include "crypto_library.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <openssl/core_names.h>

#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

// What a key of the wrong kind is, in the words a user may know it by.
QString keyKindName(int base)
{
    switch (base) {
    case EVP_PKEY_RSA:
    case EVP_PKEY_RSA_PSS: return QStringLiteral("RSA");
    case EVP_PKEY_DSA: return QStringLiteral("DSA");
    case EVP_PKEY_ED25519: return QStringLiteral("Ed25519");
    case EVP_PKEY_ED448: return QStringLiteral("Ed448");
    default: return {};
    }
}

QString curveName(const char *group)
{
    if (std::strcmp(group, SN_secp384r1) == 0)
        return QStringLiteral("P-384");
    if (std::strcmp(group, SN_secp521r1) == 0)
        return QStringLiteral("P-521");
    return QString::fromLatin1(group);
}

constexpr auto kAudience = "appstoreconnect-v1";

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray normalizedKeyText(const QString &key)
{
    QString text = key;
    text.remove(QStringLiteral("-----BEGIN PRIVATE KEY-----"));
    text.remove(QStringLiteral("-----END PRIVATE KEY-----"));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text.toLatin1();
}

struct DerBuffer {
    QByteArray bytes;
    ~DerBuffer()
    {
        if (!bytes.isEmpty())
            crypto::library().OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    }
};

} // namespace

struct AscTokenIssuer::Key {
    EVP_PKEY *pkey = nullptr;
    ~Key()
    {
        if (pkey)
            crypto::library().EVP_PKEY_free(pkey);
    }
};

AscTokenIssuer::AscTokenIssuer(const ApiConfiguration &configuration)
    : m_key(std::make_unique<Key>())
    , m_issuerId(configuration.issuerId.trimmed())
    , m_keyId(configuration.keyId.trimmed())
    , m_lifetime(configuration.tokenLifetimeSeconds)
{
    using Reason = ApiConfigurationError::Reason;
    if (m_issuerId.isEmpty())
        throw ApiConfigurationError(Reason::MissingIssuerId);
    if (m_keyId.isEmpty())
        throw ApiConfigurationError(Reason::MissingKeyId);
    if (m_lifetime < 0 || m_lifetime > kMaximumLifetimeSeconds)
        throw ApiConfigurationError(Reason::LifetimeOutOfRange);

    const crypto::Library &c = crypto::library();
    const QByteArray text = normalizedKeyText(configuration.privateKey);
    // Boundary lines with another label (EC PRIVATE KEY, ENCRYPTED PRIVATE KEY) are left in.
    if (text.contains("-----BEGIN"))
        throw ApiConfigurationError(Reason::KeyNotPkcs8);
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.isEmpty())
        throw ApiConfigurationError(Reason::KeyNotBase64);
    DerBuffer der{std::move(*decoded)};

    const auto *cursor = reinterpret_cast<const unsigned char *>(der.bytes.constData());
    PKCS8_PRIV_KEY_INFO *info = c.d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, long(der.bytes.size()));
    if (!info)
        throw ApiConfigurationError(Reason::KeyNotPkcs8);
    m_key->pkey = c.EVP_PKCS82PKEY(info);
    c.PKCS8_PRIV_KEY_INFO_free(info);
    if (!m_key->pkey)
        throw ApiConfigurationError(Reason::KeyNotPkcs8);
    if (const int base = c.EVP_PKEY_get_base_id(m_key->pkey); base != EVP_PKEY_EC)
        throw ApiConfigurationError(Reason::KeyNotP256, keyKindName(base));
    char group[64] = {};
    size_t groupLength = 0;
    if (c.EVP_PKEY_get_utf8_string_param(m_key->pkey, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &groupLength) !=
        1)
        throw ApiConfigurationError(Reason::KeyNotP256);
    if (std::strcmp(group, SN_X9_62_prime256v1) != 0)
        throw ApiConfigurationError(Reason::KeyNotP256, curveName(group));
}

AscTokenIssuer::~AscTokenIssuer() = default;

QByteArray AscTokenIssuer::token()
{
    return tokenAt(QDateTime::currentSecsSinceEpoch());
}

QByteArray AscTokenIssuer::tokenAt(qint64 nowSeconds)
{
    // Renew a minute early (less for short lifetimes) so a token never expires in flight.
    const qint64 margin = std::min<qint64>(60, m_lifetime / 2);
    if (m_token.isEmpty() || nowSeconds >= m_expiresAt - margin || nowSeconds < m_expiresAt - m_lifetime) {
        m_token = sign(nowSeconds);
        m_expiresAt = nowSeconds + m_lifetime;
    }
    return m_token;
}

QByteArray AscTokenIssuer::sign(qint64 issuedAt)
{
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("ES256")},
                             {QStringLiteral("kid"), m_keyId},
                             {QStringLiteral("typ"), QStringLiteral("JWT")}};
    const QJsonObject claims{{QStringLiteral("iss"), m_issuerId},
                             {QStringLiteral("iat"), issuedAt},
                             {QStringLiteral("exp"), issuedAt + m_lifetime},
                             {QStringLiteral("aud"), QLatin1String(kAudience)}};
    const QByteArray signingInput = base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                                    base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));

    const crypto::Library &c = crypto::library();
    EVP_MD_CTX *context = c.EVP_MD_CTX_new();
    size_t derLength = 0;
    QByteArray der;
    bool ok = context && c.EVP_DigestSignInit(context, nullptr, c.EVP_sha256(), nullptr, m_key->pkey) == 1 &&
              c.EVP_DigestSign(context, nullptr, &derLength,
                               reinterpret_cast<const unsigned char *>(signingInput.constData()),
                               size_t(signingInput.size())) == 1;
    if (ok) {
        der.resize(qsizetype(derLength));
        ok = c.EVP_DigestSign(context, reinterpret_cast<unsigned char *>(der.data()), &derLength,
                              reinterpret_cast<const unsigned char *>(signingInput.constData()),
                              size_t(signingInput.size())) == 1;
        der.resize(qsizetype(derLength));
    }
    c.EVP_MD_CTX_free(context);
    if (!ok)
        throw std::runtime_error("Signing the App Store Connect token failed");

    // JOSE wants the raw r||s pair, each left-padded to 32 bytes, not OpenSSL's DER.
    const auto *cursor = reinterpret_cast<const unsigned char *>(der.constData());
    ECDSA_SIG *signature = c.d2i_ECDSA_SIG(nullptr, &cursor, long(der.size()));
    if (!signature)
        throw std::runtime_error("Signing the App Store Connect token failed");
    QByteArray raw(64, '\0');
    const bool padded =
        c.BN_bn2binpad(c.ECDSA_SIG_get0_r(signature), reinterpret_cast<unsigned char *>(raw.data()), 32) == 32 &&
        c.BN_bn2binpad(c.ECDSA_SIG_get0_s(signature), reinterpret_cast<unsigned char *>(raw.data()) + 32, 32) == 32;
    c.ECDSA_SIG_free(signature);
    if (!padded)
        throw std::runtime_error("Signing the App Store Connect token failed");
    return signingInput + '.' + base64Url(raw);
}

} // namespace tessaro
