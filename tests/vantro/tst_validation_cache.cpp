/*
 * Tests the validation cache and its monitor without waiting for entries to age: FakeClock
 * supplies the time, Counter shows whether a lookup computed or was answered from the store, and
 * makeCache() ties them to a fresh cache. A lookup goes through getOrCompute() or validate(),
 * which treat the size limit and the counters differently, and several tests pin down that
 * difference. The monitor is mostly fed fixed statistics, so its thresholds and texts are checked
 * apart from any cache. The clock and counter are captured by pointer and have to outlive their
 * use.
 */
#include "console.h"
#include "tracked.h"
#include "validation_cache.h"
#include "validation_cache_monitor.h"
#include "vantro_test_types.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vantro;
using namespace std::chrono_literals;
using Stats = ValidationCache::Statistics;

namespace {

// A clock the test moves by hand.
struct FakeClock {
    // A fixed starting point keeps the runs repeatable; the tests use just the distance from it.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(1'700'000'000s);
    ValidationCache::Clock clock()
    {
        // Captures this, so later changes to now are seen at once. The FakeClock must therefore
        // stay where it is and outlive the cache; the tests declare it first, which makes it the
        // last to be destroyed.
        return [this] { return now; };
    }
};

// A compute callable that counts its calls and returns a result naming the call.
struct Counter {
    int calls = 0;
    std::function<ValidationResult()> compute()
    {
        // The number in the message tells which call produced a result: "call 1" after a second
        // lookup means the stored entry was used, "call 2" means it was computed again.
        return [this] { return ValidationResult::info(QStringLiteral("call %1").arg(++calls)); };
    }
};

// Entries live 60 seconds on the given clock. The cleanup interval is real time, and its default
// of one hour keeps the periodic cleanup out of tests that do not ask for it.
std::unique_ptr<ValidationCache> makeCache(FakeClock &clock, qint64 maxSize = 1000, bool statistics = true,
                                           std::chrono::milliseconds cleanup = 1h)
{
    return std::make_unique<ValidationCache>(ValidationCache::Configuration{maxSize, 60.0, statistics}, clock.clock(),
                                             cleanup);
}

QList<qint64> counters(const ValidationCache &cache)
{
    // Order: requests, hits, misses. The expected lists in the tests rely on it.
    return {cache.totalRequests(), cache.cacheHits(), cache.cacheMisses()};
}

ValidationCacheMonitor monitorOf(const Stats &stats)
{
    // The figures are captured by value, so the monitor keeps reporting them after the argument is
    // gone.
    return ValidationCacheMonitor([stats] { return stats; });
}

} // namespace

class TstValidationCache : public QObject {
    Q_OBJECT
private slots:
    // First, while nothing has used the shared cache yet.
    void sharedCacheStartsEmpty()
    {
        ValidationCache &shared = ValidationCache::shared();
        QCOMPARE(shared.configuration().maxSize, 1000);
        QCOMPARE(shared.configuration().maxAge, 60.0);
        QVERIFY(shared.configuration().enableStatistics);
        // With no requests the rate is 0.0, not the result of dividing zero by zero.
        QCOMPARE(shared.hitRate(), 0.0);
        QCOMPARE(shared.getStatistics().hitRate, 0.0);
        QCOMPARE(shared.getStatistics().cacheSize, 0);
        // The shared cache has to live on the application's thread, whichever code asks for it
        // first.
        QCOMPARE(shared.thread(), QCoreApplication::instance()->thread());
    }

