#include "validation_cache.h"

#include "console.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace vantro {

ValidationCache::Statistics::Statistics(qint64 totalRequests, qint64 cacheHits, qint64 cacheMisses, qint64 cacheSize,
                                        qint64 memoryUsage)
    : totalRequests(totalRequests)
    , cacheHits(cacheHits)
    , cacheMisses(cacheMisses)
    , hitRate(totalRequests >= 1 ? double(cacheHits) / double(totalRequests) : 0.0)
    , cacheSize(cacheSize)
    , memoryUsage(memoryUsage)
{
}

ValidationCache::ValidationCache(const Configuration &configuration, Clock clock,
                                 std::chrono::milliseconds cleanupInterval, QObject *parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); }))
{
    // A child of the cache: it dies with the cache and never fires after it.
    m_cleanupTimer = new QTimer(this);
    m_cleanupTimer->setInterval(cleanupInterval);
    connect(m_cleanupTimer, &QTimer::timeout, this, &ValidationCache::performCleanup);
    m_cleanupTimer->start();
}

ValidationCache::~ValidationCache()
{
    m_cleanupTimer->stop();
}

ValidationCache &ValidationCache::shared()
{
    // Never destroyed: it lives for the rest of the process, and tearing a
    // QObject down after the application object is gone is not safe.
    static ValidationCache *const instance = [] {
        auto *cache = new ValidationCache(Configuration{1000, 60.0, true});
        if (auto *app = QCoreApplication::instance(); app && cache->thread() != app->thread())
            cache->moveToThread(app->thread());
        return cache;
    }();
    return *instance;
}

bool ValidationCache::isExpired(const CacheEntry &entry, std::chrono::system_clock::time_point now) const
{
    const double age = std::chrono::duration<double>(now - entry.timestamp).count();
    return age > m_configuration.maxAge;
}

ValidationResult ValidationCache::getOrCompute(const QString &key, const QString &dependencyHash,
                                               const std::function<ValidationResult()> &compute)
{
    const bool statistics = m_configuration.enableStatistics;
    {
        QMutexLocker lock(&m_mutex);
        if (statistics)
            ++m_totalRequests;
        auto it = m_cache.find(key);
        if (it != m_cache.end() && !isExpired(*it, m_clock()) && it->dependencyHash == dependencyHash) {
            it->accessCount += 1;
            it->lastAccessSequence = ++m_accessSequence;
            if (statistics)
                ++m_cacheHits;
            const ValidationResult result = it->result;
            const qint64 count = m_cache.size();
            lock.unlock();
            publishSizeStatistics(count);
            if (statistics)
                notifyCounters();
            return result;
        }
    }

    // The callable runs without the lock, so it may use the cache itself.
    const ValidationResult result = compute();
    qint64 count = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_cache.insert(key, CacheEntry{result, m_clock(), dependencyHash, 1, ++m_accessSequence});
        if (m_cache.size() > m_configuration.maxSize)
            evictLeastRecentlyUsed();
        if (statistics)
            ++m_cacheMisses;
        count = m_cache.size();
    }
    publishSizeStatistics(count);
    if (statistics)
        notifyCounters();
    return result;
}

ValidationResult ValidationCache::validate(const QString &key, const std::function<ValidationResult()> &validator)
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_totalRequests;
        auto it = m_cache.find(key);
        if (it != m_cache.end() && !isExpired(*it, m_clock())) {
            it->accessCount += 1;
            it->lastAccessSequence = ++m_accessSequence;
            ++m_cacheHits;
            const ValidationResult result = it->result;
            lock.unlock();
            notifyCounters();
            return result;
        }
    }

    const ValidationResult result = validator();
    qint64 count = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_cache.insert(key, CacheEntry{result, m_clock(), QString(), 1, ++m_accessSequence});
        count = m_cache.size();
    }
    publishSizeStatistics(count);
    notifyCounters();
    return result;
}

void ValidationCache::evictLeastRecentlyUsed()
{
    const qint64 excess = m_cache.size() - m_configuration.maxSize;
    if (excess < 1)
        return;
    std::vector<std::pair<qint64, QString>> bySequence;
    bySequence.reserve(std::size_t(m_cache.size()));
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it)
        bySequence.emplace_back(it->lastAccessSequence, it.key());
    std::sort(bySequence.begin(), bySequence.end());
    for (qint64 i = 0; i < excess && i < qint64(bySequence.size()); ++i)
        m_cache.remove(bySequence[std::size_t(i)].second);
}

void ValidationCache::invalidate(const QString &key)
{
    qint64 count = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_cache.remove(key))
            return;
        count = m_cache.size();
    }
    publishSizeStatistics(count);
}

void ValidationCache::invalidatePrefix(const QString &prefix)
{
    qint64 count = 0;
    {
        QMutexLocker lock(&m_mutex);
        const qint64 removed =
            m_cache.removeIf([&](QHash<QString, CacheEntry>::iterator it) { return it.key().startsWith(prefix); });
        if (removed == 0)
            return;
        count = m_cache.size();
    }
    publishSizeStatistics(count);
}

void ValidationCache::clear()
{
    {
        // Counters are reset under the same lock as the entries, so a request
        // counted after clear() returns is never wiped by it.
        QMutexLocker lock(&m_mutex);
        m_cache.clear();
        if (m_configuration.enableStatistics) {
            m_totalRequests = 0;
            m_cacheHits = 0;
            m_cacheMisses = 0;
        }
    }
    publishSizeStatistics(0);
    if (m_configuration.enableStatistics)
        notifyCounters();
}

ValidationCache::Statistics ValidationCache::snapshotLocked() const
{
    const qint64 size = m_cache.size();
    return Statistics(m_totalRequests.load(), m_cacheHits.load(), m_cacheMisses.load(), size, kBytesPerEntry * size);
}

ValidationCache::Statistics ValidationCache::getStatistics() const
{
    QMutexLocker lock(&m_mutex);
    return snapshotLocked();
}

double ValidationCache::hitRate() const
{
    const qint64 total = m_totalRequests.load();
    if (total < 1)
        return 0.0;
    return double(m_cacheHits.load()) / double(total);
}

void ValidationCache::publishSizeStatistics(qint64 count)
{
    auto publish = [this, count] {
        m_cacheSize = count;
        m_memoryUsage = kBytesPerEntry * count;
        emit sizeChanged();
    };
    if (QThread::currentThread() == thread())
        publish();
    else
        QMetaObject::invokeMethod(this, publish, Qt::QueuedConnection);
}

void ValidationCache::notifyCounters()
{
    if (QThread::currentThread() == thread())
        emit requestCountersChanged();
    else
        QMetaObject::invokeMethod(
            this, [this] { emit requestCountersChanged(); }, Qt::QueuedConnection);
}

void ValidationCache::performCleanup()
{
    std::optional<Statistics> snapshot;
    {
        QMutexLocker lock(&m_mutex);
        m_cache.removeIf([this](QHash<QString, CacheEntry>::iterator it) { return isExpired(it.value(), m_clock()); });
        if (m_configuration.enableStatistics)
            snapshot = snapshotLocked();
    }
    if (!snapshot || snapshot->totalRequests < 1)
        return;
    tessaro::console::print(QStringLiteral("🔧 ValidationCache Stats: %1/%2 hits (%3%), %4 entries, %5 bytes")
                                .arg(QString::number(snapshot->cacheHits), QString::number(snapshot->totalRequests),
                                     QString::asprintf("%.1f", snapshot->hitRate * 100.0),
                                     QString::number(snapshot->cacheSize), QString::number(snapshot->memoryUsage)));
}

} // namespace vantro
