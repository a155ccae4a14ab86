#include "ai_enhance_presets.h"

#include "ai_enhancement_registry.h"
#include "context_aware_enhancement.h"

namespace tessaro::presets {

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, bool isEnabled)
{
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, std::nullopt, std::nullopt, {}});
}

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, const Categories &categories,
                             bool isEnabled)
{
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, std::nullopt, categories, {}});
}

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, const Categories &categories,
                             const QSet<QString> &excluding, bool isEnabled)
{
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, std::nullopt, categories, excluding});
}

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage,
                             const AIEnhancementList &enhancements, bool isEnabled)
{
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, enhancements, std::nullopt, {}});
}

AIEnhanceModifier *aiEnhanceDescription(Row *row, Field &field, const QString &targetLanguage)
{
    return aiEnhance(row, field, targetLanguage, AIEnhancementRegistry::descriptionEnhancements(), true);
}

AIEnhanceModifier *aiEnhanceMarketingText(Row *row, Field &field, const QString &targetLanguage, bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage, AIEnhancementRegistry::marketingEnhancements(), isEnabled);
}

AIEnhanceModifier *aiEnhancePromotionalText(Row *row, Field &field, const QString &targetLanguage,
                                            const PromotionalContext &context, bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage,
                     ContextAwareEnhancement::wrapping(AIEnhancementRegistry::promotionalTextEnhancements(), context),
                     isEnabled);
}

AIEnhanceModifier *aiEnhanceKeywords(Row *row, Field &field, const QString &targetLanguage, bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage, AIEnhancementRegistry::keywordsEnhancements(), isEnabled);
}

AIEnhanceModifier *aiEnhanceKeywords(Row *row, Field &field, const QString &targetLanguage, const SEOContext &context,
                                     bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage,
                     ContextAwareEnhancement::wrapping(AIEnhancementRegistry::keywordsEnhancements(), context),
                     isEnabled);
}

AIEnhanceModifier *aiTranslate(Row *row, Field &field, const QString &targetLanguage, bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage, AIEnhancementRegistry::translationEnhancements(), isEnabled);
}

AIEnhanceModifier *aiEnhanceAppName(Row *row, Field &field, const QString &targetLanguage, bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage, AIEnhancementRegistry::appNameEnhancements(), isEnabled);
}

AIEnhanceModifier *aiEnhanceAppName(Row *row, Field &field, const QString &targetLanguage, const AppContext &context,
                                    bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage,
                     ContextAwareEnhancement::wrapping(AIEnhancementRegistry::appNameEnhancements(), context),
                     isEnabled);
}

AIEnhanceModifier *aiEnhanceSubtitle(Row *row, Field &field, const QString &targetLanguage, const AppContext &context,
                                     bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage,
                     ContextAwareEnhancement::wrapping(AIEnhancementRegistry::subtitleEnhancements(), context),
                     isEnabled);
}

} // namespace tessaro::presets
