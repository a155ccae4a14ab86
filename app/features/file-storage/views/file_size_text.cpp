#include "file_size_text.h"

#include <QCoreApplication>
#include <QLocale>

namespace tessaro {

QString fileSizeText(qint64 bytes)
{
    // The locale's formatter counts in units: below the first one it says
    // "1 bytes", so a count of bytes takes the counted text.
    if (bytes >= 0 && bytes < 1000)
        return QCoreApplication::translate("FileSizeText", "%n byte(s)", nullptr, int(bytes));
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace tessaro
