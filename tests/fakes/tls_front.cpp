#include "tls_front.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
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

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString nghttpxPath()
{
    // Debian installs it in sbin, which is not on every user's PATH.
    QString path = QStandardPaths::findExecutable(QStringLiteral("nghttpx"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("nghttpx"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return path;
}

} // namespace

ThrowAwayCertificate makeLoopbackCertificate()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    BIO *certificateBio = BIO_new(BIO_s_mem());
    BIO *keyBio = BIO_new(BIO_s_mem());
    unsigned char serial[16];
    bool ok = key && certificate && RAND_bytes(serial, sizeof serial) == 1;
    if (ok) {
        serial[0] &= 0x7f; // a positive serial number
        BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
        ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) &&
             X509_set_version(certificate, X509_VERSION_3) == 1;
        BN_free(number);
    }
    if (ok) {
        X509_NAME *name = X509_get_subject_name(certificate);
        ok = X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"),
                                        -1, -1, 0) == 1 &&
             X509_set_issuer_name(certificate, name) == 1 && X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) &&
             X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600) && X509_set_pubkey(certificate, key) == 1 &&
             addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
             addExtension(certificate, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(certificate, NID_key_usage, "critical,digitalSignature") &&
             addExtension(certificate, NID_ext_key_usage, "serverAuth") &&
             X509_sign(certificate, key, EVP_sha256()) > 0 && PEM_write_bio_X509(certificateBio, certificate) == 1 &&
             PEM_write_bio_PKCS8PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    }
    ThrowAwayCertificate result;
    if (ok)
        result = {readBio(certificateBio), readBio(keyBio)};
    BIO_free(certificateBio);
    BIO_free(keyBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!ok)
        throw std::runtime_error("making the throw-away certificate failed");
    return result;
}

struct TlsFront::State {
    quint16 backendPort = 0;
    int maxConcurrentStreams = 0;
    quint16 port = 0;
    QTemporaryDir directory;
    ThrowAwayCertificate certificate = makeLoopbackCertificate();
    QProcess process;
    QString error;
};

TlsFront::TlsFront(quint16 backendPort, int maxConcurrentStreams)
    : d(std::make_unique<State>())
{
    d->backendPort = backendPort;
    d->maxConcurrentStreams = maxConcurrentStreams;
}

TlsFront::~TlsFront()
{
    stop();
}

bool TlsFront::start()
{
    const QString program = nghttpxPath();
    if (program.isEmpty()) {
        d->error = QStringLiteral("nghttpx is not installed (scripts/install-deps installs it)");
        return false;
    }
    const QString keyPath = d->directory.filePath(QStringLiteral("front.key"));
    const QString certificatePath = d->directory.filePath(QStringLiteral("front.crt"));
    for (const auto &[path, bytes] : {std::pair{keyPath, d->certificate.privateKeyPem},
                                      std::pair{certificatePath, d->certificate.certificatePem}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            d->error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    // Never the machine's own configuration: an empty file of its own, as
    // some builds refuse to read /dev/null as one.
    const QString configPath = d->directory.filePath(QStringLiteral("nghttpx.conf"));
    if (QFile config(configPath); !config.open(QIODevice::WriteOnly)) {
        d->error = QStringLiteral("cannot write %1").arg(configPath);
        return false;
    }
    const QString errorLog = d->directory.filePath(QStringLiteral("error.log"));
    // The port is chosen before the front binds it; another process may take it
    // in between, so a front that exits at once is tried again on another port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        d->port = freeLoopbackPort();
        // Its log goes to a file: a pipe nobody drains would stall it.
        d->process.setStandardOutputFile(QProcess::nullDevice());
        d->process.setStandardErrorFile(QProcess::nullDevice());
        d->process.start(
            program, {
                         QStringLiteral("--conf=%1").arg(configPath),
                         // One process, so stopping it leaves no worker behind.
                         QStringLiteral("--single-process"),
                         QStringLiteral("--frontend=127.0.0.1,%1").arg(d->port),
                         QStringLiteral("--backend=127.0.0.1,%1").arg(d->backendPort),
                         QStringLiteral("--no-ocsp"),
                         QStringLiteral("--frontend-http2-max-concurrent-streams=%1").arg(d->maxConcurrentStreams),
                         QStringLiteral("--accesslog-file=%1").arg(d->directory.filePath(QStringLiteral("access.log"))),
                         QStringLiteral("--accesslog-format=$alpn $remote_port"),
                         QStringLiteral("--errorlog-file=%1").arg(errorLog),
                         keyPath,
                         certificatePath,
                     });
        if (!d->process.waitForStarted(5000)) {
            d->error = d->process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && d->process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, d->port);
            if (socket.waitForConnected(200))
                return true;
            QThread::msleep(20);
            d->process.waitForFinished(0);
        }
        stop();
        QFile log(errorLog);
        d->error = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll())
                                                 : QStringLiteral("nghttpx did not start listening");
    }
    return false;
}

void TlsFront::stop()
{
    if (d->process.state() == QProcess::NotRunning)
        return;
    d->process.terminate(); // a fast shutdown
    if (!d->process.waitForFinished(5000)) {
        d->process.kill();
        d->process.waitForFinished(5000);
    }
}

QString TlsFront::errorString() const
{
    return d->error;
}

QUrl TlsFront::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(d->port));
}

QByteArray TlsFront::certificatePem() const
{
    return d->certificate.certificatePem;
}

QList<TlsFront::Arrival> TlsFront::arrivals() const
{
    QList<Arrival> result;
    QFile log(d->directory.filePath(QStringLiteral("access.log")));
    if (!log.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            result.append({QString::fromLatin1(fields[0]), fields[1].toUShort()});
    }
    return result;
}

} // namespace fakes
