#include "date_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace tessaro::kit {

namespace {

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

} // namespace

QString mediumDateText(const QDate &date)
{
    const QLocale locale;
    return locale.toString(date, mediumDatePattern(locale));
}

QString mediumDateTimeText(const QDateTime &date)
{
    // The medium date takes the short date's place in the locale's own short
    // date and time, so the order and joining words are the locale's too.
    const QLocale locale;
    const QString medium = mediumDatePattern(locale);
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QString pattern = locale.dateTimeFormat(QLocale::ShortFormat);
    if (!shortDate.isEmpty() && pattern.contains(shortDate))
        pattern.replace(shortDate, medium);
    else
        pattern = medium + u' ' + locale.timeFormat(QLocale::ShortFormat);
    return locale.toString(date.toLocalTime(), pattern);
}

} // namespace tessaro::kit
