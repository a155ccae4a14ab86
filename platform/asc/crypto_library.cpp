#include "crypto_library.h"

#include "asc_token_issuer.h"

#include <QLibrary>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

namespace tessaro::crypto {

namespace {

template<typename Function> void resolve(QLibrary &library, Function &function, const char *name, QStringList &missing)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        missing.append(QString::fromLatin1(name));
}

struct Loaded {
    Library functions;
    std::optional<std::string> failure;
};

const char *g_file = TESSARO_CRYPTO_LIBRARY;

// Where the library is looked for. On macOS a copy inside the application
// bundle comes first, then the system's search path; never the folder the
// application was built in.
QStringList candidates()
{
    QStringList files;
#ifdef Q_OS_MACOS
    if (!QString::fromLatin1(g_file).contains(u'/'))
        files.append(QStringLiteral("@executable_path/../Frameworks/") + QString::fromLatin1(g_file));
#endif
    files.append(QString::fromLatin1(g_file));
    return files;
}

Loaded load()
{
    Loaded loaded;
    const std::string name = g_file;
    // Never unloaded: the functions are used for as long as the process runs.
    QLibrary library;
    QString error;
    for (const QString &file : candidates()) {
        library.setFileName(file);
        if (library.load())
            break;
        error = library.errorString();
    }
    if (!library.isLoaded()) {
        loaded.failure = "The signing library " + name + " could not be loaded: " + error.toStdString();
        return loaded;
    }
    Library &f = loaded.functions;
    QStringList missing;
#define TESSARO_RESOLVE(name) resolve(library, f.name, #name, missing)
    TESSARO_RESOLVE(OPENSSL_cleanse);
    TESSARO_RESOLVE(d2i_PKCS8_PRIV_KEY_INFO);
    TESSARO_RESOLVE(PKCS8_PRIV_KEY_INFO_free);
    TESSARO_RESOLVE(EVP_PKCS82PKEY);
    TESSARO_RESOLVE(EVP_PKEY_free);
    TESSARO_RESOLVE(EVP_PKEY_get_base_id);
    TESSARO_RESOLVE(EVP_PKEY_get_utf8_string_param);
    TESSARO_RESOLVE(EVP_MD_CTX_new);
    TESSARO_RESOLVE(EVP_MD_CTX_free);
    TESSARO_RESOLVE(EVP_sha256);
    TESSARO_RESOLVE(EVP_DigestSignInit);
    TESSARO_RESOLVE(EVP_DigestSign);
    TESSARO_RESOLVE(d2i_ECDSA_SIG);
    TESSARO_RESOLVE(ECDSA_SIG_get0_r);
    TESSARO_RESOLVE(ECDSA_SIG_get0_s);
    TESSARO_RESOLVE(ECDSA_SIG_free);
    TESSARO_RESOLVE(BN_bn2binpad);
#undef TESSARO_RESOLVE
    if (!missing.isEmpty())
        loaded.failure = "The signing library " + name + " lacks " + missing.join(QStringLiteral(", ")).toStdString();
    return loaded;
}

} // namespace

const Library &library()
{
    static const Loaded loaded = load();
    if (loaded.failure)
        throw SigningLibraryUnavailable(*loaded.failure);
    return loaded.functions;
}

void setLibraryFileForTesting(const char *file)
{
    g_file = file;
}

} // namespace tessaro::crypto
