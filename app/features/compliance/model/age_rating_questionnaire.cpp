#include "age_rating_questionnaire.h"

#include "age_rating_calculator.h"

#include <QCoreApplication>

namespace tessaro::compliance {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AgeRatingQuestionnaire)
};

std::optional<bool> AgeRatingAttributes::*memberOf(AgeRatingQuestionnaire::Question question)
{
    switch (question) {
    case AgeRatingQuestionnaire::Question::unrestrictedWebAccess: return &AgeRatingAttributes::unrestrictedWebAccess;
    case AgeRatingQuestionnaire::Question::gambling: return &AgeRatingAttributes::gambling;
    case AgeRatingQuestionnaire::Question::lootBox: return &AgeRatingAttributes::lootBox;
    }
    return &AgeRatingAttributes::gambling;
}

} // namespace

QList<AgeCategory> allAgeCategories()
{
    return {AgeCategory::notApplicable, AgeCategory::madeForKids, AgeCategory::seventeenPlus};
}

QString ageCategoryRawValue(AgeCategory category)
{
    switch (category) {
    case AgeCategory::notApplicable: return QStringLiteral("Not applicable to this app");
    case AgeCategory::madeForKids: return QStringLiteral("This app is Made for Kids");
    case AgeCategory::seventeenPlus: return QStringLiteral("This app is 17+");
    }
    return {};
}

std::optional<AgeCategory> ageCategoryFromRawValue(const QString &value)
{
    for (const AgeCategory category : allAgeCategories())
        if (ageCategoryRawValue(category) == value)
            return category;
    return std::nullopt;
}

QString ageCategoryDescription(AgeCategory category)
{
    switch (category) {
    case AgeCategory::notApplicable: return {};
    case AgeCategory::madeForKids:
        return Tr::tr("The Kids category is a great way for people to easily find apps that are designed for "
                      "children.");
    case AgeCategory::seventeenPlus:
        return Tr::tr("If you believe your app's content may not be suitable for children under 17, you can manually "
                      "set the age rating to 17+ Years Old.");
    }
    return {};
}

AgeRatingQuestionnaire::AgeRatingQuestionnaire(DeclarationBinding binding)
    : m_binding(std::move(binding))
{
}

void AgeRatingQuestionnaire::ensureAttributes()
{
    AgeRatingDeclaration declaration = m_binding.read();
    if (declaration.attributes)
        return;
    declaration.attributes = AgeRatingAttributes{};
    m_binding.write(declaration);
}

ContentFrequency AgeRatingQuestionnaire::frequency(const QString &title) const
{
    return AgeRatingCalculator::frequency(title, m_binding.read());
}

void AgeRatingQuestionnaire::setFrequency(const QString &title, ContentFrequency frequency)
{
    ensureAttributes();
    if (const std::optional<AgeRatingDeclaration> changed =
            AgeRatingCalculator::withFrequency(m_binding.read(), title, frequency))
        m_binding.write(*changed);
}

bool AgeRatingQuestionnaire::answer(Question question) const
{
    const AgeRatingDeclaration declaration = m_binding.read();
    return declaration.attributes && ((*declaration.attributes).*memberOf(question)).value_or(false);
}

void AgeRatingQuestionnaire::setAnswer(Question question, bool yes)
{
    change([&](AgeRatingAttributes &attributes) { attributes.*memberOf(question) = yes; });
}

AgeCategory AgeRatingQuestionnaire::selectedAgeCategory() const
{
    const AgeRatingDeclaration declaration = m_binding.read();
    if (!declaration.attributes)
        return AgeCategory::notApplicable;
    if (declaration.attributes->ageRatingOverride == u"SEVENTEEN_PLUS")
        return AgeCategory::seventeenPlus;
    if (declaration.attributes->kidsAgeBand)
        return AgeCategory::madeForKids;
    return AgeCategory::notApplicable;
}

void AgeRatingQuestionnaire::setSelectedAgeCategory(AgeCategory category)
{
    switch (category) {
    case AgeCategory::notApplicable:
        change([](AgeRatingAttributes &a) { a.ageRatingOverride = QStringLiteral("NONE"); });
        change([](AgeRatingAttributes &a) { a.kidsAgeBand.reset(); });
        change([](AgeRatingAttributes &a) { a.seventeenPlus.reset(); });
        break;
    case AgeCategory::madeForKids:
        change([](AgeRatingAttributes &a) { a.ageRatingOverride.reset(); });
        change([](AgeRatingAttributes &a) { a.kidsAgeBand = QStringLiteral("FIVE_AND_UNDER"); });
        break;
    case AgeCategory::seventeenPlus:
        change([](AgeRatingAttributes &a) { a.ageRatingOverride = QStringLiteral("SEVENTEEN_PLUS"); });
        change([](AgeRatingAttributes &a) { a.kidsAgeBand.reset(); });
        break;
    }
}

void AgeRatingQuestionnaire::change(const std::function<void(AgeRatingAttributes &)> &edit)
{
    ensureAttributes();
    AgeRatingDeclaration declaration = m_binding.read();
    edit(*declaration.attributes);
    m_binding.write(declaration);
}

} // namespace tessaro::compliance
