#include "credential_forms.h"

#include "api_configuration.h"
#include "asc_error.h"
#include "asc_token_issuer.h"
#include "private_key_text.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tessaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CredentialForms", text);
}

} // namespace

std::optional<QString> keyIDFormProblem(const QString &keyID)
{
    const QString value = keyID.trimmed();
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{10}")));
    if (value.isEmpty() || form.match(value).hasMatch())
        return std::nullopt;
    return tr("A Key ID is 10 characters, upper-case letters and digits only (like 2X9R4HXF34).");
}

std::optional<QString> issuerIDFormProblem(const QString &issuerID)
{
    const QString value = issuerID.trimmed();
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    if (value.isEmpty() || form.match(value).hasMatch())
        return std::nullopt;
    return tr("An Issuer ID is a UUID: 32 hexadecimal digits in groups of 8-4-4-4-12 "
              "(like 69a6de7e-0000-47e3-e053-5b8c7c11a4d1).");
}

std::optional<QString> privateKeyLabelProblem(const QString &privateKey)
{
    // The same elliptic-curve key saved in the older SEC1 form: the signer reads
    // only PKCS#8, so name the difference rather than call the key unreadable.
    if (privateKey.contains(QLatin1String("BEGIN EC PRIVATE KEY")))
        return tr("This key is in the \"EC PRIVATE KEY\" form. App Store Connect API keys are the .p8 files "
                  "App Store Connect gives, in PKCS#8 form between BEGIN PRIVATE KEY and END PRIVATE KEY lines. "
                  "Use that file as downloaded, or convert this key to PKCS#8 "
                  "(openssl pkcs8 -topk8 -nocrypt -in key.pem).");
    // Begun but never ended: the file was cut short on its way here.
    const qsizetype begin = privateKey.indexOf(QLatin1String("-----BEGIN PRIVATE KEY-----"));
    if (begin >= 0 && privateKey.indexOf(QLatin1String("-----END PRIVATE KEY-----"), begin) < 0)
        return tr("This key file looks cut short: it starts like an App Store Connect API key but ends before its "
                  "END PRIVATE KEY line. Download the key from App Store Connect again, or use a complete copy of "
                  "the .p8 file.");
    return std::nullopt;
}

QString unusableKeyProblem(const ApiConfigurationError &error)
{
    if (error.reason() == ApiConfigurationError::Reason::KeyNotP256) {
        const QString found = error.found();
        // The signer names the algorithm of a key of another kind, or the curve of an
        // elliptic-curve key.
        static const QStringList kinds = {QStringLiteral("RSA"), QStringLiteral("DSA"), QStringLiteral("Ed25519"),
                                          QStringLiteral("Ed448")};
        const QString what = found.isEmpty()                 ? tr("this is a key of another kind")
                             : found == QLatin1String("DSA") ? tr("this is a DSA key")
                             : kinds.contains(found)         ? tr("this is an %1 key").arg(found)
                                                             : tr("this is an elliptic-curve key on the %1 curve").arg(found);
        return tr("This private key is not an App Store Connect API key: those are P-256 elliptic-curve "
                  "keys, and %1. Download the key from App Store Connect again.")
            .arg(what);
    }
    switch (error.reason()) {
    case ApiConfigurationError::Reason::MissingIssuerId: return tr("The Issuer ID is missing.");
    case ApiConfigurationError::Reason::MissingKeyId: return tr("The Key ID is missing.");
    default: break;
    }
    return tr("This is not a readable App Store Connect API key: expected the contents of a .p8 file, "
              "a PKCS#8 private key between its BEGIN and END PRIVATE KEY lines.");
}

QString signingLibraryProblem(const QString &reason)
{
    return tr("This computer cannot sign requests, so no key can be checked on it: %1. Install or repair that "
              "library, then check the key again.")
        .arg(reason.trimmed().chopped(reason.trimmed().endsWith(u'.') ? 1 : 0));
}

std::optional<QString> privateKeyFormProblem(const QString &privateKey)
{
    if (privateKey.trimmed().isEmpty())
        return std::nullopt;
    if (auto problem = privateKeyLabelProblem(privateKey))
        return problem;
    // The token signer reads the key exactly as a request would; the IDs here
    // only get it past its own checks of them.
    ApiConfiguration configuration;
    configuration.issuerId = QStringLiteral("form-check");
    configuration.keyId = QStringLiteral("form-check");
    configuration.privateKey = normalizedPrivateKey(privateKey);
    configuration.tokenLifetimeSeconds = AscTokenIssuer::kMaximumLifetimeSeconds;
    try {
        AscTokenIssuer issuer(configuration);
        return std::nullopt;
    } catch (const ApiConfigurationError &error) {
        return unusableKeyProblem(error);
    } catch (const SigningLibraryUnavailable &) {
        // The key cannot be read here without the signing library: judge nothing,
        // the check says it could not be made and why.
        return std::nullopt;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace tessaro
