#pragma once

#include "validation_result.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <type_traits>

class QTimer;

namespace vantro {

// Validation results kept under text keys. A stored result is reused while it
// is at most maxAge seconds old (and, for getOrCompute, while the dependency
// hash matches); getOrCompute evicts the least recently used entries when an
// insertion takes the cache above maxSize. Expired entries are removed by a
// periodic cleanup, which then prints a one-line summary when statistics are
// on.
//
// Thread-safe: entries sit behind a mutex and the counters are atomic. The
// published cacheSize and memoryUsage and all signals belong to the cache's
// own thread (the main thread for the shared instance). Compute and validator
// callables run without the lock held.
class ValidationCache : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 totalRequests READ totalRequests NOTIFY requestCountersChanged)
    Q_PROPERTY(qint64 cacheHits READ cacheHits NOTIFY requestCountersChanged)
    Q_PROPERTY(qint64 cacheMisses READ cacheMisses NOTIFY requestCountersChanged)
    Q_PROPERTY(double hitRate READ hitRate NOTIFY requestCountersChanged)
    Q_PROPERTY(qint64 cacheSize READ cacheSize NOTIFY sizeChanged)
    Q_PROPERTY(qint64 memoryUsage READ memoryUsage NOTIFY sizeChanged)
public:
    struct Configuration {
        qint64 maxSize;
        double maxAge; // seconds
        // Whether getOrCompute counts requests, whether clear() resets the
        // counters, and whether the periodic cleanup prints its summary.
        bool enableStatistics;
    };

    struct Statistics {
        Statistics(qint64 totalRequests, qint64 cacheHits, qint64 cacheMisses, qint64 cacheSize, qint64 memoryUsage);

        qint64 totalRequests;
        qint64 cacheHits;
        qint64 cacheMisses;
        double hitRate;
        qint64 cacheSize;
        qint64 memoryUsage; // bytes, estimated at 250 per entry
    };

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr qint64 kBytesPerEntry = 250;

    // Without a clock the system clock is used. The cleanup timer runs on the
    // creating thread.
    explicit ValidationCache(const Configuration &configuration, Clock clock = {},
                             std::chrono::milliseconds cleanupInterval = std::chrono::seconds(30),
                             QObject *parent = nullptr);
    ~ValidationCache() override;

    // The process-wide cache (1000 entries, 60 seconds, statistics on); built
    // on first use and kept on the main thread.
    static ValidationCache &shared();

    Configuration configuration() const { return m_configuration; }

    ValidationResult getOrCompute(const QString &key, const QString &dependencyHash,
                                  const std::function<ValidationResult()> &compute);
    // Counts requests and hits whatever enableStatistics says, never counts
    // misses and never evicts.
    ValidationResult validate(const QString &key, const std::function<ValidationResult()> &validator);
    template<typename Value>
    ValidationResult validate(const QString &key, const Value &value,
                              const std::type_identity_t<std::function<ValidationResult(const Value &)>> &validator)
    {
        return validate(key, [&] { return validator(value); });
    }

    void invalidate(const QString &key);
    // The empty prefix matches every key.
    void invalidatePrefix(const QString &prefix);
    // Removes every entry and, with statistics on, resets the request counters.
    void clear();

    // A consistent snapshot; its size is the live entry count.
    Statistics getStatistics() const;

    double hitRate() const;
    qint64 totalRequests() const { return m_totalRequests.load(); }
    qint64 cacheHits() const { return m_cacheHits.load(); }
    qint64 cacheMisses() const { return m_cacheMisses.load(); }
    // As last published on the cache's thread.
    qint64 cacheSize() const { return m_cacheSize.load(); }
    qint64 memoryUsage() const { return m_memoryUsage.load(); }

signals:
    void requestCountersChanged();
    void sizeChanged();

private:
    struct CacheEntry {
        ValidationResult result;
        std::chrono::system_clock::time_point timestamp;
        QString dependencyHash;
        qint64 accessCount;
        qint64 lastAccessSequence;
    };

    bool isExpired(const CacheEntry &entry, std::chrono::system_clock::time_point now) const;
    void evictLeastRecentlyUsed();
    void publishSizeStatistics(qint64 count);
    void notifyCounters();
    void performCleanup();
    Statistics snapshotLocked() const;

    const Configuration m_configuration;
    const Clock m_clock;
    mutable QMutex m_mutex;
    QHash<QString, CacheEntry> m_cache;
    qint64 m_accessSequence = 0;
    std::atomic<qint64> m_totalRequests{0};
    std::atomic<qint64> m_cacheHits{0};
    std::atomic<qint64> m_cacheMisses{0};
    std::atomic<qint64> m_cacheSize{0};
    std::atomic<qint64> m_memoryUsage{0};
    QTimer *m_cleanupTimer = nullptr;
};

} // namespace vantro
