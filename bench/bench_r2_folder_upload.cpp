// A folder upload through the File Storage screen, its manager and the
// storage service, against s3rver on loopback, beside a bare loop that sends
// the same files one after another (a HEAD, then a PUT streamed from disk)
// over the same signer and the same network stack, in the same run: a
// folder of 300 files of 2 KB, one of 30 files of 2 MB, and one of both.
//
// Counters: files per second of each, their ratio (screen / bare; 1 is as
// fast as the bare loop), and the main thread's CPU time per file of each.
//
// Beside it, what one tick costs the screen's upload rows and report while a
// batch of 1, 300 or 3000 records is shown: the main thread's CPU time per
// tick of bytes sent (one file of 16 MB sent while the rest of the batch
// waits), and per file that fails (its row and the report). A cost that stays
// as the batch grows is the cost of what changed; one that grows with it
// works the whole batch out again at every tick.
#include "console.h"
#include "default_r2_storage_service.h"
#include "file_upload_section_manager.h"
#include "file_upload_view.h"
#include "memory_secret_store.h"
#include "r2_manager.h"
#include "r2_request.h"
#include "r2_request_signer.h"
#include "s3rver_process.h"
#include "settings_store.h"
#include "wait_for.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <QCoroNetworkReply>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

using namespace tessaro;

namespace {

constexpr qint64 kSmallSize = 2 * 1024;
constexpr qint64 kLargeSize = 2 * 1024 * 1024;

// The lines the system prints, dropped: both loops print as much, and a
// terminal would time its own scrolling.
class DiscardingSink final : public ConsoleSink {
public:
    void writeLine(const QString &) override {}
};

// CPU time of the calling thread (the main thread), in milliseconds.
double threadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

void writeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("could not write %s", qPrintable(path));
    file.write(QByteArray(size, 'f'));
}

struct Outcome {
    double seconds = 0;
    double cpuMs = 0;
};

