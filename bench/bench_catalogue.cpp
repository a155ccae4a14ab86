// Loads a catalogue of 200 apps with 10 versions each from the loopback fake
// server, every reply delayed by 50 ms. The shortest possible load is the
// apps request followed by one round of versions requests all in flight at
// once ("floor_ms": one apps request plus one versions request, measured on
// the same server); "ratio" compares the load with that floor.
//
// App Store Connect speaks HTTP/2, where the requests of a load share one
// multiplexed connection. The fake speaks HTTP/1.1, where one network manager
// keeps at most six connections to a host. "multiplexed" spreads the requests
// over a pool of managers to stand in for HTTP/2; "http1" runs them over the
// application's executor as it is, six at a time. "transport_ms" is the
// apps request plus the 200 versions requests sent at once straight through
// the gateway, without the service: the best the transport and the fake allow.
#include "app_store_connect_api.h"
#include "asc_request_provider.h"
#include "default_application_service.h"
#include "fake_asc_server.h"
#include "network_request_executor.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

using namespace tessaro;

namespace {

constexpr int kApps = 200;
constexpr int kPool = 48; // managers: 6 connections each, one round of 200 requests
constexpr int kVersionsPerApp = 10;

// Spreads requests over several executors, each with its own connections.
class PooledExecutor final : public RequestExecutor {
public:
    explicit PooledExecutor(int size)
    {
        for (int i = 0; i < size; ++i)
            m_pool.push_back(std::make_shared<NetworkRequestExecutor>());
    }
    QCoro::Task<HttpResponse> perform(HttpRequest request) override
    {
        const std::shared_ptr<RequestExecutor> executor = m_pool[m_next++ % m_pool.size()];
        co_return co_await executor->perform(std::move(request));
    }

private:
    std::vector<std::shared_ptr<RequestExecutor>> m_pool;
    size_t m_next = 0;
};

struct Catalogue {
    fakes::TestKeyPair key = fakes::generateEcKey();
    fakes::FakeAscServer server{{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.publicKeyPem}};
    std::shared_ptr<AscRequestProvider> http1;
    std::shared_ptr<AscRequestProvider> multiplexed;

    Catalogue()
    {
        // Every open connection holds a worker of the fake.
        server.setWorkerThreads(kPool * 6 + 16);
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
        const ApiConfiguration configuration{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"),
                                             key.privateKeyBase64(), 1200};
        http1 = std::make_shared<AscRequestProvider>(configuration, std::make_shared<NetworkRequestExecutor>(),
                                                     server.baseUrl());
        multiplexed = std::make_shared<AscRequestProvider>(configuration, std::make_shared<PooledExecutor>(kPool),
                                                           server.baseUrl());
    }
};

Catalogue &catalogue()
{
    static Catalogue shared;
    return shared;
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

void BM_LoadCatalogue_multiplexed(benchmark::State &state)
{
    loadCatalogue(state, catalogue().multiplexed);
}
BENCHMARK(BM_LoadCatalogue_multiplexed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    return 0;
}
