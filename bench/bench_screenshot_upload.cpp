// Sends a 50 MB screenshot asset as ten 5 MB parts to a loopback upload host, the way the
// screenshot upload does (each part read from disk when it is sent, over the token-free
// transfer), and has curl PUT the same parts to the same host in the same run. "ratio" is
// our throughput over curl's; 1.0 means as fast as curl.
#include "app_store_connect_app_screenshots_repository.h"
#include "asset_upload_client.h"
#include "fake_upload_host.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaro;

namespace {

constexpr qint64 kPartSize = 5 * 1024 * 1024;
constexpr int kParts = 10;
constexpr qint64 kTotal = kPartSize * kParts;

struct Setup {
    fakes::FakeUploadHost host;
    QTemporaryDir folder;
    QString asset;
    QStringList partFiles;
    QList<asc::UploadOperation> operations;
    std::shared_ptr<AssetUploadClient> client = std::make_shared<NetworkAssetUploadClient>();

    Setup()
    {
        host.setDiscardBytes(true);
        if (!host.start())
            qFatal("the upload host did not start");
        asset = folder.filePath(QStringLiteral("asset.png"));
        QFile file(asset);
        file.open(QIODevice::WriteOnly);
        QByteArray part(kPartSize, Qt::Uninitialized);
        for (int i = 0; i < kParts; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(part.data()), part.size() / 4);
            file.write(part);
            const QString partFile = folder.filePath(QStringLiteral("part-%1").arg(i));
            QFile out(partFile);
            out.open(QIODevice::WriteOnly);
            out.write(part);
            partFiles.append(partFile);
            asc::UploadOperation operation;
            operation.method = QStringLiteral("PUT");
            operation.url = host.partUrl(QStringLiteral("asset-1"), i * kPartSize).toString();
            operation.offset = i * kPartSize;
            operation.length = kPartSize;
            operation.requestHeaders = {{QStringLiteral("Content-Type"), QStringLiteral("image/png")}};
            operations.append(operation);
        }
    }

    void ours() { testing::waitFor(sendAssetParts(client, asset, operations, nullptr)); }

    void curl()
    {
        QStringList arguments{QStringLiteral("-sS"), QStringLiteral("--fail"),
                              QStringLiteral("-o"),  QStringLiteral("/dev/null"),
                              QStringLiteral("-H"),  QStringLiteral("Content-Type: image/png")};
        for (int i = 0; i < kParts; ++i)
            arguments << QStringLiteral("-T") << partFiles.at(i) << *operations.at(i).url;
        QProcess process;
        process.start(QStringLiteral("curl"), arguments);
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            qFatal("curl failed: %s", process.readAllStandardError().constData());
    }
};

Setup &setup()
{
    static Setup instance;
    return instance;
}

double g_ours = 0;
double g_curl = 0;

void BM_TessaroPartUpload(benchmark::State &state)
{
    QElapsedTimer timer;
    qint64 elapsed = 0;
    for (auto _ : state) {
        timer.start();
        setup().ours();
        elapsed += timer.nsecsElapsed();
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
    g_ours = double(state.iterations() * kTotal) / (double(elapsed) / 1e9);
    state.counters["MB_per_s"] = g_ours / 1e6;
}

void BM_CurlPartUpload(benchmark::State &state)
{
    QElapsedTimer timer;
    qint64 elapsed = 0;
    for (auto _ : state) {
        timer.start();
        setup().curl();
        elapsed += timer.nsecsElapsed();
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
    g_curl = double(state.iterations() * kTotal) / (double(elapsed) / 1e9);
    state.counters["MB_per_s"] = g_curl / 1e6;
}

} // namespace

BENCHMARK(BM_TessaroPartUpload)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_CurlPartUpload)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is not installed (scripts/install-deps installs it)\n");
        return 1;
    }
    setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ours > 0 && g_curl > 0)
        std::printf("ratio (our throughput / curl's): %.3f  [ours %.1f MB/s, curl %.1f MB/s]\n", g_ours / g_curl,
                    g_ours / 1e6, g_curl / 1e6);
    return 0;
}
