#include "validation_cache_monitor.h"

#include "console.h"
#include "tracked.h"

namespace vantro {

ValidationCacheMonitor::ValidationCacheMonitor(StatisticsSource source)
    : m_source(std::move(source))
{
}

ValidationCacheMonitor &ValidationCacheMonitor::shared()
{
    static ValidationCacheMonitor monitor([] { return ValidationCache::shared().getStatistics(); });
    return monitor;
}

bool ValidationCacheMonitor::checkPerformanceTargets() const
{
    const ValidationCache::Statistics stats = m_source();
    if (!(stats.hitRate > kHitRateTarget)) {
        tessaro::console::print(QStringLiteral("⚠️ ValidationCache hit rate below target: ") +
                                detail::describe(stats.hitRate) + QStringLiteral(" < 0.9"));
        return false;
    }
    if (stats.memoryUsage < kMemoryCeiling)
        return true;
    tessaro::console::print(QStringLiteral("⚠️ ValidationCache memory usage above target: %1 > %2")
                                .arg(QString::number(stats.memoryUsage), QString::number(kMemoryCeiling)));
    return false;
}

QString ValidationCacheMonitor::generatePerformanceReport() const
{
    const ValidationCache::Statistics stats = m_source();
    QStringList lines;
    lines << QStringLiteral("📊 ValidationCache Performance Report")
          << QStringLiteral("=====================================")
          << QStringLiteral("Total Requests: ") + QString::number(stats.totalRequests)
          << QStringLiteral("Cache Hits: ") + QString::number(stats.cacheHits)
          << QStringLiteral("Cache Misses: ") + QString::number(stats.cacheMisses)
          << QStringLiteral("Hit Rate: ") + QString::asprintf("%.2f", stats.hitRate * 100.0) + QStringLiteral("%")
          << QStringLiteral("Cache Size: ") + QString::number(stats.cacheSize) + QStringLiteral(" entries")
          << QStringLiteral("Memory Usage: ") + formatBytes(stats.memoryUsage) << QString()
          << QStringLiteral("Performance Status: ") +
                 (checkPerformanceTargets() ? QStringLiteral("✅ GOOD") : QStringLiteral("⚠️ NEEDS ATTENTION"));
    return lines.join(QLatin1Char('\n'));
}

QString ValidationCacheMonitor::formatBytes(qint64 bytes)
{
    const double kilobytes = double(bytes) / 1024.0;
    const double megabytes = kilobytes / 1024.0;
    if (megabytes >= 1.0)
        return QString::asprintf("%.2f MB", megabytes);
    if (kilobytes >= 1.0)
        return QString::asprintf("%.2f KB", kilobytes);
    return QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace vantro