    void hitsAndMisses()
    {
        FakeClock clock;
        auto cache = makeCache(clock);
        Counter counter;
        // A miss: computes "call 1" and stores it under the key together with the hash.
        const auto first = cache->getOrCompute(QStringLiteral("k"), QStringLiteral("h1"), counter.compute());
        QCOMPARE(cache->getOrCompute(QStringLiteral("k"), QStringLiteral("h1"), counter.compute()), first);
        QCOMPARE(counter.calls, 1);
        // Two requests, of which one hit and one missed, give the rate of 0.5 checked next.
        QCOMPARE(counters(*cache), (QList<qint64>{2, 1, 1}));
        QCOMPARE(cache->hitRate(), 0.5);

        // Another dependency hash is a miss that replaces the entry.
        QCOMPARE(cache->getOrCompute(QStringLiteral("k"), QStringLiteral("h2"), counter.compute()).message(),
                 QStringLiteral("call 2"));
        QCOMPARE(cache->getStatistics().cacheSize, 1);
        QCOMPARE(cache->cacheSize(), 1);
        // An entry is counted as a flat 250 bytes. One entry after two computations shows that the
        // new hash replaced the old result instead of being stored beside it.
        QCOMPARE(cache->memoryUsage(), 250);
    }

    void expiryCountsFromTheStoreAndIsInclusive_data()
    {
        QTest::addColumn<QList<int>>("hitsAtMs"); // lookups that must hit, in ms after the store
        QTest::addColumn<int>("missAtMs");
        // The age limit is inclusive: at 60.000 seconds the entry is still served, one millisecond
        // later it is not.
        QTest::newRow("exactly maxAge is a hit") << QList{60000} << 60001;
        // If a hit restarted the age, the one at 59000 ms would keep the entry alive until 119000
        // ms and the lookup at 60001 ms would hit. The expected miss rules that out.
        QTest::newRow("a hit does not renew the entry") << QList{30000, 59000} << 60001;
    }

    void expiryCountsFromTheStoreAndIsInclusive()
    {
        QFETCH(QList<int>, hitsAtMs);
        QFETCH(int, missAtMs);
        FakeClock clock;
        auto cache = makeCache(clock);
        Counter counter;
        // The fake clock stands still during the store, so this is exactly the stored time. The
        // offsets below are added to it and not to one another.
        const auto stored = clock.now;
        cache->getOrCompute(QStringLiteral("k"), QString(), counter.compute());
        for (int ms : hitsAtMs) {
            clock.now = stored + std::chrono::milliseconds(ms);
            cache->getOrCompute(QStringLiteral("k"), QString(), counter.compute());
            QCOMPARE(counter.calls, 1);
        }
        clock.now = stored + std::chrono::milliseconds(missAtMs);
        cache->getOrCompute(QStringLiteral("k"), QString(), counter.compute());
        QCOMPARE(counter.calls, 2);
    }

    void leastRecentlyUsedIsEvicted()
    {
        FakeClock clock;
        auto cache = makeCache(clock, 2);
        Counter counter;
        // With room for two, a and b are stored, the second a is a hit that makes b the oldest,
        // and c pushes b out. That is three computations for four lookups.
        for (const char *key : {"a", "b", "a", "c"})
            cache->getOrCompute(QString::fromLatin1(key), QString(), counter.compute());
        QCOMPARE(counter.calls, 3);
        // Must come before the lookup of b. Storing b again evicts another entry, and a would then
        // be the least recently used if it had not just been read.
        cache->getOrCompute(QStringLiteral("a"), QString(), counter.compute());
        QCOMPARE(counter.calls, 3); // a survived
        cache->getOrCompute(QStringLiteral("b"), QString(), counter.compute());
        QCOMPARE(counter.calls, 4); // b was evicted
    }

    void sizeLimitEdges()
    {
        FakeClock clock;
        // A limit of zero is valid and keeps nothing, so the same key is computed on both lookups.
        auto none = makeCache(clock, 0);
        Counter counter;
        none->getOrCompute(QStringLiteral("k"), QString(), counter.compute());
        none->getOrCompute(QStringLiteral("k"), QString(), counter.compute());
        QCOMPARE(counter.calls, 2);
        QCOMPARE(none->getStatistics().cacheSize, 0);

        // validate never evicts; the next getOrCompute brings the size down.
        auto two = makeCache(clock, 2);
        for (const char *key : {"a", "b", "c"})
            two->validate(QString::fromLatin1(key), counter.compute());
        QCOMPARE(two->getStatistics().cacheSize, 3);
        // Three entries are over the limit and d makes four; this one call removes as many as
        // needed to get back to two, not just one.
        two->getOrCompute(QStringLiteral("d"), QString(), counter.compute());
        QCOMPARE(two->getStatistics().cacheSize, 2);
    }

