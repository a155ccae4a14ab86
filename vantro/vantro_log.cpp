#include "vantro_log.h"

namespace vantro {

Q_LOGGING_CATEGORY(lcVantro, "vantro")

} // namespace vantro
