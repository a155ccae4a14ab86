#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

namespace tessaro::kit {

// The one way a date is shown outside an editable field: the user's locale's
// medium date ("Dec 18, 2026", "18. Dez. 2026", "18 déc. 2026"), and with a
// time, its short time joined as the locale joins them. Times are local.
QString mediumDateText(const QDate &date);
QString mediumDateTimeText(const QDateTime &date);

// The patterns a date field shows its value in, so a field reads as the dates
// beside it: the medium date, and with a time, the locale's short time to the
// minute (never seconds, always minutes) joined as the locale joins them.
QString mediumDatePattern(const QLocale &locale = QLocale());
QString mediumDateMinutePattern(const QLocale &locale = QLocale());
// A time of day as those fields show it: the locale's short time to the minute
// ("2:30 PM", "14:30").
QString minuteTimeText(const QTime &time, const QLocale &locale = QLocale());
// A date shown as an example of how to type it into a field, in the field's
// pattern: its spaces do not break, so a message that wraps keeps the day and
// its time on one line unless the line cannot hold them.
QString typedDateExample(const QDateTime &date, const QString &pattern, const QLocale &locale = QLocale());

} // namespace tessaro::kit