    void statisticsSwitch()
    {
        FakeClock clock;
        auto off = makeCache(clock, 1000, false);
        Counter counter;
        off->getOrCompute(QStringLiteral("k"), QString(), counter.compute());
        off->getOrCompute(QStringLiteral("k"), QString(), counter.compute());
        QCOMPARE(counters(*off), (QList<qint64>{0, 0, 0}));
        // validate counts requests and hits regardless, never misses.
        const auto byLength = [](const QString &value) {
            return value.size() > 3 ? ValidationResult::invalid() : ValidationResult::valid();
        };
        // Ten characters are more than three, so the failing result is what gets stored under v.
        QVERIFY(!off->validate(QStringLiteral("v"), QStringLiteral("long value"), byLength).isValid());
        // On its own "ok" would pass the rule. It is answered with the stored failure because the
        // value is not part of the key in this overload.
        QVERIFY(!off->validate(QStringLiteral("v"), QStringLiteral("ok"), byLength).isValid()); // same key: a hit
        // Requests and hits need not add up here: the first validate() was not a hit, yet no miss
        // is recorded.
        QCOMPARE(counters(*off), (QList<qint64>{2, 1, 0}));
        // With statistics off, clearing removes the entries but leaves the counters alone.
        off->clear();
        QCOMPARE(counters(*off), (QList<qint64>{2, 1, 0}));
        QCOMPARE(off->getStatistics().cacheSize, 0);
    }

    // Regression: clearing must not wipe requests counted after it.
    void clearResetsOnlyEarlierCounts()
    {
        FakeClock clock;
        auto cache = makeCache(clock);
        Counter counter;
        cache->getOrCompute(QStringLiteral("a"), QString(), counter.compute());
        cache->getOrCompute(QStringLiteral("a"), QString(), counter.compute());
        cache->clear();
        // The two lookups before clear() made two requests, one hit and one miss. Just this miss
        // may remain afterwards, giving 1, 0, 1.
        cache->getOrCompute(QStringLiteral("b"), QString(), counter.compute());
        // Gives work queued by the cache a chance to run before the counts are read, so that a
        // late reset would show up.
        QCoreApplication::processEvents();
        QCOMPARE(counters(*cache), (QList<qint64>{1, 0, 1}));
        QCOMPARE(cache->cacheSize(), 1);
    }

    void invalidation()
    {
        FakeClock clock;
        auto cache = makeCache(clock);
        Counter counter;
        for (const char *key : {"app:name", "app:subtitle", "other"})
            cache->getOrCompute(QString::fromLatin1(key), QString(), counter.compute());
        // Connected after the three stores, so it records what the invalidations emit.
        QSignalSpy sizes(cache.get(), &ValidationCache::sizeChanged);
        // Neither a prefix without matches nor an unknown key changes the size, and so neither
        // announces it.
        cache->invalidatePrefix(QStringLiteral("none:"));
        cache->invalidate(QStringLiteral("missing"));
        QCOMPARE(sizes.count(), 0);
        QCOMPARE(cache->cacheSize(), 3);
        cache->invalidatePrefix(QStringLiteral("app:"));
        QCOMPARE(cache->cacheSize(), 1);
        // An empty prefix matches every key, so this empties the cache.
        cache->invalidatePrefix(QString());
        QCOMPARE(cache->getStatistics().cacheSize, 0);
        QCOMPARE(cache->memoryUsage(), 0);
    }

    void statisticsSnapshotUsesTheLiveCount()
    {
        FakeClock clock;
        auto cache = makeCache(clock);
        Counter counter;
        for (const char *key : {"a", "b", "c", "d"})
            cache->validate(QString::fromLatin1(key), counter.compute());
        const Stats stats = cache->getStatistics();
        QCOMPARE(stats.cacheSize, 4);
        // Four entries of 250 bytes. Entries stored by validate() count towards the memory figure
        // like those of getOrCompute().
        QCOMPARE(stats.memoryUsage, 1000);
        QCOMPARE(stats.totalRequests, 4);
    }

