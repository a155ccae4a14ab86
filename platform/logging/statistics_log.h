#pragma once

#include <QLoggingCategory>

namespace tessaro {

// The one application-wide log category. Messages keep their emoji prefixes
// ("✅", "❌", "📸", "💾", "🔄") so a filtered log reads like the console.
Q_DECLARE_LOGGING_CATEGORY(lcStatistics)

} // namespace tessaro
