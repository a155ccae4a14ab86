#include "statistics_log.h"

namespace tessaro {

Q_LOGGING_CATEGORY(lcStatistics, "statistics")

} // namespace tessaro