    void periodicCleanupRemovesExpiredEntriesAndPrintsASummary()
    {
        // Created before the caches so that it catches what their cleanup prints.
        tessaro::ConsoleCapture console;
        FakeClock clock;
        auto quiet = makeCache(clock, 1000, true, 10ms);
        // Long enough for several cleanup rounds. This cache never gets a request, so it stays
        // silent for the rest of the test as well and cannot disturb the line checked below.
        QTest::qWait(40);
        QVERIFY(console.lines().isEmpty()); // nothing counted, nothing printed

        auto cache = makeCache(clock, 1000, true, 10ms);
        Counter counter;
        // The first call stores and the three in the loop hit: 3 of 4 is the 75.0% in the summary.
        cache->validate(QStringLiteral("old"), counter.compute());
        for (int i = 0; i < 3; ++i)
            cache->validate(QStringLiteral("old"), counter.compute());
        // One second past the maximum age, so the next cleanup finds the entry expired.
        clock.now += 61s;
        // Keeps processing events until a line appears or the wait times out. Later rounds may add
        // lines, which is why the first one is compared. It reports 0 entries, so the summary is
        // made after the removal.
        QTRY_VERIFY(!console.lines().isEmpty());
        QCOMPARE(console.lines().first(),
                 QStringLiteral("🔧 ValidationCache Stats: 3/4 hits (75.0%), 0 entries, 0 bytes"));
        QCOMPARE(cache->getStatistics().cacheSize, 0);
        QCOMPARE(cache->cacheSize(), 1); // the published size is left as it was
    }

    void validateCachedRunsTheRulesOncePerFieldAndValue()
    {
        int runs = 0;
        auto rule = [&runs](const QString &v) {
            ++runs;
            return v.isEmpty() ? ValidationResult::invalid() : ValidationResult::valid();
        };
        Tracked<QString> field(QStringLiteral("a"), {rule});
        runs = 0;
        QVERIFY(field.validateCached().isValid());
        QVERIFY(field.validateCached().isValid());
        QCOMPARE(runs, 1);
        field.setWrappedValue(QString());
        // The write above has itself run the rule. Resetting here leaves the lookup's own run to
        // be counted.
        runs = 0;
        QVERIFY(!field.validateCached().isValid());
        QCOMPARE(runs, 1);

        // Same value and same rule as the first field, but a different field. It must run the rule
        // itself, so the value alone cannot be the key.
        Tracked<QString> twin(QString(), {rule});
        runs = 0;
        twin.validateCached();
        QCOMPARE(runs, 1);
    }

    // Regression: a field created where a destroyed one lived, holding the
    // same value, must not be answered with the old field's result.
    void validateCachedKeysSurviveAddressReuse()
    {
        // Repeated so that the allocator has many chances to hand out the address just freed. Each
        // round has its own counter, and a stale answer would leave it at zero.
        for (int i = 0; i < 20; ++i) {
            int runs = 0;
            // The list type is written out because make_unique cannot deduce it from bare braces.
            // The rule refers to runs, which is declared before the field and so outlives it.
            auto field = std::make_unique<Tracked<QString>>(QStringLiteral("same"),
                                                            QList<Tracked<QString>::Rule>{[&runs](const QString &) {
                                                                ++runs;
                                                                return ValidationResult::valid();
                                                            }});
            runs = 0;
            field->validateCached();
            QCOMPARE(runs, 1);
        }
    }

