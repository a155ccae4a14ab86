#include "age_rating_rules.h"

#include "age_rating_values.h"
#include "app_store_age_rating.h"

#include <QCoreApplication>

namespace tessaro::compliance::AgeRatingRules {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AgeRatingRules)
};

// The level of a frequency answer. The service's newer "INFREQUENT" and
// "FREQUENT" count as the mild and the intense level.
std::optional<ContentFrequency> level(const std::optional<QString> &value)
{
    return value ? contentFrequencyFromServiceValue(*value) : std::nullopt;
}

bool isMild(const std::optional<QString> &value)
{
    return level(value) == ContentFrequency::infrequentMild;
}

bool isIntense(const std::optional<QString> &value)
{
    return level(value) == ContentFrequency::frequentIntense;
}

bool isMildOrIntense(const std::optional<QString> &value)
{
    return isMild(value) || isIntense(value);
}

bool isYes(const std::optional<bool> &value)
{
    return value.value_or(false);
}

struct Presentation {
    QString shortLabel;
    QString name;
    QString description;
    QString color;
};

Presentation presentation(const QString &rating)
{
    if (rating == AppStoreAgeRating::ninePlus)
        return {QStringLiteral("9+"), Tr::tr("Ages 9+ and Up"),
                Tr::tr("Mild cartoon or fantasy violence, infrequent profanity"), QStringLiteral("blue")};
    if (rating == AppStoreAgeRating::twelvePlus)
        return {QStringLiteral("12+"), Tr::tr("Ages 12+ and Up"),
                Tr::tr("Moderate violence, mild profanity, mild horror/fear themes"), QStringLiteral("orange")};
    if (rating == AppStoreAgeRating::seventeenPlus)
        return {QStringLiteral("17+"), Tr::tr("Ages 17+ and Up"), Tr::tr("Frequent and intense mature themes"),
                QStringLiteral("red")};
    if (rating == AppStoreAgeRating::fourPlus)
        return {QStringLiteral("4+"), Tr::tr("Ages 4+ and Up"), Tr::tr("No objectionable content"),
                QStringLiteral("green")};
    if (rating.isEmpty())
        return {QStringLiteral("–"), Tr::tr("No Rating Yet"),
                Tr::tr("App Store Connect has not given this app a rating yet"), QStringLiteral("gray")};
    if (rating == AppStoreAgeRating::unrated)
        return {appStoreAgeRatingLabel(rating), Tr::tr("Unrated"),
                Tr::tr("App Store Connect lists this app as not rated"), QStringLiteral("gray")};
    // The service's own wider scale: shown as it gives it.
    const QString label = appStoreAgeRatingLabel(rating);
    const std::optional<int> age = appStoreAgeRatingMinimumAge(rating);
    if (!age) {
        const bool everyone = rating == u"L" || rating == u"ALL";
        return {label, everyone ? Tr::tr("All Ages") : label,
                everyone ? Tr::tr("Suitable for all ages") : Tr::tr("As rated by App Store Connect"),
                everyone ? QStringLiteral("green") : QStringLiteral("gray")};
    }
    const QString color = *age < 9    ? QStringLiteral("green")
                          : *age < 12 ? QStringLiteral("blue")
                          : *age < 17 ? QStringLiteral("orange")
                                      : QStringLiteral("red");
    return {label, Tr::tr("Ages %1 and Up").arg(label), Tr::tr("As rated by App Store Connect"), color};
}

} // namespace

bool qualifiesForNinePlus(const AgeRatingDeclaration &declaration)
{
    if (!declaration.attributes)
        return false;
    const AgeRatingAttributes &a = *declaration.attributes;
    return isMild(a.violenceCartoonOrFantasy) || isMild(a.profanityOrCrudeHumor) ||
           isMild(a.matureOrSuggestiveThemes);
}

bool qualifiesForTwelvePlus(const AgeRatingDeclaration &declaration)
{
    if (!declaration.attributes)
        return false;
    const AgeRatingAttributes &a = *declaration.attributes;
    // Frequent mature or suggestive themes sit one tier above their mild
    // level (9+), as every category rated at both levels does.
    return isMild(a.violenceRealistic) || isIntense(a.violenceCartoonOrFantasy) || isIntense(a.profanityOrCrudeHumor) ||
           isMild(a.horrorOrFearThemes) || isMild(a.sexualContentOrNudity) || isIntense(a.matureOrSuggestiveThemes);
}

bool qualifiesForSeventeenPlus(const AgeRatingDeclaration &declaration)
{
    if (!declaration.attributes)
        return false;
    const AgeRatingAttributes &a = *declaration.attributes;
    // Frequent sexual content or nudity: one tier above its mild level (12+).
    // Real-money gambling and unrestricted web access are 17+ on their own in
    // App Store Connect; a lower guess here would promise a rating the
    // service then raises.
    return isYes(a.gambling) || isYes(a.unrestrictedWebAccess) || isIntense(a.violenceRealistic) || isMildOrIntense(a.violenceRealisticProlongedGraphicOrSadistic) ||
           isMildOrIntense(a.sexualContentGraphicAndNudity) || isIntense(a.alcoholTobaccoOrDrugUseOrReferences) ||
           isIntense(a.gamblingSimulated) || isIntense(a.horrorOrFearThemes) || isIntense(a.sexualContentOrNudity);
}

