#pragma once

#include <QString>
#include <QtGlobal>

namespace tessaro {

// A file's size as the lists show it: "1 byte", "512 bytes", "1.5 MB".
QString fileSizeText(qint64 bytes);

} // namespace tessaro
