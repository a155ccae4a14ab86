#pragma once

#include "validation_cache.h"

#include <QString>

#include <functional>

namespace vantro {

// Reports on a validation cache's statistics and checks them against two
// targets: a hit rate above 0.9 and an estimated footprint below 10 MiB.
class ValidationCacheMonitor {
public:
    using StatisticsSource = std::function<ValidationCache::Statistics()>;

    static constexpr double kHitRateTarget = 0.9;
    static constexpr qint64 kMemoryCeiling = 10 * 1024 * 1024;

    // Reads its figures from `source`; the shared monitor reads the shared
    // cache.
    explicit ValidationCacheMonitor(StatisticsSource source);

    static ValidationCacheMonitor &shared();

    // True when both targets are met; otherwise prints one warning line naming
    // the first target missed (the hit rate is checked first).
    bool checkPerformanceTargets() const;
    // A multi-line report whose last line gives the outcome of
    // checkPerformanceTargets() (which may print its warning).
    QString generatePerformanceReport() const;

    static QString formatBytes(qint64 bytes);

private:
    StatisticsSource m_source;
};

} // namespace vantro