QStringList reasons(const AgeRatingDeclaration &declaration)
{
    if (!declaration.attributes)
        return {};
    const AgeRatingAttributes &a = *declaration.attributes;
    const QString rating = computedRating(declaration);
    if (isYes(a.seventeenPlus) || a.ageRatingOverride == AppStoreAgeRating::seventeenPlus)
        return {Tr::tr("Declared 17+ in the questionnaire")};
    if (a.kidsAgeBand)
        return {Tr::tr("Made for Kids")};
    // The answers that reach the rating's tier, in the questionnaire's order,
    // each with the level given: the tiers are those of the rules above.
    QStringList found;
    const auto content = [&](const char *title, const std::optional<QString> &value) {
        if (const std::optional<ContentFrequency> given = level(value); given && *given != ContentFrequency::none)
            found.append(Tr::tr("%1: %2").arg(Tr::tr(title), contentFrequencyText(*given)));
    };
    using Test = bool (*)(const std::optional<QString> &);
    struct Row {
        const char *title;
        std::optional<QString> AgeRatingAttributes::*member;
        Test nine;
        Test twelve;
        Test seventeen;
    };
    const Test never = [](const std::optional<QString> &) { return false; };
    const QList<Row> rows{
        {QT_TR_NOOP("Cartoon or Fantasy Violence"), &AgeRatingAttributes::violenceCartoonOrFantasy, isMild, isIntense,
         never},
        {QT_TR_NOOP("Realistic Violence"), &AgeRatingAttributes::violenceRealistic, never, isMild, isIntense},
        {QT_TR_NOOP("Prolonged Graphic or Sadistic Realistic Violence"),
         &AgeRatingAttributes::violenceRealisticProlongedGraphicOrSadistic, never, never, isMildOrIntense},
        {QT_TR_NOOP("Profanity or Crude Humor"), &AgeRatingAttributes::profanityOrCrudeHumor, isMild, isIntense, never},
        {QT_TR_NOOP("Mature/Suggestive Themes"), &AgeRatingAttributes::matureOrSuggestiveThemes, isMild, isIntense,
         never},
        {QT_TR_NOOP("Horror/Fear Themes"), &AgeRatingAttributes::horrorOrFearThemes, never, isMild, isIntense},
        {QT_TR_NOOP("Alcohol, Tobacco, or Drug Use or References"),
         &AgeRatingAttributes::alcoholTobaccoOrDrugUseOrReferences, never, never, isIntense},
        {QT_TR_NOOP("Simulated Gambling"), &AgeRatingAttributes::gamblingSimulated, never, never, isIntense},
        {QT_TR_NOOP("Sexual Content or Nudity"), &AgeRatingAttributes::sexualContentOrNudity, never, isMild, isIntense},
        {QT_TR_NOOP("Graphic Sexual Content and Nudity"), &AgeRatingAttributes::sexualContentGraphicAndNudity, never,
         never, isMildOrIntense},
    };
    for (const Row &row : rows) {
        const std::optional<QString> &value = a.*(row.member);
        const Test reaches = rating == AppStoreAgeRating::seventeenPlus ? row.seventeen
                             : rating == AppStoreAgeRating::twelvePlus  ? row.twelve
                             : rating == AppStoreAgeRating::ninePlus    ? row.nine
                                                                        : never;
        if (reaches(value))
            content(row.title, value);
    }
    if (rating == AppStoreAgeRating::seventeenPlus) {
        if (isYes(a.gambling))
            found.append(Tr::tr("Real-money gambling"));
        if (isYes(a.unrestrictedWebAccess))
            found.append(Tr::tr("Unrestricted web access"));
    }
    if (found.isEmpty() && rating == AppStoreAgeRating::fourPlus)
        found.append(Tr::tr("No objectionable content"));
    return found;
}

QString computedRating(const AgeRatingDeclaration &declaration)
{
    if (!declaration.attributes)
        return AppStoreAgeRating::fourPlus;
    const AgeRatingAttributes &a = *declaration.attributes;
    if (isYes(a.seventeenPlus) || a.ageRatingOverride == AppStoreAgeRating::seventeenPlus)
        return AppStoreAgeRating::seventeenPlus;
    if (a.kidsAgeBand)
        return AppStoreAgeRating::fourPlus;
    if (qualifiesForSeventeenPlus(declaration))
        return AppStoreAgeRating::seventeenPlus;
    if (qualifiesForTwelvePlus(declaration))
        return AppStoreAgeRating::twelvePlus;
    if (qualifiesForNinePlus(declaration))
        return AppStoreAgeRating::ninePlus;
    return AppStoreAgeRating::fourPlus;
}

QString shortLabel(const QString &rating)
{
    return presentation(rating).shortLabel;
}

QString displayName(const QString &rating)
{
    return presentation(rating).name;
}

QString ratingDescription(const QString &rating)
{
    return presentation(rating).description;
}

QString badgeColor(const QString &rating)
{
    return presentation(rating).color;
}

} // namespace tessaro::compliance::AgeRatingRules