// The bare loop: for each file a signed HEAD, then a signed PUT of the file.
QCoro::Task<void> bareLoop(QNetworkAccessManager &network, R2Configuration configuration, QStringList paths,
                           QString prefix)
{
    for (const QString &path : std::as_const(paths)) {
        const QString key = prefix + QFileInfo(path).fileName();
        R2Request head;
        head.method = "HEAD";
        head.url = QUrl(R2RequestSigner::objectURL(configuration, key));
        R2RequestSigner::signRequest(head, configuration);
        QNetworkRequest headRequest(head.url);
        for (const auto &[name, value] : head.headers())
            headRequest.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply> headReply(network.head(headRequest));
        co_await headReply.get();

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("could not read %s", qPrintable(path));
        R2Request put;
        put.method = "PUT";
        put.url = QUrl(R2RequestSigner::objectURL(configuration, key));
        put.setHeader("Content-Type", "application/octet-stream");
        put.setHeader("Content-Length", QByteArray::number(file.size()));
        R2RequestSigner::signRequest(put, configuration);
        QNetworkRequest putRequest(put.url);
        for (const auto &[name, value] : put.headers())
            putRequest.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply> putReply(network.put(putRequest, &file));
        co_await putReply.get();
        if (putReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            qFatal("the bare loop's PUT failed: %s", qPrintable(putReply->errorString()));
    }
}

void BM_R2FolderUpload(benchmark::State &state)
{
    const auto smallFiles = int(state.range(0));
    const auto largeFiles = int(state.range(1));
    const int fileCount = smallFiles + largeFiles;
    DiscardingSink quiet;
    console::setSink(&quiet);
    fakes::S3rverProcess server;
    if (!server.start({QStringLiteral("bench")}))
        qFatal("s3rver did not start: %s", qPrintable(server.errorString()));

    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("run0"));
    for (int i = 0; i < smallFiles; ++i)
        writeFile(source + QStringLiteral("/small/s%1.txt").arg(i, 3, 10, QLatin1Char('0')), kSmallSize);
    for (int i = 0; i < largeFiles; ++i)
        writeFile(source + QStringLiteral("/large/l%1.bin").arg(i, 2, 10, QLatin1Char('0')), kLargeSize);

    MemorySecretStore secrets;
    testing::waitFor(secrets.write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
    SettingsStore settings(folder.filePath(QStringLiteral("settings.ini")));
    settings.setValue(QStringLiteral("r2_endpoint"), server.endpoint());
    settings.setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
    settings.setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("bench"));
    R2Manager manager(secrets, settings);
    testing::waitFor(manager.loadSettings());
    const R2Configuration configuration = manager.currentConfiguration();
    DefaultR2StorageService &service = manager.r2Service();

    FileUploadView view(manager);
    view.resize(1000, 900);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("the screen did not show");
    QTest::qWait(200);

    QNetworkAccessManager network;
    QStringList paths = DefaultR2StorageService::filesUnder(source);
    Outcome app;
    Outcome bare;
    int run = 0;
    QString current = source;
    for (auto _ : state) {
        // A folder of a new name each time: nothing is taken, nothing asked.
        const QString next = folder.filePath(QStringLiteral("run%1").arg(++run));
        if (!QDir().rename(current, next))
            qFatal("could not rename the folder");
        current = next;
        paths = DefaultR2StorageService::filesUnder(current);

        QElapsedTimer clock;
        double cpu = threadCpuMs();
        clock.start();
        view.handleFolderChosen({current});
        {
            // Waits as the application does, in its event loop.
            QEventLoop loop;
            QTimer poll;
            poll.callOnTimeout([&] {
                if (!service.hasRunningUploads() && !view.fileManager().isBusy())
                    loop.quit();
            });
            poll.start(20);
            loop.exec();
        }
        app.seconds += double(clock.nsecsElapsed()) / 1e9;
        app.cpuMs += threadCpuMs() - cpu;
        if (!service.notUploaded().isEmpty())
            qFatal("the folder was not uploaded whole: %s",
                   qPrintable(service.notUploaded().first().name + u' ' + service.notUploaded().first().reason));

        cpu = threadCpuMs();
        clock.restart();
        testing::waitFor(bareLoop(network, configuration, paths, QStringLiteral("bare%1/").arg(run)));
        bare.seconds += double(clock.nsecsElapsed()) / 1e9;
        bare.cpuMs += threadCpuMs() - cpu;
    }
    const double files = double(fileCount) * double(state.iterations());
    state.counters["app_files_per_s"] = files / app.seconds;
    state.counters["bare_files_per_s"] = files / bare.seconds;
    state.counters["ratio"] = bare.seconds / app.seconds;
    state.counters["app_main_cpu_ms_per_file"] = app.cpuMs / files;
    state.counters["bare_main_cpu_ms_per_file"] = bare.cpuMs / files;
    console::setSink(nullptr);
}
BENCHMARK(BM_R2FolderUpload)
    ->ArgNames({"small", "large"})
    ->Args({300, 0})
    ->Args({0, 30})
    ->Args({300, 30})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_UploadRowsPerTick(benchmark::State &state)
{
    const auto batch = qsizetype(state.range(0));
    DiscardingSink quiet;
    console::setSink(&quiet);
    fakes::S3rverProcess server;
    if (!server.start({QStringLiteral("bench")}))
        qFatal("s3rver did not start: %s", qPrintable(server.errorString()));
    QTemporaryDir folder;
    const QString sent = folder.filePath(QStringLiteral("sent.bin"));
    writeFile(sent, 16 * 1024 * 1024);

    MemorySecretStore secrets;
    testing::waitFor(secrets.write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
    SettingsStore settings(folder.filePath(QStringLiteral("settings.ini")));
    settings.setValue(QStringLiteral("r2_endpoint"), server.endpoint());
    settings.setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
    settings.setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("bench"));
    R2Manager manager(secrets, settings);
    testing::waitFor(manager.loadSettings());
    DefaultR2StorageService &service = manager.r2Service();

    FileUploadView view(manager);
    view.resize(1000, 900);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("the screen did not show");
    QTest::qWait(200);

    // Lets the screen take in what changed: its throttled refreshes included.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QTest::qWait(250);
    };
    double byteCpuMs = 0;
    double byteTicks = 0;
    double failureCpuMs = 0;
    double failures = 0;
    int run = 0;
    for (auto _ : state) {
        ++run;
        // The file sent first, the rest of the batch waiting behind it.
        QList<QPair<QString, qint64>> files;
        for (qsizetype i = 0; i < batch; ++i)
            files.append({QStringLiteral("run%1/f%2.bin").arg(run).arg(i, 4, 10, QLatin1Char('0')), 4096});
        const QList<QUuid> records = service.queueUploads(files);
        settle();

        int ticks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&service, &DefaultR2StorageService::uploadRecordChanged, [&ticks] { ++ticks; });
        DefaultR2StorageService::BatchFile file;
        file.localPath = sent;
        file.key = files.first().first;
        file.record = records.first();
        file.folder = QStringLiteral("run%1").arg(run);
        file.name = QStringLiteral("f0000.bin");
        double cpu = threadCpuMs();
        const int uploaded = testing::waitFor(service.runBatch(service.beginBatch(), {file}));
        settle();
        byteCpuMs += threadCpuMs() - cpu;
        byteTicks += ticks;
        QObject::disconnect(counting);
        if (uploaded != 1)
            qFatal("the file was not sent");

        // Files that fail one after another, each told in its row and in the report.
        const qsizetype failing = std::min<qsizetype>(20, batch - 1);
        const quint64 failedBatch = service.beginBatch();
        cpu = threadCpuMs();
        for (qsizetype i = 1; i <= failing; ++i) {
            service.failQueued(records.at(i), QStringLiteral("refused"));
            service.reportNotUploaded(records.at(i), {failedBatch, int(i), files.at(i).first, file.folder,
                                                      QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0')),
                                                      QStringLiteral("refused"), UploadState::failed, false});
            settle();
        }
        failureCpuMs += threadCpuMs() - cpu;
        failures += double(failing);

        service.stopUploads();
        service.clearFinishedUploads();
        service.dismissNotUploaded(false);
        service.dismissNotUploaded(true);
        settle();
    }
    state.counters["records"] = double(batch);
    state.counters["byte_ticks"] = byteTicks;
    state.counters["main_cpu_us_per_byte_tick"] = byteTicks > 0 ? byteCpuMs * 1000.0 / byteTicks : 0;
    state.counters["main_cpu_us_per_failure"] = failures > 0 ? failureCpuMs * 1000.0 / failures : 0;
    console::setSink(nullptr);
}
BENCHMARK(BM_UploadRowsPerTick)->Arg(1)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
