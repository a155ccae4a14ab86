#include "age_rating_values.h"

#include <QCoreApplication>

namespace tessaro::compliance {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Compliance)
};

} // namespace

QList<ContentFrequency> allContentFrequencies()
{
    return {ContentFrequency::none, ContentFrequency::infrequentMild, ContentFrequency::frequentIntense};
}

QString contentFrequencyText(ContentFrequency frequency)
{
    switch (frequency) {
    case ContentFrequency::none: return QStringLiteral("None");
    case ContentFrequency::infrequentMild: return QStringLiteral("Infrequent/Mild");
    case ContentFrequency::frequentIntense: return QStringLiteral("Frequent/Intense");
    }
    return {};
}

std::optional<ContentFrequency> contentFrequencyFromText(const QString &text)
{
    for (const ContentFrequency frequency : allContentFrequencies())
        if (contentFrequencyText(frequency) == text)
            return frequency;
    return std::nullopt;
}

QString contentFrequencyServiceValue(ContentFrequency frequency)
{
    switch (frequency) {
    case ContentFrequency::none: return QStringLiteral("NONE");
    case ContentFrequency::infrequentMild: return QStringLiteral("INFREQUENT_OR_MILD");
    case ContentFrequency::frequentIntense: return QStringLiteral("FREQUENT_OR_INTENSE");
    }
    return {};
}

std::optional<ContentFrequency> contentFrequencyFromServiceValue(const QString &value)
{
    for (const ContentFrequency frequency : allContentFrequencies())
        if (contentFrequencyServiceValue(frequency) == value)
            return frequency;
    if (value == u"INFREQUENT")
        return ContentFrequency::infrequentMild;
    if (value == u"FREQUENT")
        return ContentFrequency::frequentIntense;
    return std::nullopt;
}

QList<KidsAgeBand> allKidsAgeBands()
{
    return {KidsAgeBand::fiveAndUnder, KidsAgeBand::sixToEight, KidsAgeBand::nineToEleven};
}

QString kidsAgeBandRawValue(KidsAgeBand band)
{
    switch (band) {
    case KidsAgeBand::fiveAndUnder: return QStringLiteral("FIVE_AND_UNDER");
    case KidsAgeBand::sixToEight: return QStringLiteral("SIX_TO_EIGHT");
    case KidsAgeBand::nineToEleven: return QStringLiteral("NINE_TO_ELEVEN");
    }
    return {};
}

std::optional<KidsAgeBand> kidsAgeBandFromRawValue(const QString &value)
{
    for (const KidsAgeBand band : allKidsAgeBands())
        if (kidsAgeBandRawValue(band) == value)
            return band;
    return std::nullopt;
}

QString kidsAgeBandDisplayName(KidsAgeBand band)
{
    switch (band) {
    case KidsAgeBand::fiveAndUnder: return Tr::tr("Ages 5 & Under");
    case KidsAgeBand::sixToEight: return Tr::tr("Ages 6-8");
    case KidsAgeBand::nineToEleven: return Tr::tr("Ages 9-11");
    }
    return {};
}

QString kidsAgeBandDescription(KidsAgeBand band)
{
    switch (band) {
    case KidsAgeBand::fiveAndUnder: return Tr::tr("Designed specifically for children 5 years old and younger");
    case KidsAgeBand::sixToEight: return Tr::tr("Designed specifically for children ages 6 to 8");
    case KidsAgeBand::nineToEleven: return Tr::tr("Designed specifically for children ages 9 to 11");
    }
    return {};
}

QList<DataCollectionDeclaration> allDataCollectionDeclarations()
{
    return {DataCollectionDeclaration::collectsData, DataCollectionDeclaration::doesNotCollectData};
}

QString dataCollectionDeclarationRawValue(DataCollectionDeclaration declaration)
{
    return declaration == DataCollectionDeclaration::collectsData ? QStringLiteral("YES_WE_COLLECT_DATA")
                                                                  : QStringLiteral("NO_WE_DO_NOT_COLLECT_DATA");
}

std::optional<DataCollectionDeclaration> dataCollectionDeclarationFromRawValue(const QString &value)
{
    for (const DataCollectionDeclaration declaration : allDataCollectionDeclarations())
        if (dataCollectionDeclarationRawValue(declaration) == value)
            return declaration;
    return std::nullopt;
}

QList<ContentRightsDeclaration> allContentRightsDeclarations()
{
    return {ContentRightsDeclaration::DoesNotUseThirdPartyContent, ContentRightsDeclaration::UsesThirdPartyContent};
}

QString contentRightsOptionText(ContentRightsDeclaration declaration)
{
    return declaration == ContentRightsDeclaration::UsesThirdPartyContent
               ? Tr::tr("Yes, it contains, shows, or accesses third-party content, and I have the necessary rights")
               : Tr::tr("No, it does not contain, show, or access third-party content");
}

} // namespace tessaro::compliance
