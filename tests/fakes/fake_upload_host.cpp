#include "fake_upload_host.h"

#include "test_keys.h"

#include <QHash>

#include <httplib.h>
#include <openssl/pem.h>

#include <mutex>
#include <thread>

namespace fakes {

struct FakeUploadHost::State {
    std::unique_ptr<httplib::Server> server;
    QString scheme = QStringLiteral("http");
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    QHash<QString, QByteArray> assets;
    QList<Part> parts;
    int failures = 0;
    int failureStatus = 0;
    QByteArray failureBody;
    bool discardBytes = false;
};

namespace {

std::unique_ptr<httplib::Server> tlsServer(const TestCertificate &tls)
{
    BIO *certificateBio = BIO_new_mem_buf(tls.certificatePem.constData(), int(tls.certificatePem.size()));
    BIO *keyBio = BIO_new_mem_buf(tls.privateKeyPem.constData(), int(tls.privateKeyPem.size()));
    X509 *certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    // The server context takes its own references.
    auto server = std::make_unique<httplib::SSLServer>(certificate, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    BIO_free(certificateBio);
    BIO_free(keyBio);
    if (!server->is_valid())
        throw std::runtime_error("the upload host rejected its certificate");
    return server;
}

} // namespace

FakeUploadHost::FakeUploadHost()
    : d(std::make_unique<State>())
{
    d->server = std::make_unique<httplib::Server>();
    configure();
}

FakeUploadHost::FakeUploadHost(const TestCertificate &tls)
    : d(std::make_unique<State>())
{
    d->server = tlsServer(tls);
    d->scheme = QStringLiteral("https");
    configure();
}

void FakeUploadHost::configure()
{
    d->server->set_payload_max_length(64 * 1024 * 1024);
    // The server waits this long for a connection's first request too (after
    // the TLS handshake): on a busy machine a client can take over a second
    // to send it.
    d->server->set_keep_alive_timeout(5);
    // Parts of megabytes under a sanitizer on a busy machine may take longer to
    // arrive than the server's default few seconds of read silence.
    d->server->set_read_timeout(30, 0);
    d->server->set_write_timeout(30, 0);
    d->server->set_tcp_nodelay(true);
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        const QString path = QString::fromStdString(request.path);
        const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
        Part part{
            QString::fromStdString(request.method), path, {}, qint64(request.body.size()), 200, request.remote_port};
        for (const auto &[name, value] : request.headers)
            part.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});

        std::lock_guard lock(d->mutex);
        bool ok = false;
        const qint64 offset = segments.size() == 3 ? segments.at(2).toLongLong(&ok) : -1;
        if (d->failures > 0) {
            --d->failures;
            part.status = d->failureStatus;
            response.status = d->failureStatus;
            response.set_content(d->failureBody.toStdString(), "text/plain");
        } else if (segments.size() != 3 || segments.first() != u"assets" || !ok || offset < 0) {
            part.status = 404;
            response.status = 404;
        } else {
            if (!d->discardBytes) {
                QByteArray &bytes = d->assets[segments.at(1)];
                const qint64 end = offset + qint64(request.body.size());
                if (bytes.size() < end)
                    bytes.resize(end, '\0');
                std::copy(request.body.begin(), request.body.end(), bytes.begin() + offset);
            }
            response.status = 200;
        }
        d->parts.append(part);
    };
    d->server->Put(".*", handler);
    d->server->Post(".*", handler);
}

FakeUploadHost::~FakeUploadHost()
{
    stop();
}

bool FakeUploadHost::start()
{
    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    for (int i = 0; i < 5000 && !d->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return d->server->is_running();
}

void FakeUploadHost::stop()
{
    if (d->thread.joinable()) {
        d->server->stop();
        d->thread.join();
    }
}

QUrl FakeUploadHost::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(d->scheme).arg(d->port));
}

QUrl FakeUploadHost::partUrl(const QString &assetId, qint64 offset) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/assets/%3/%4")
                    .arg(d->scheme)
                    .arg(d->port)
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(assetId)))
                    .arg(offset));
}

QByteArray FakeUploadHost::bytes(const QString &assetId) const
{
    std::lock_guard lock(d->mutex);
    return d->assets.value(assetId);
}

QList<FakeUploadHost::Part> FakeUploadHost::parts() const
{
    std::lock_guard lock(d->mutex);
    return d->parts;
}

void FakeUploadHost::clear()
{
    std::lock_guard lock(d->mutex);
    d->assets.clear();
    d->parts.clear();
}

void FakeUploadHost::failNext(int status, const QByteArray &body, int times)
{
    std::lock_guard lock(d->mutex);
    d->failures = times;
    d->failureStatus = status;
    d->failureBody = body;
}

void FakeUploadHost::setDiscardBytes(bool discard)
{
    std::lock_guard lock(d->mutex);
    d->discardBytes = discard;
}

} // namespace fakes
