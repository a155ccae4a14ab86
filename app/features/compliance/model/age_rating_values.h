#pragma once

#include "content_rights_declaration.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessaro::compliance {

// How often a kind of content occurs, as the questionnaire offers it.
enum class ContentFrequency { none, infrequentMild, frequentIntense };

QList<ContentFrequency> allContentFrequencies();
// "None", "Infrequent/Mild", "Frequent/Intense".
QString contentFrequencyText(ContentFrequency frequency);
std::optional<ContentFrequency> contentFrequencyFromText(const QString &text);
// "NONE", "INFREQUENT_OR_MILD", "FREQUENT_OR_INTENSE".
QString contentFrequencyServiceValue(ContentFrequency frequency);
// Also reads the service's newer "INFREQUENT" and "FREQUENT" (as the mild and
// intense levels); any other text gives nothing.
std::optional<ContentFrequency> contentFrequencyFromServiceValue(const QString &value);

enum class KidsAgeBand { fiveAndUnder, sixToEight, nineToEleven };

QList<KidsAgeBand> allKidsAgeBands();
QString kidsAgeBandRawValue(KidsAgeBand band);
std::optional<KidsAgeBand> kidsAgeBandFromRawValue(const QString &value);
QString kidsAgeBandDisplayName(KidsAgeBand band);
QString kidsAgeBandDescription(KidsAgeBand band);

enum class DataCollectionDeclaration { collectsData, doesNotCollectData };

QList<DataCollectionDeclaration> allDataCollectionDeclarations();
QString dataCollectionDeclarationRawValue(DataCollectionDeclaration declaration);
std::optional<DataCollectionDeclaration> dataCollectionDeclarationFromRawValue(const QString &value);

// The App Store age ratings the editor shows.
namespace AppStoreAgeRating {
inline const QString fourPlus = QStringLiteral("FOUR_PLUS");
inline const QString ninePlus = QStringLiteral("NINE_PLUS");
inline const QString twelvePlus = QStringLiteral("TWELVE_PLUS");
inline const QString seventeenPlus = QStringLiteral("SEVENTEEN_PLUS");
inline const QString unrated = QStringLiteral("UNRATED");
} // namespace AppStoreAgeRating

QList<ContentRightsDeclaration> allContentRightsDeclarations();
// The sentence the user picks.
QString contentRightsOptionText(ContentRightsDeclaration declaration);

} // namespace tessaro::compliance
