#include "key_settings_text.h"

#include "date_text.h"

#include "theme.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace tessaro::keysettings {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("KeySettings", text);
}

} // namespace

APIKeyProfileList filteredKeys(const APIKeyProfileList &profiles, const QString &query)
{
    if (query.isEmpty())
        return profiles;
    APIKeyProfileList matches;
    for (const APIKeyProfile &profile : profiles) {
        if (profile.name.contains(query, Qt::CaseInsensitive) ||
            profile.maskedKeyID().contains(query, Qt::CaseInsensitive))
            matches.append(profile);
    }
    return matches;
}

RemovalDialogTexts removalDialogTexts(const APIKeyProfile &profile, qsizetype storedProfileCount,
                                      const QString &successorName)
{
    RemovalDialogTexts texts;
    texts.title = tr("Remove API Key");
    if (profile.isActive && storedProfileCount < 2)
        texts.message = tr("This is your only connection to App Store Connect. You'll need to add a new key to "
                           "continue using App Store Connect features.");
    else if (profile.isActive && !successorName.isEmpty() && storedProfileCount == 2)
        texts.message = tr("This is your active connection to App Store Connect. Removing it will automatically "
                           "activate \"%1\".")
                            .arg(successorName);
    else if (profile.isActive && !successorName.isEmpty())
        texts.message = tr("This is your active connection to App Store Connect. Removing it will automatically "
                           "activate \"%1\" (or, should App Store Connect refuse that key, the next key it does not refuse).")
                            .arg(successorName);
    else if (profile.isActive)
        texts.message = tr("This is your active connection to App Store Connect. Removing it will automatically "
                           "activate another key.");
    // Whatever it goes on to say, the box first asks what it asks; a key
    // not in use is asked of in one sentence, translated whole.
    if (profile.isActive)
        texts.message = tr("Remove the API key \"%1\"?").arg(profile.name) + u' ' + texts.message;
    else
        texts.message = tr("Remove the API key \"%1\"? You can always add it back later.").arg(profile.name);
    texts.removeButton = tr("Remove \"%1\"").arg(profile.name);
    texts.keepButton = tr("Keep Key");
    return texts;
}

QString keyDateText(const QDateTime &date)
{
    return kit::mediumDateTimeText(date);
}

QString relativeTimeText(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    const bool future = seconds < 0;
    const qint64 span = future ? -seconds : seconds;
    // Counting seconds would redraw the page every second for words nobody
    // needs: within its first minute a time is "just now".
    if (span < kJustNowSeconds)
        return tr("just now");
    QString amount;
    if (span < 3600)
        amount = tr("%1 min.").arg(span / 60);
    else if (span < 86400)
        amount = tr("%1 hr.").arg(span / 3600);
    else if (span < 7 * 86400)
        amount = span / 86400 == 1 ? tr("1 day") : tr("%1 days").arg(span / 86400);
    else if (span < 30 * 86400)
        amount = tr("%1 wk.").arg(span / (7 * 86400));
    else if (span < 365 * 86400)
        amount = tr("%1 mo.").arg(span / (30 * 86400));
    else
        amount = tr("%1 yr.").arg(span / (365 * 86400));
    return future ? tr("in %1").arg(amount) : tr("%1 ago").arg(amount);
}

int msecsUntilRelativeTimeChanges(const QDateTime &date, const QDateTime &now)
{
    const qint64 span = date.msecsTo(now);
    const qint64 second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    // A little past the boundary, so the new text is already due when the timer fires.
    constexpr qint64 margin = 20;
    // "just now" holds on both sides of the date until it is a minute behind.
    if (const qint64 justNow = kJustNowSeconds * second; span > -justNow && span < justNow)
        return int(justNow - span + margin);
    if (span < 0) {
        // A date ahead of the clock counts down: "in 5 min." reads "in 4 min."
        // once the rest drops under five whole minutes.
        const qint64 ahead = -span;
        const qint64 unit = ahead < hour ? minute : ahead < day ? hour : day;
        return int(ahead % unit + 1 + margin);
    }
    const qint64 unit = span < hour ? minute : span < day ? hour : day;
    return int(unit - span % unit + margin);
}

QColor connectionDetailAccent(const QString &label)
{
    if (label == QLatin1String("Key ID"))
        return theme::color(ColorRole::Blue);
    if (label == QLatin1String("Team"))
        return theme::color(ColorRole::Purple);
    if (label == QLatin1String("Verified"))
        return theme::color(ColorRole::Green);
    return theme::color(ColorRole::Gray);
}

QString hiddenValueText()
{
    return QString(8, QChar(0x2022));
}

} // namespace tessaro::keysettings
