#include "date_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace tessaro::kit {

namespace {

// The medium date in the place of the short date in the locale's own short
// date and time, so the order and joining words are the locale's too.
QString joinedPattern(const QLocale &locale, const QString &time)
{
    const QString medium = mediumDatePattern(locale);
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    QString pattern = locale.dateTimeFormat(QLocale::ShortFormat);
    if (shortDate.isEmpty() || !pattern.contains(shortDate) || shortTime.isEmpty() || !pattern.contains(shortTime))
        return medium + u' ' + time;
    pattern.replace(shortDate, QStringLiteral("\x01"));
    pattern.replace(shortTime, QStringLiteral("\x02"));
    pattern.replace(QStringLiteral("\x01"), medium);
    pattern.replace(QStringLiteral("\x02"), time);
    return pattern;
}

// The locale's short time to the minute: never seconds, always minutes. A whole UTC hour
// has minutes on a clock half an hour off UTC, and a field that edits seconds would offer
// what nothing keeps.
QString minutePattern(const QLocale &locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}"));
    static const QRegularExpression hours(QStringLiteral("(H{1,2}|h{1,2})"));
    QString time = locale.timeFormat(QLocale::ShortFormat);
    time.remove(seconds);
    if (!time.contains(u'm'))
        time.replace(hours, QStringLiteral("\\1:mm"));
    return time;
}

} // namespace

// The locale has a short and a long date; the medium one is its long date
// without the weekday and with the month abbreviated.
QString mediumDatePattern(const QLocale &locale)
{
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,\u060C]?\\s*"));
    QString medium = locale.dateFormat(QLocale::LongFormat);
    medium.remove(weekday);
    medium.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    while (!medium.isEmpty() && (medium.back().isSpace() || medium.back() == u',' || medium.back() == u'\u060C'))
        medium.chop(1);
    return medium;
}

QString mediumDateMinutePattern(const QLocale &locale)
{
    return joinedPattern(locale, minutePattern(locale));
}

QString minuteTimeText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, minutePattern(locale));
}

QString typedDateExample(const QDateTime &date, const QString &pattern, const QLocale &locale)
{
    QString text = locale.toString(date, pattern.simplified());
    text.replace(u' ', QChar(QChar::Nbsp));
    return text;
}

QString mediumDateText(const QDate &date)
{
    const QLocale locale;
    return locale.toString(date, mediumDatePattern(locale));
}

QString mediumDateTimeText(const QDateTime &date)
{
    const QLocale locale;
    return locale.toString(date.toLocalTime(), joinedPattern(locale, locale.timeFormat(QLocale::ShortFormat)));
}

} // namespace tessaro::kit
