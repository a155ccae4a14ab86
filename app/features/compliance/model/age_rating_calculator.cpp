#include "age_rating_calculator.h"

namespace tessaro::compliance {

const QList<AgeRatingCalculator::Row> &AgeRatingCalculator::titleTable()
{
    using A = AgeRatingAttributes;
    static const QList<Row> table{
        {QStringLiteral("Cartoon or Fantasy Violence"), &A::violenceCartoonOrFantasy},
        {QStringLiteral("Realistic Violence"), &A::violenceRealistic},
        {QStringLiteral("Prolonged Graphic or Sadistic Realistic Violence"),
         &A::violenceRealisticProlongedGraphicOrSadistic},
        {QStringLiteral("Profanity or Crude Humor"), &A::profanityOrCrudeHumor},
        {QStringLiteral("Mature/Suggestive Themes"), &A::matureOrSuggestiveThemes},
        {QStringLiteral("Horror/Fear Themes"), &A::horrorOrFearThemes},
        {QStringLiteral("Medical/Treatment Information"), &A::medicalOrTreatmentInformation},
        {QStringLiteral("Alcohol, Tobacco, or Drug Use or References"), &A::alcoholTobaccoOrDrugUseOrReferences},
        {QStringLiteral("Simulated Gambling"), &A::gamblingSimulated},
        {QStringLiteral("Sexual Content or Nudity"), &A::sexualContentOrNudity},
        {QStringLiteral("Graphic Sexual Content and Nudity"), &A::sexualContentGraphicAndNudity},
        {QStringLiteral("Contests"), &A::contests},
    };
    return table;
}

QStringList AgeRatingCalculator::contentTitles()
{
    QStringList titles;
    for (const Row &row : titleTable())
        titles.append(row.title);
    return titles;
}

std::optional<AgeRatingCalculator::FrequencyMember> AgeRatingCalculator::attributeFor(const QString &title)
{
    for (const Row &row : titleTable())
        if (row.title == title)
            return row.attribute;
    return std::nullopt;
}

ContentFrequency AgeRatingCalculator::frequency(const QString &title, const AgeRatingDeclaration &declaration)
{
    if (!declaration.attributes)
        return ContentFrequency::none;
    const std::optional<FrequencyMember> attribute = attributeFor(title);
    if (!attribute)
        return ContentFrequency::none;
    const std::optional<QString> &value = (*declaration.attributes).*(*attribute);
    if (!value)
        return ContentFrequency::none;
    return contentFrequencyFromServiceValue(*value).value_or(ContentFrequency::none);
}

std::optional<AgeRatingDeclaration> AgeRatingCalculator::withFrequency(const AgeRatingDeclaration &declaration,
                                                                       const QString &title, ContentFrequency frequency)
{
    if (!declaration.attributes)
        return std::nullopt;
    const std::optional<FrequencyMember> attribute = attributeFor(title);
    if (!attribute)
        return std::nullopt;
    AgeRatingDeclaration changed = declaration;
    (*changed.attributes).*(*attribute) = contentFrequencyServiceValue(frequency);
    return changed;
}

} // namespace tessaro::compliance
