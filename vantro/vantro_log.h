#pragma once

#include <QLoggingCategory>

namespace vantro {

// Developer diagnostics of the library (refused registrations and
// submissions). What the library prints for the user goes to the console.
Q_DECLARE_LOGGING_CATEGORY(lcVantro)

} // namespace vantro
