#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

namespace fakes {

struct TestCertificate;

// A loopback stand-in for the presigned upload addresses App Store Connect hands out, started
// by a test on 127.0.0.1 with a free port. It takes PUT (or POST) requests on
// /assets/{assetId}/{offset} and writes each body into that asset's bytes at the offset.
// It checks no token: it records the headers so a test can prove none was sent. Given a
// certificate, it serves https with it.
class FakeUploadHost {
public:
    struct Part {
        QString method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 size = 0;
        int status = 0;
        // The client's end of the connection, telling which parts shared one.
        int remotePort = 0;
    };

    FakeUploadHost();
    explicit FakeUploadHost(const TestCertificate &tls);
    ~FakeUploadHost();
    FakeUploadHost(const FakeUploadHost &) = delete;
    FakeUploadHost &operator=(const FakeUploadHost &) = delete;

    bool start();
    void stop();
    QUrl baseUrl() const;

    // The URL of the part of `assetId` that starts at `offset`.
    QUrl partUrl(const QString &assetId, qint64 offset) const;

    // The bytes received for an asset so far, in place.
    QByteArray bytes(const QString &assetId) const;
    QList<Part> parts() const;
    void clear();

    // The next `times` parts are answered with `status` and `body` and not stored.
    void failNext(int status, const QByteArray &body, int times = 1);
    // Keep only the part count and sizes, not the bytes (for benchmarks).
    void setDiscardBytes(bool discard);

private:
    void configure();

    struct State;
    std::unique_ptr<State> d;
};

} // namespace fakes
