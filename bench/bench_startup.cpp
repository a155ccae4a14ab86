// Time from process start to the first shown window, for the application and
// for a bare Qt window; the ratio is the figure that matters. Run as it is for
// a machine without a keychain service, and under scripts/with-keyring for a
// new user with a real (empty) keyring.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <stdexcept>

namespace {

double millisecondsToFirstWindow(const char *binary)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tessaro.startup.debug=true"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer timer;
    timer.start();
    process.start(QString::fromLocal8Bit(binary), {});
    QByteArray err;
    while (!err.contains("first window shown")) {
        if (!process.waitForReadyRead(10000))
            throw std::runtime_error("no window within 10 s");
        err += process.readAllStandardError();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    process.kill();
    process.waitForFinished();
    return ms;
}

double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Medians: on a busy machine a few starts are slowed by others' work, and a
// mean would report them rather than the program.
void BM_StartupToFirstWindow(benchmark::State &state)
{
    QList<double> tessaro, hello;
    bool helloFirst = false;
    for (auto _ : state) {
        helloFirst = !helloFirst;
        if (helloFirst)
            hello.append(millisecondsToFirstWindow(HELLO_BINARY));
        tessaro.append(millisecondsToFirstWindow(TESSARO_BINARY));
        if (!helloFirst)
            hello.append(millisecondsToFirstWindow(HELLO_BINARY));
    }
    state.counters["tessaro_ms"] = median(tessaro);
    state.counters["hello_ms"] = median(hello);
    state.counters["ratio"] = median(tessaro) / median(hello);
}
BENCHMARK(BM_StartupToFirstWindow)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
