// Time from process start to the first shown window, for the application and
// for a bare Qt window; the ratio is the figure that matters.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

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

void BM_StartupToFirstWindow(benchmark::State &state)
{
    double tessaro = 0, hello = 0;
    for (auto _ : state) {
        hello += millisecondsToFirstWindow(HELLO_BINARY);
        tessaro += millisecondsToFirstWindow(TESSARO_BINARY);
    }
    const double n = double(state.iterations());
    state.counters["tessaro_ms"] = tessaro / n;
    state.counters["hello_ms"] = hello / n;
    state.counters["ratio"] = tessaro / hello;
}
BENCHMARK(BM_StartupToFirstWindow)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
