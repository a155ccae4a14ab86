#include "service_failure.h"

namespace tessaro {

ServiceFailure serviceFailureOf(int httpStatus)
{
    if (httpStatus >= 500)
        return ServiceFailure::Unavailable;
    if (httpStatus == 429)
        return ServiceFailure::Busy;
    return ServiceFailure::Refused;
}

} // namespace tessaro
