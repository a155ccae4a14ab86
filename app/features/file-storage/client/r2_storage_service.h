#pragma once

#include "r2_configuration.h"
#include "r2_listing_result.h"
#include "r2_operation_result.h"
#include "upload_progress.h"

#include <QCoroTask>

#include <optional>

namespace tessaro {

// The operations of the object storage browser on its one bucket. Every
// operation may fail with R2ServiceError or, when no response arrived at all,
// R2TransportError.
class R2StorageService {
public:
    virtual ~R2StorageService() = default;

    // One page of the folder level under `prefix` (delimiter "/").
    virtual QCoro::Task<R2ListingResult> listFiles(std::optional<QString> prefix,
                                                   std::optional<QString> continuationToken) = 0;
    virtual QCoro::Task<R2OperationResult> uploadFile(QString localPath, QString key) = 0;
    virtual QCoro::Task<R2OperationResult> createFolder(QString name, QString parentPath) = 0;
    virtual QCoro::Task<R2OperationResult> renameFile(QString oldKey, QString newKey) = 0;
    virtual QCoro::Task<R2OperationResult> deleteFile(QString key) = 0;
    virtual QCoro::Task<bool> testConnection(R2Configuration configuration) = 0;
    virtual QList<UploadProgress> uploadProgresses() const = 0;
};

} // namespace tessaro
