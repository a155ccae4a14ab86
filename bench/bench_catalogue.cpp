// Loads a catalogue of 200 apps with 10 versions each from the loopback fake
// server, every reply delayed by 50 ms. The shortest possible load is the
// apps request followed by one round of versions requests all in flight at
// once ("floor_ms": one apps request plus one versions request, measured on
// the same transport); "ratio" compares the load with that floor.
//
// App Store Connect speaks HTTP/2 over TLS, where the requests of a load share
// one multiplexed connection. "h2" puts the fake behind a TLS HTTP/2 front
// (nghttpx, a throw-away certificate) and runs the application's own executor,
// which negotiates h2 by ALPN as it does with the live service. Its argument
// is how many streams the front allows on the connection: at 100 (nghttpx's
// default and a common one) the 200 versions requests need two rounds; at 256
// one round holds them all. "http1" runs the same executor against the fake in
// the clear, where one network manager keeps at most six connections to a
// host. "transport_ms" is the apps request plus the 200 versions requests sent
// at once straight through the gateway, without the service: the best the
// transport and the fake allow.
#include "app_store_connect_api.h"
#include "asc_request_provider.h"
#include "default_application_service.h"
#include "fake_asc_server.h"
#include "network_request_executor.h"
#include "test_keys.h"
#include "tls_front.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QSslCertificate>

#include <benchmark/benchmark.h>

#include <map>

using namespace tessaro;

namespace {

constexpr int kApps = 200;
constexpr int kVersionsPerApp = 10;

struct Catalogue {
    fakes::TestKeyPair key = fakes::generateEcKey();
    fakes::FakeAscServer server{{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.publicKeyPem}};
    ApiConfiguration configuration{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.privateKeyBase64(),
                                   1200};
    std::vector<std::unique_ptr<fakes::TlsFront>> fronts;
    std::shared_ptr<AscRequestProvider> http1;
    std::map<int, std::shared_ptr<AscRequestProvider>> h2; // by streams allowed

    Catalogue()
    {
        // Every open connection holds a worker of the fake, and the front opens
        // one to the fake for every request in flight.
        server.setWorkerThreads(kApps + 32);
        if (!server.start())
            qFatal("the fake server did not start");
        // Relationships carry their data, as App Store Connect sends them
        // with included resources: an app lists its versions, and a version
        // without a build says so.
        for (int a = 0; a < kApps; ++a) {
            const QString id = QStringLiteral("app-%1").arg(a, 3, 10, QLatin1Char('0'));
            QJsonArray versions;
            for (int v = 0; v < kVersionsPerApp; ++v) {
                const QString versionId = QStringLiteral("%1-v%2").arg(id).arg(v);
                versions.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("appStoreVersions")},
                                            {QStringLiteral("id"), versionId}});
                server.put(QStringLiteral("appStoreVersions"), versionId,
                           QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                                       {QStringLiteral("versionString"), QStringLiteral("1.%1").arg(v)},
                                       {QStringLiteral("appVersionState"), QStringLiteral("READY_FOR_SALE")}},
                           QJsonObject{{QStringLiteral("app"), fakes::FakeAscServer::toOne(QStringLiteral("apps"), id)},
                                       {QStringLiteral("build"), QJsonObject{{QStringLiteral("data"), QJsonValue()}}}});
            }
            server.put(
                QStringLiteral("apps"), id,
                QJsonObject{{QStringLiteral("name"), id},
                            {QStringLiteral("bundleId"), QStringLiteral("com.example.") + id},
                            {QStringLiteral("sku"), id},
                            {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}},
                QJsonObject{{QStringLiteral("appStoreVersions"), QJsonObject{{QStringLiteral("data"), versions}}}});
        }
        server.setDefaultPageSize(kApps);
        server.setLatency(
            std::chrono::milliseconds(qEnvironmentVariableIsSet("LAT") ? qEnvironmentVariableIntValue("LAT") : 50));
        http1 = std::make_shared<AscRequestProvider>(configuration, std::make_shared<NetworkRequestExecutor>(),
                                                     server.baseUrl());
    }

    const std::shared_ptr<AscRequestProvider> &overHttp2(int streams)
    {
        std::shared_ptr<AscRequestProvider> &provider = h2[streams];
        if (!provider) {
            auto &front =
                fronts.emplace_back(std::make_unique<fakes::TlsFront>(quint16(server.baseUrl().port()), streams));
            if (!front->start())
                qFatal("the TLS front did not start: %s", qPrintable(front->errorString()));
            provider = std::make_shared<AscRequestProvider>(
                configuration,
                std::make_shared<NetworkRequestExecutor>(QSslCertificate(front->certificatePem(), QSsl::Pem)),
                front->baseUrl());
        }
        return provider;
    }
};

// Made on first use and torn down before the application object goes: the
// network managers and the fronts' processes need it.
std::unique_ptr<Catalogue> shared;

Catalogue &catalogue()
{
    if (!shared)
        shared = std::make_unique<Catalogue>();
    return *shared;
}

// The critical path: the apps request, then one versions request.
double floorMilliseconds(const std::shared_ptr<AscRequestProvider> &provider)
{
    AppStoreConnectAPI api(provider);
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

// The apps request, then all 200 versions requests sent at once straight
// through the gateway: what the transport and the fake allow at best.
double transportMilliseconds(const std::shared_ptr<AscRequestProvider> &provider)
{
    AppStoreConnectAPI api(provider);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        testing::waitFor(api.fetchApps());
        std::vector<QCoro::Task<ApiListDocument>> round;
        for (int a = 0; a < kApps; ++a)
            round.push_back(api.fetchAppStoreVersions(QStringLiteral("app-%1").arg(a, 3, 10, QLatin1Char('0'))));
        for (auto &request : round)
            testing::waitFor(std::move(request));
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void loadCatalogue(benchmark::State &state, const std::shared_ptr<AscRequestProvider> &provider)
{
    const double floor = floorMilliseconds(provider);
    const double transport = transportMilliseconds(provider);
    DefaultApplicationService service(provider);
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
    state.counters["transport_ms"] = transport;
    state.counters["ratio_to_transport"] = mean / transport;
}

void BM_LoadCatalogue_h2(benchmark::State &state)
{
    loadCatalogue(state, catalogue().overHttp2(int(state.range(0))));
}
BENCHMARK(BM_LoadCatalogue_h2)
    ->ArgName("streams")
    ->Arg(fakes::TlsFront::kDefaultMaxConcurrentStreams)
    ->Arg(256)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_LoadCatalogue_http1(benchmark::State &state)
{
    loadCatalogue(state, catalogue().http1);
}
BENCHMARK(BM_LoadCatalogue_http1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
    shared.reset();
    return 0;
}
