#pragma once

#include <QString>
#include <QVariant>

namespace tessaro {

// The normal return of a storage operation. `data` is invalid when the
// operation has no payload.
struct R2OperationResult {
    bool success = false;
    QString message;
    QVariant data;
};

} // namespace tessaro
