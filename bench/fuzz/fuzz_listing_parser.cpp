// libFuzzer target: the bucket listing parser must read any bytes without
// crashing, either into a result or into its one parse failure.
#include "r2_service_error.h"
#include "r2_xml_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tessaro::R2ListingResult result = tessaro::R2XMLParser().parse(bytes);
        for (const tessaro::R2FileItem &item : result.files) {
            // The derived values read the key too.
            (void)item.kind();
            (void)item.icon();
        }
    } catch (const tessaro::R2ServiceError &) {
    }
    (void)tessaro::parseStoreError(bytes);
    return 0;
}
