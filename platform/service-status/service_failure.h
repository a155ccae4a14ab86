#pragma once

namespace tessaro {

// What a service's answer with a status other than 2xx says about the request, the same
// for every service the app talks to.
//  - Unavailable: the service failed (5xx); it judged nothing, and trying again later may help.
//  - Busy: too many requests (429); trying again later may help.
//  - Refused: the service refused the request itself, which fails again as it is.
enum class ServiceFailure { Unavailable, Busy, Refused };

ServiceFailure serviceFailureOf(int httpStatus);

} // namespace tessaro
