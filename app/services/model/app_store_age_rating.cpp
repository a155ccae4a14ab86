/*
 * Translates the service's age rating constants into an age and into a short label. Number words
 * are looked up in a table whose positions are their values, and the label reuses the age where
 * there is one. Special constants are tested before the general "_PLUS" form.
 */
#include "app_store_age_rating.h"

#include <QCoreApplication>
#include <QStringList>

namespace tessaro {

namespace {

// Gives the free functions below a tr() with its own translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AppStoreAgeRating)
};

std::optional<int> numberWord(const QString &word)
{
    // The position is the result: "NINE" stands at index 9. Inserting or reordering words would
    // change the ages.
    static const QStringList ones{u"ZERO"_qs,    u"ONE"_qs,     u"TWO"_qs,       u"THREE"_qs,    u"FOUR"_qs,
                                  u"FIVE"_qs,    u"SIX"_qs,     u"SEVEN"_qs,     u"EIGHT"_qs,    u"NINE"_qs,
                                  u"TEN"_qs,     u"ELEVEN"_qs,  u"TWELVE"_qs,    u"THIRTEEN"_qs, u"FOURTEEN"_qs,
                                  u"FIFTEEN"_qs, u"SIXTEEN"_qs, u"SEVENTEEN"_qs, u"EIGHTEEN"_qs, u"NINETEEN"_qs};
    const qsizetype index = ones.indexOf(word);
    if (index >= 0)
        return int(index);
    return std::nullopt;
}

// "TWENTY_ONE" 21, "EIGHTEEN" 18.
std::optional<int> numberWords(const QStringList &words)
{
    if (words.size() == 1)
        return words.first() == u"TWENTY" ? std::optional(20) : numberWord(words.first());
    if (words.size() == 2 && words.first() == u"TWENTY") {
        const std::optional<int> unit = numberWord(words.last());
        // The unit must be 1 to 9, so "TWENTY_ZERO" and "TWENTY_TEN" are refused.
        if (unit && *unit > 0 && *unit < 10)
            return 20 + *unit;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> appStoreAgeRatingMinimumAge(const QString &rating)
{
    if (rating == u"ZERO_ZERO")
        return 0;
    if (!rating.endsWith(u"_PLUS"))
        return std::nullopt;
    // The five characters removed are "_PLUS": "NINE_PLUS" leaves "NINE", which gives 9.
    return numberWords(rating.chopped(5).split(u'_'));
}

QString appStoreAgeRatingLabel(const QString &rating)
{
    if (rating == u"UNRATED")
        return Tr::tr("Unrated");
    if (rating == u"ALL")
        return Tr::tr("All");
    if (rating == u"L")
        return QStringLiteral("L");
    // Must come before the age lookup, which returns 0 here and would yield "0+".
    if (rating == u"ZERO_ZERO")
        return QStringLiteral("00");
    if (const std::optional<int> age = appStoreAgeRatingMinimumAge(rating))
        return QStringLiteral("%1+").arg(*age);
    // An unknown "SOME_VALUE" becomes "Some Value". Empty parts are skipped so that each word has
    // a first letter to raise.
    QStringList words = rating.toLower().split(u'_', Qt::SkipEmptyParts);
    for (QString &word : words)
        word[0] = word[0].toUpper();
    return words.join(u' ');
}

} // namespace tessaro
