#pragma once

#include "age_rating_declaration.h"
#include "age_rating_values.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessaro::compliance {

// The optional age category of the questionnaire.
enum class AgeCategory { notApplicable, madeForKids, seventeenPlus };

QList<AgeCategory> allAgeCategories();
// The option's title: "Not applicable to this app", "This app is Made for
// Kids", "This app is 17+".
QString ageCategoryRawValue(AgeCategory category);
std::optional<AgeCategory> ageCategoryFromRawValue(const QString &value);
// Empty for notApplicable.
QString ageCategoryDescription(AgeCategory category);

// Reads and writes the declaration the questionnaire edits. Every write is
// handed on at once (the age rating card stores it and recomputes the
// rating), so each step reads again what the previous one wrote.
struct DeclarationBinding {
    std::function<AgeRatingDeclaration()> read;
    std::function<void(const AgeRatingDeclaration &)> write;
};

// The questionnaire's answers over a declaration binding. Reading never
// writes; every answer is written through the binding the moment it is given.
class AgeRatingQuestionnaire {
public:
    enum class Question { unrestrictedWebAccess, gambling, lootBox };

    explicit AgeRatingQuestionnaire(DeclarationBinding binding);

    // Gives a declaration without answers an empty answer set, in one write.
    // The sheet calls it once when it opens.
    void ensureAttributes();

    ContentFrequency frequency(const QString &title) const;
    void setFrequency(const QString &title, ContentFrequency frequency);

    bool answer(Question question) const;
    // "No" is stored as false, never as absent.
    void setAnswer(Question question, bool yes);

    AgeCategory selectedAgeCategory() const;
    // Also when the category is already selected (it resets the kids band).
    void setSelectedAgeCategory(AgeCategory category);

private:
    void change(const std::function<void(AgeRatingAttributes &)> &edit);

    DeclarationBinding m_binding;
};

} // namespace tessaro::compliance
