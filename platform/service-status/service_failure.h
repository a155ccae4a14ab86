#pragma once

#include <QString>

namespace tessaro {

// What a service's answer with a status other than 2xx says about the request, the same
// for every service the app talks to.
//  - Unavailable: the service failed (5xx); it judged nothing, and trying again later may help.
//  - Busy: too many requests (429); trying again later may help.
//  - Refused: the service refused the request itself, which fails again as it is.
//  - NoAnswer: no answer came in time (the transfer timed out); whether the
//    service acted on the request is not known, and trying again may help.
enum class ServiceFailure { Unavailable, Busy, Refused, NoAnswer };

ServiceFailure serviceFailureOf(int httpStatus);

// How a failure that judged nothing reads, the same for every service:
// "<service> is unavailable at the moment<detail>; trying again later may
// help", or for no answer "<service> did not answer in time<detail>; trying
// again may help" (never the transport's own "Operation canceled": nobody
// cancelled anything). `service` begins the sentence as it stands ("App Store Connect",
// "The service"); `detail` (" (HTTP 503)") follows what failed. Empty for a
// request refused, which trying again does not help.
QString serviceFailureText(ServiceFailure failure, const QString &service, const QString &detail = {});

} // namespace tessaro
