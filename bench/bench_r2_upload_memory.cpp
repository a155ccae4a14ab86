// The object store upload's peak memory against the size of the file: each
// file is sent to a loopback store that discards what it receives, and the
// process's peak resident size is read around the upload. "extra_MiB" is the
// peak over the resident size before the upload; it should stay flat as the
// file grows, since the file is streamed from disk.
#include "default_r2_storage_service.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaro;

namespace {

// A store that answers HEAD with 404 and a PUT, once its body has arrived, with 200.
class DiscardingStore final : public QObject {
public:
    DiscardingStore()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("the loopback store did not start");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    struct State {
        QByteArray head;
        qint64 remaining = -1;
    };

    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto state = std::make_shared<State>();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, state] {
            if (state->remaining < 0) {
                state->head += socket->readAll();
                const qsizetype end = state->head.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                qint64 length = 0;
                for (const QByteArray &line : state->head.left(end).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                state->remaining = length - (state->head.size() - end - 4);
                if (state->head.startsWith("HEAD ")) {
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                    return;
                }
            } else {
                state->remaining -= socket->readAll().size();
            }
            if (state->remaining <= 0) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
    }

    QTcpServer m_server;
};

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Lets the peak resident size start again from the current one.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_R2UploadPeakMemory(benchmark::State &state)
{
    const qint64 size = state.range(0) * 1024 * 1024;
    DiscardingStore store;
    DefaultR2StorageService service;
    service.setConfiguration(R2Configuration{store.endpoint(), QStringLiteral("KEY"), QStringLiteral("SECRET"),
                                             QStringLiteral("bench"), {}});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("upload.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            qFatal("could not make the file to upload");
    }
    double extra = 0;
    for (auto _ : state) {
        resetPeak();
        const qint64 before = statusKiB("VmRSS:");
        testing::waitFor(service.uploadFile(path, QStringLiteral("upload.bin")));
        extra = std::max(extra, double(statusKiB("VmHWM:") - before) / 1024.0);
    }
    state.counters["file_MiB"] = double(state.range(0));
    state.counters["extra_MiB"] = extra;
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_R2UploadPeakMemory)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
