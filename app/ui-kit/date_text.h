#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tessaro::kit {

// The one way a date is shown outside an editable field: the user's locale's
// medium date ("Dec 18, 2026", "18. Dez. 2026", "18 déc. 2026"), and with a
// time, its short time joined as the locale joins them. Times are local.
QString mediumDateText(const QDate &date);
QString mediumDateTimeText(const QDateTime &date);

} // namespace tessaro::kit
