#pragma once

#include "age_rating_declaration.h"
#include "age_rating_values.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessaro::compliance {

// Ties the questionnaire's content titles to the declaration's frequency
// attributes. Titles match exactly (case and spaces included).
class AgeRatingCalculator {
public:
    using FrequencyMember = std::optional<QString> AgeRatingAttributes::*;

    struct Row {
        QString title;
        FrequencyMember attribute;
    };

    // The twelve rows in the questionnaire's order.
    static const QList<Row> &titleTable();
    static QStringList contentTitles();
    static std::optional<FrequencyMember> attributeFor(const QString &title);

    // `none` when the declaration has no answers, the title is unknown or the
    // attribute is unanswered (or holds a text the questionnaire can't show).
    static ContentFrequency frequency(const QString &title, const AgeRatingDeclaration &declaration);

    // The declaration with the title's attribute set to `frequency` ("NONE"
    // for none, never absent). Nothing when it has no answers or the title is
    // unknown: the caller then writes nothing.
    static std::optional<AgeRatingDeclaration> withFrequency(const AgeRatingDeclaration &declaration,
                                                             const QString &title, ContentFrequency frequency);
};

} // namespace tessaro::compliance
