#pragma once

#include "api_key_profile.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <chrono>

namespace tessaro::keysettings {

// The profiles, in stored order, whose name or masked key ID holds `query`
// (case-insensitive); all of them for an empty query.
APIKeyProfileList filteredKeys(const APIKeyProfileList &profiles, const QString &query);

// The texts of the confirmation that guards removing `profile`.
struct RemovalDialogTexts {
    QString title;
    QString message;
    QString removeButton;
    QString keepButton;
};
// `successorName`: the key that takes over when the active key goes, if known.
RemovalDialogTexts removalDialogTexts(const APIKeyProfile &profile, qsizetype storedProfileCount,
                                      const QString &successorName = {});

// "Created" and "Last Verified": medium date and short time in the user's locale.
QString keyDateText(const QDateTime &date);
// How long ago `date` was, in abbreviated units ("3 min. ago"), or "just now"
// within kJustNowSeconds of it.
inline constexpr qint64 kJustNowSeconds = 60;
QString relativeTimeText(const QDateTime &date, const QDateTime &now);
// How long until relativeTimeText(date, ...) next reads differently, in
// milliseconds: a minute at most while it is "just now" or counts minutes, up
// to a day once it counts days.
int msecsUntilRelativeTimeChanges(const QDateTime &date, const QDateTime &now);

// The accent of a connection detail badge, chosen by its exact label.
QColor connectionDetailAccent(const QString &label);

// How long a Verify shows as running at least, whatever the check takes: a
// check on a fast connection would otherwise end before the press is seen.
inline constexpr std::chrono::milliseconds kCheckShownAtLeast{1000};

// What the key details show in place of a hidden identifier: always eight bullets.
QString hiddenValueText();

} // namespace tessaro::keysettings
