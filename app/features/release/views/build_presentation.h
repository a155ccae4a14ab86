#pragma once

#include "app_build.h"
#include "theme.h"

#include <QDateTime>
#include <QString>

namespace tessaro {

// How a build's card shows its values. Pure functions of the build and the
// current instant, so every rule reads the same at a fixed time in tests.
struct SymbolPresentation {
    QString symbol;
    ColorRole color;
    QString text;
};

// "PROCESSING" (any letter case): gear, orange; "INVALID": red cross; "VALID":
// green check; else a question mark in the secondary colour. The text is the
// state with each word capitalised.
SymbolPresentation processingStatePresentation(const QString &state);
// The audience: symbol and colour by the exact value, text by the upper-cased
// value ("App Store", "Internal", "External Beta", "Public"), else the value's
// words capitalised.
SymbolPresentation audiencePresentation(const QString &audience);
// An upload or expiry date, a minimum system or an audience to show.
bool buildHasDetails(const AppBuild &build);
// Expired, or expiring in fewer than 8 whole days (also when already past).
bool isExpiredOrExpiring(const AppBuild &build, const QDateTime &now);
// "3 days ago", "in 5 hr." in short units.
QString relativeDateText(const QDateTime &date, const QDateTime &now);
// Each word with only its first letter in upper case.
QString capitalizedWords(const QString &text);

} // namespace tessaro
