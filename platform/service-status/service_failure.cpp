#include "service_failure.h"

#include <QCoreApplication>

namespace tessaro {

ServiceFailure serviceFailureOf(int httpStatus)
{
    if (httpStatus >= 500)
        return ServiceFailure::Unavailable;
    if (httpStatus == 429)
        return ServiceFailure::Busy;
    return ServiceFailure::Refused;
}

QString serviceFailureText(ServiceFailure failure, const QString &service, const QString &detail)
{
    // The sentence reaches the user, so it is translated.
    switch (failure) {
    case ServiceFailure::Unavailable:
        return QCoreApplication::translate("ServiceFailure",
                                           "%1 is unavailable at the moment%2; trying again later may help")
            .arg(service, detail);
    case ServiceFailure::Busy:
        return QCoreApplication::translate("ServiceFailure",
                                           "%1 is receiving too many requests%2; trying again later may help")
            .arg(service, detail);
    case ServiceFailure::NoAnswer:
        return QCoreApplication::translate("ServiceFailure", "%1 did not answer in time%2; trying again may help")
            .arg(service, detail);
    case ServiceFailure::Refused: break;
    }
    return {};
}

} // namespace tessaro
