/*
 * Checks how many version requests the service keeps open at once while it loads a catalogue. A
 * fake executor stands in for the network, answers from the request path and records the order and
 * overlap of calls. The test puts it under a real provider and service, sets the bound before
 * loading, waits for the load to end and then reads the executor's records.
 */
#include "asc_request_provider.h"
#include "default_application_service.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tessaro;

namespace {

// Answers the catalogue requests after a short wait and counts how many are
// in flight at once, so concurrency shows without timing anything.
class CountingExecutor final : public RequestExecutor {
public:
    explicit CountingExecutor(int apps)
        : m_apps(apps)
    {
    }

    int maxInFlight = 0;
    QStringList order;

    QCoro::Task<HttpResponse> perform(HttpRequest request) override
    {
        const QString path = request.url.path();
        order.append(path);
        // Counted before the wait below, so each request still sleeping is included. With four
        // requests asleep, a fifth call would raise the maximum to 5.
        maxInFlight = std::max(maxInFlight, ++m_inFlight);
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        --m_inFlight;
        QJsonArray data;
        if (path == QLatin1String("/v1/apps")) {
            for (int i = 0; i < m_apps; ++i)
                data.append(QJsonObject{{"type", "apps"},
                                        {"id", QStringLiteral("app-%1").arg(i)},
                                        {"attributes", QJsonObject{{"bundleId", QStringLiteral("b%1").arg(i)}}}});
        } else {
            // The fourth path field is the app id, because the leading slash makes field 0 empty.
            // An id of app-3 thus gives the version app-3-v, which ties each answer to its app.
            data.append(QJsonObject{{"type", "appStoreVersions"},
                                    {"id", path.section(u'/', 3, 3) + QStringLiteral("-v")},
                                    {"attributes", QJsonObject{{"versionString", "1.0"}}}});
        }
        co_return HttpResponse{request.url, 200, std::nullopt,
                               QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact)};
    }

private:
    int m_apps;
    int m_inFlight = 0;
};

} // namespace

class TstCatalogueConcurrency : public QObject {
    Q_OBJECT
private slots:
    void versionRequestsRunTogetherUpToTheBound_data()
    {
        QTest::addColumn<int>("apps");
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("expectedInFlight");
        // The expected figure is the smaller of apps and bound: 12 apps under a bound of 64
        // overlap 12 times.
        QTest::newRow("all at once") << 12 << 64 << 12;
        QTest::newRow("bounded") << 12 << 4 << 4;
        QTest::newRow("one at a time") << 3 << 1 << 1;
    }

    void versionRequestsRunTogetherUpToTheBound()
    {
        QFETCH(int, apps);
        QFETCH(int, bound);
        QFETCH(int, expectedInFlight);
        const fakes::TestKeyPair key = fakes::generateEcKey();
        auto executor = std::make_shared<CountingExecutor>(apps);
        auto provider = std::make_shared<AscRequestProvider>(
            ApiConfiguration{u"issuer"_qs, u"KEY"_qs, key.privateKeyBase64(), 1200}, executor);
        DefaultApplicationService service(provider);
        service.setMaxConcurrentRequests(bound);

        testing::waitFor(service.loadApps());

        QCOMPARE(service.apps().size(), apps);
        for (const AppStore::AppPtr &app : service.apps())
            QCOMPARE(app->versions().first()->id(), app->id() + u"-v"_qs);
        // The apps request ran alone, then the versions requests overlapped.
        QCOMPARE(executor->order.first(), u"/v1/apps"_qs);
        // One request for the list plus one per app: 12 apps make 13 requests.
        QCOMPARE(executor->order.size(), apps + 1);
        QCOMPARE(executor->maxInFlight, expectedInFlight);
    }
};

QTEST_GUILESS_MAIN(TstCatalogueConcurrency)
#include "tst_catalogue_concurrency.moc"
