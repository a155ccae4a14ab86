#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace fakes {

// s3rver, the S3-compatible test server from tests/servers (installed by
// scripts/install-deps), run on 127.0.0.1 with a free port and an empty data
// folder of its own. It knows one access key id (below) and refuses others,
// but does not verify Signature V4 itself.
class S3rverProcess {
public:
    static constexpr char accessKeyId[] = "S3RVER";
    static constexpr char secretAccessKey[] = "S3RVER";

    S3rverProcess();
    ~S3rverProcess();
    S3rverProcess(const S3rverProcess &) = delete;
    S3rverProcess &operator=(const S3rverProcess &) = delete;

    // Starts the server with the given buckets and waits until it listens.
    // False (with the reason in errorString()) when it could not start.
    bool start(const QStringList &buckets);
    void stop();

    int port() const { return m_port; }
    // The server's process id; 0 while none runs.
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    // http://127.0.0.1:<port>
    QString endpoint() const;
    // Where the server keeps its objects (one folder per bucket).
    QString dataDirectory() const { return m_data.path(); }
    QString errorString() const { return m_error; }

private:
    QTemporaryDir m_data;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace fakes
