/*
 * Defines the two logging categories declared for the coordination code.
 */
#include "coordination_log.h"

namespace vantro {

Q_LOGGING_CATEGORY(lcCompletionGuide, "Vantro.CompletionGuide")
Q_LOGGING_CATEGORY(lcSimpleCoordination, "Vantro.SimpleCoordination")

} // namespace vantro
