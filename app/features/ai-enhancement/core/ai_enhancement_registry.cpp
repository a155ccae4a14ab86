#include "ai_enhancement_registry.h"

#include "local_enhancements.h"
#include "openai_enhancements.h"

#include <algorithm>

namespace tessaro {

AIEnhancementRegistry::AIEnhancementRegistry() = default;

AIEnhancementRegistry &AIEnhancementRegistry::shared()
{
    static AIEnhancementRegistry *registry = [] {
        auto *created = new AIEnhancementRegistry;
        created->registerDefaultEnhancements();
        return created;
    }();
    return *registry;
}

void AIEnhancementRegistry::setEnhancements(AIEnhancementList enhancements)
{
    m_enhancements = std::move(enhancements);
    emit enhancementsChanged();
}

void AIEnhancementRegistry::sort()
{
    std::stable_sort(m_enhancements.begin(), m_enhancements.end(),
                     [](const AIEnhancementPtr &a, const AIEnhancementPtr &b) {
                         if (a->category() != b->category())
                             return int(a->category()) < int(b->category());
                         return a->priority() < b->priority();
                     });
}

void AIEnhancementRegistry::registerEnhancement(AIEnhancementPtr enhancement)
{
    m_enhancements.append(std::move(enhancement));
    sort();
    emit enhancementsChanged();
}

AIEnhancementList AIEnhancementRegistry::enhancementsFor(const QString &language) const
{
    AIEnhancementList result;
    for (const AIEnhancementPtr &kind : m_enhancements)
        if (kind->supports(language))
            result.append(kind);
    return result;
}

QMap<AIEnhancementCategory, AIEnhancementList>
AIEnhancementRegistry::enhancementsByCategory(const QString &language) const
{
    QMap<AIEnhancementCategory, AIEnhancementList> groups;
    for (const AIEnhancementPtr &kind : enhancementsFor(language))
        groups[kind->category()].append(kind);
    return groups;
}

void AIEnhancementRegistry::registerDefaultEnhancements()
{
    m_enhancements.clear();
    registerEnhancement(std::make_shared<OpenAITranslationEnhancement>());
    registerEnhancement(std::make_shared<OpenAIImproveWritingEnhancement>());
    registerEnhancement(std::make_shared<OpenAIMakeConciseEnhancement>());
    registerEnhancement(std::make_shared<OpenAIMakeEngagingEnhancement>());
    registerEnhancement(std::make_shared<OpenAIFixGrammarEnhancement>());
    registerEnhancement(std::make_shared<OpenAIMarketingOptimizeEnhancement>());
    registerEnhancement(std::make_shared<OpenAIAddCallToActionEnhancement>());
    registerEnhancement(std::make_shared<OpenAISEOOptimizeEnhancement>());
    registerEnhancement(std::make_shared<OpenAIKeywordsEnhancement>());
    registerEnhancement(std::make_shared<OpenAIPromotionalTextEnhancement>());
}

void AIEnhancementRegistry::reset()
{
    m_enhancements.clear();
    registerDefaultEnhancements();
}

const AIEnhancementList &AIEnhancementRegistry::marketingEnhancements()
{
    static const AIEnhancementList list{
        std::make_shared<OpenAITranslationEnhancement>(), std::make_shared<OpenAIMakeEngagingEnhancement>(),
        std::make_shared<OpenAIMarketingOptimizeEnhancement>(), std::make_shared<OpenAIAddCallToActionEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::promotionalTextEnhancements()
{
    static const AIEnhancementList list{
        std::make_shared<OpenAITranslationEnhancement>(), std::make_shared<OpenAIPromotionalTextEnhancement>(),
        std::make_shared<OpenAIMakeEngagingEnhancement>(), std::make_shared<OpenAIMarketingOptimizeEnhancement>(),
        std::make_shared<OpenAIAddCallToActionEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::descriptionEnhancements()
{
    static const AIEnhancementList list{
        std::make_shared<OpenAITranslationEnhancement>(), std::make_shared<OpenAIImproveWritingEnhancement>(),
        std::make_shared<OpenAIMakeConciseEnhancement>(), std::make_shared<OpenAIMakeEngagingEnhancement>(),
        std::make_shared<OpenAIFixGrammarEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::keywordsEnhancements()
{
    static const AIEnhancementList list{std::make_shared<OpenAITranslationEnhancement>(),
                                        std::make_shared<OpenAIKeywordsEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::translationEnhancements()
{
    static const AIEnhancementList list{std::make_shared<OpenAITranslationEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::appNameEnhancements()
{
    static const AIEnhancementList list{std::make_shared<OpenAITranslationEnhancement>(),
                                        std::make_shared<OpenAIAppNameEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::subtitleEnhancements()
{
    static const AIEnhancementList list{std::make_shared<OpenAITranslationEnhancement>(),
                                        std::make_shared<OpenAIAppSubtitleEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::localMarketingEnhancements()
{
    static const AIEnhancementList list{
        std::make_shared<DynamicTranslationEnhancement>(), std::make_shared<MakeEngagingEnhancement>(),
        std::make_shared<MarketingOptimizeEnhancement>(), std::make_shared<AddCallToActionEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::localWritingEnhancements()
{
    static const AIEnhancementList list{
        std::make_shared<DynamicTranslationEnhancement>(), std::make_shared<ImproveWritingEnhancement>(),
        std::make_shared<MakeConciseEnhancement>(), std::make_shared<FixGrammarEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::localSEOEnhancements()
{
    static const AIEnhancementList list{std::make_shared<SEOOptimizeEnhancement>(),
                                        std::make_shared<AddKeywordsEnhancement>(),
                                        std::make_shared<ImproveWritingEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::localTranslationEnhancements()
{
    static const AIEnhancementList list{std::make_shared<DynamicTranslationEnhancement>()};
    return list;
}

const AIEnhancementList &AIEnhancementRegistry::allLocalEnhancements()
{
    static const AIEnhancementList list{
        std::make_shared<DynamicTranslationEnhancement>(), std::make_shared<ImproveWritingEnhancement>(),
        std::make_shared<MakeConciseEnhancement>(),        std::make_shared<MakeEngagingEnhancement>(),
        std::make_shared<FixGrammarEnhancement>(),         std::make_shared<MarketingOptimizeEnhancement>(),
        std::make_shared<AddCallToActionEnhancement>(),    std::make_shared<SEOOptimizeEnhancement>(),
        std::make_shared<AddKeywordsEnhancement>()};
    return list;
}

} // namespace tessaro
