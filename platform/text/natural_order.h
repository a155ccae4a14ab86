#pragma once

#include <QStringView>

namespace tessaro {

// -1, 0 or 1 as `a` comes before, with or after `b`, a run of digits taken
// by its value ("v2" before "v10", leading zeros aside), however long the
// run. Letters compare by their UTF-16 code, folded to one case with
// Qt::CaseInsensitive: the same on every machine, whatever its locale.
int naturalCompare(QStringView a, QStringView b, Qt::CaseSensitivity sensitivity);

} // namespace tessaro
