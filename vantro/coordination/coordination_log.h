#pragma once

#include <QLoggingCategory>

namespace vantro {

// The coordination layer logs under the library's name, one category per
// component: debug for per-change messages, info for the start and end of an
// operation, critical for refusals and failures.
Q_DECLARE_LOGGING_CATEGORY(lcCompletionGuide)
Q_DECLARE_LOGGING_CATEGORY(lcSimpleCoordination)

} // namespace vantro
