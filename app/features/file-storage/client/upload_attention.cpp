#include "upload_attention.h"

#include "default_r2_storage_service.h"

namespace tessaro {

UploadAttention &UploadAttention::instance()
{
    static UploadAttention attention;
    return attention;
}

int UploadAttention::unseen() const
{
    int count = 0;
    for (const DefaultR2StorageService *service : DefaultR2StorageService::instances())
        count += service->unseenNotUploaded();
    return count;
}

} // namespace tessaro
