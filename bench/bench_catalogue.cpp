// Loads a catalogue of 200 apps with 10 versions each from the loopback fake
// server. The shortest possible load is the apps request followed by one
// round of versions requests all in flight at once ("floor_ms": one apps
// request plus one versions request, measured on the same server).
//
// Run with every reply delayed by 0 and by 50 ms: the fake answers its
// requests one at a time under its store lock, so past a point the load is
// bound by the fake's own work, not by the latency. A load whose time barely
// changes when 50 ms are added to every reply has no serial chain of
// requests; "ratio" compares the load with the floor.
#include "app_store_connect_api.h"
#include "asc_request_provider.h"
#include "default_application_service.h"
#include "fake_asc_server.h"
#include "network_request_executor.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

using namespace tessaro;

namespace {

constexpr int kApps = 200;
constexpr int kVersionsPerApp = 10;

struct Catalogue {
    fakes::TestKeyPair key = fakes::generateEcKey();
    fakes::FakeAscServer server{{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.publicKeyPem}};
    std::shared_ptr<AscRequestProvider> provider;

    Catalogue()
    {
        if (!server.start())
            qFatal("the fake server did not start");
        for (int a = 0; a < kApps; ++a) {
            const QString id = QStringLiteral("app-%1").arg(a, 3, 10, QLatin1Char('0'));
            server.put(QStringLiteral("apps"), id,
                       QJsonObject{{QStringLiteral("name"), id},
                                   {QStringLiteral("bundleId"), QStringLiteral("com.example.") + id},
                                   {QStringLiteral("sku"), id},
                                   {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}});
            for (int v = 0; v < kVersionsPerApp; ++v)
                server.put(
                    QStringLiteral("appStoreVersions"), QStringLiteral("%1-v%2").arg(id).arg(v),
                    QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                                {QStringLiteral("versionString"), QStringLiteral("1.%1").arg(v)},
                                {QStringLiteral("appVersionState"), QStringLiteral("READY_FOR_SALE")}},
                    QJsonObject{{QStringLiteral("app"), fakes::FakeAscServer::toOne(QStringLiteral("apps"), id)}});
        }
        server.setDefaultPageSize(kApps);
        provider = std::make_shared<AscRequestProvider>(
            ApiConfiguration{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.privateKeyBase64(), 1200},
            std::make_shared<NetworkRequestExecutor>(), server.baseUrl());
    }
};

Catalogue &catalogue()
{
    static Catalogue shared;
    return shared;
}

// The critical path: the apps request, then one versions request.
double floorMilliseconds()
{
    AppStoreConnectAPI api(catalogue().provider);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        testing::waitFor(api.fetchApps());
        testing::waitFor(api.fetchAppStoreVersions(QStringLiteral("app-000")));
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void BM_LoadCatalogue(benchmark::State &state)
{
    // Latencies only grow (the fake keeps the largest), so the runs go from
    // the smallest latency up.
    catalogue().server.setLatency(std::chrono::milliseconds(state.range(0)));
    const double floor = floorMilliseconds();
    DefaultApplicationService service(catalogue().provider);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        testing::waitFor(service.loadApps());
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        total += elapsed;
        state.SetIterationTime(elapsed / 1e3);
        if (service.apps().size() != kApps || service.apps().first()->versions().size() != kVersionsPerApp)
            state.SkipWithError("the catalogue did not load completely");
    }
    const double mean = total / double(state.iterations());
    state.counters["floor_ms"] = floor;
    state.counters["load_ms"] = mean;
    state.counters["ratio"] = mean / floor;
}
BENCHMARK(BM_LoadCatalogue)
    ->ArgName("latency_ms")
    ->Arg(0)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The load logs lines per app and per request; keep the output readable.
    QLoggingCategory::setFilterRules(
        QStringLiteral("statistics.debug=false\nstatistics.info=false\ntessaro.asc.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