    void monitorTargets_data()
    {
        QTest::addColumn<double>("requests");
        QTest::addColumn<double>("hits");
        QTest::addColumn<qint64>("entries");
        QTest::addColumn<bool>("met");
        QTest::addColumn<QString>("warning");
        // No requests give a rate of 0.0, which misses the target; an idle cache is not reported
        // as good.
        QTest::newRow("nothing counted") << 0.0 << 0.0 << qint64(0) << false
                                         << QStringLiteral("⚠️ ValidationCache hit rate below target: 0.0 < 0.9");
        QTest::newRow("exactly 0.9 misses")
            << 10.0 << 9.0 << qint64(0) << false
            << QStringLiteral("⚠️ ValidationCache hit rate below target: 0.9 < 0.9");
        // 9000001 of 10000000 is 0.9000001. The target must be exceeded, so this passes where 9 of
        // 10 does not.
        QTest::newRow("just above 0.9 passes") << 10000000.0 << 9000001.0 << qint64(10) << true << QString();
        // 41944 entries at 250 bytes are 10486000, which is 240 above the ceiling of 10485760. One
        // entry fewer gives 10485750, just below it. The hit rate is 1.0 in both rows, so memory
        // alone decides.
        QTest::newRow("memory at the ceiling misses")
            << 10.0 << 10.0 << qint64(41944) << false
            << QStringLiteral("⚠️ ValidationCache memory usage above target: 10486000 > 10485760");
        QTest::newRow("memory below the ceiling passes") << 10.0 << 10.0 << qint64(41943) << true << QString();
    }

    void monitorTargets()
    {
        QFETCH(double, requests);
        QFETCH(double, hits);
        QFETCH(qint64, entries);
        QFETCH(bool, met);
        QFETCH(QString, warning);
        tessaro::ConsoleCapture console;
        // Misses are passed as zero even where requests exceed hits: the rate depends on requests
        // and hits alone.
        const auto monitor = monitorOf(Stats(qint64(requests), qint64(hits), 0, entries, 250 * entries));
        QCOMPARE(monitor.checkPerformanceTargets(), met);
        // A failed check prints one warning and a passed one prints nothing.
        QCOMPARE(console.lines(), warning.isEmpty() ? QStringList{} : QStringList{warning});
    }

    void monitorReport()
    {
        tessaro::ConsoleCapture console;
        // 3 of 4 is 75%, below the 0.9 target, which is why the status line asks for attention
        // although 500 bytes is far under the ceiling.
        const QString report = monitorOf(Stats(4, 3, 1, 2, 500)).generatePerformanceReport();
        QCOMPARE(report, QStringLiteral("📊 ValidationCache Performance Report\n"
                                        "=====================================\n"
                                        "Total Requests: 4\nCache Hits: 3\nCache Misses: 1\nHit Rate: 75.00%\n"
                                        "Cache Size: 2 entries\nMemory Usage: 500 bytes\n\n"
                                        "Performance Status: ⚠️ NEEDS ATTENTION"));
        QCOMPARE(console.lines().size(), 1);
        // 95 of 100 and 1000 bytes meet both targets.
        QVERIFY(monitorOf(Stats(100, 95, 5, 4, 1000)).generatePerformanceReport().endsWith(QStringLiteral("✅ GOOD")));

        const QString empty = monitorOf(Stats(0, 0, 0, 0, 0)).generatePerformanceReport();
        QVERIFY(empty.contains(QStringLiteral("\nHit Rate: 0.00%\n")));
        // Compared with the live total instead of a fixed number, because other tests in this
        // process may have used the shared cache.
        QVERIFY(ValidationCacheMonitor::shared().generatePerformanceReport().contains(
            QStringLiteral("Total Requests: %1\n").arg(ValidationCache::shared().totalRequests())));
    }

    void formatBytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 bytes");
        QTest::newRow("1024") << qint64(1024) << QStringLiteral("1.00 KB");
        // 250000 / 1024 is 244.1406, shown with two decimals. It matches the shared cache's limit
        // of 1000 entries at 250 bytes.
        QTest::newRow("full shared cache") << qint64(250000) << QStringLiteral("244.14 KB");
        QTest::newRow("1 MiB") << qint64(1048576) << QStringLiteral("1.00 MB");
    }

    void formatBytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ValidationCacheMonitor::formatBytes(bytes), text);
    }
};

// Provides a QCoreApplication without a GUI; the waits and event processing above need one.
QTEST_GUILESS_MAIN(TstValidationCache)
#include "tst_validation_cache.moc"
