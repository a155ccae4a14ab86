/*
 * Turns a field's needs into AIEnhanceOptions and hands them to AIEnhanceModifier::attach, whose
 * result the row owns. The overloads taking plain values build the options once, during the call,
 * and they stay as built. Those taking a Live go through attachLive, which attaches a function
 * that rebuilds the options whenever the modifier reads them. Either way a preset names its kinds
 * by an explicit list or by categories, not both, because a given list makes the modifier pass
 * over the categories.
 */
#include "ai_enhance_presets.h"

#include "ai_enhancement_registry.h"
#include "context_aware_enhancement.h"

namespace tessaro::presets {

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, bool isEnabled)
{
    // The braces fill AIEnhanceOptions by position: language, enabled, custom kinds, categories,
    // excluded ids, app languages. Reordering the struct's fields means revisiting each such list
    // here. With both optionals empty, the shared registry's kinds are not narrowed.
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, std::nullopt, std::nullopt, {}, {}});
}

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, const Categories &categories,
                             bool isEnabled)
{
    // An empty set passed here still counts as given, so it is not the same as std::nullopt, which
    // means no narrowing by category.
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, std::nullopt, categories, {}, {}});
}

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage, const Categories &categories,
                             const QSet<QString> &excluding, bool isEnabled)
{
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, std::nullopt, categories, excluding, {}});
}

AIEnhanceModifier *aiEnhance(Row *row, Field &field, const QString &targetLanguage,
                             const AIEnhancementList &enhancements, bool isEnabled)
{
    // The list is stored as given even when it is empty, so an empty list does not fall back to
    // the shared registry.
    return AIEnhanceModifier::attach(row, field, {targetLanguage, isEnabled, enhancements, std::nullopt, {}, {}});
}

AIEnhanceModifier *aiEnhanceDescription(Row *row, Field &field, const QString &targetLanguage)
{
    // There is no switch for the caller here: the menu is attached enabled. A caller that must
    // turn it off can use the overload taking a list of kinds.
    return aiEnhance(row, field, targetLanguage, AIEnhancementRegistry::descriptionEnhancements(), true);
}

AIEnhanceModifier *aiEnhanceMarketingText(Row *row, Field &field, const QString &targetLanguage, bool isEnabled)
{
    return aiEnhance(row, field, targetLanguage, AIEnhancementRegistry::marketingEnhancements(), isEnabled);
}

AIEnhanceModifier *aiEnhancePromotionalText(Row *row, Field &field, const QString &targetLanguage,
                                            const PromotionalContext &context, bool isEnabled)
{
    // The wrapping happens once, with the context passed to this call. Where the context changes
    // while the row lives, use the overload that takes a function for it.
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

namespace {

// `base` supplies the kinds and `live` the values that change. Both move into the attached
// function and run long after this call returns, so whatever they capture must stay valid as long
// as the modifier may read its options.
AIEnhanceModifier *attachLive(Row *row, Field &field, Live live, std::function<AIEnhanceOptions()> base)
{
    return AIEnhanceModifier::attach(row, field, [live = std::move(live), base = std::move(base)] {
        AIEnhanceOptions options = base();
        // Overwrites whatever language and enabled state `base` put in, so the QString() and true
        // in the bases below are only placeholders. Without a language function the target is a
        // null string.
        options.targetLanguage = live.targetLanguage ? live.targetLanguage() : QString();
        // A missing function means enabled: unset gives true, while one returning false gives
        // false.
        options.isEnabled = !live.isEnabled || live.isEnabled();
        // When unset, the list from `base` stays, which is empty for the presets here.
        if (live.appLanguages)
            options.appLanguages = live.appLanguages();
        return options;
    });
}

} // namespace

AIEnhanceModifier *aiEnhance(Row *row, Field &field, Live live, const Categories &categories)
{
    // Categories are captured by copy, since the caller's set may be gone when the options are
    // next read.
    return attachLive(row, field, std::move(live), [categories] {
        return AIEnhanceOptions{QString(), true, std::nullopt, categories, {}, {}};
    });
}

AIEnhanceModifier *aiTranslate(Row *row, Field &field, Live live)
{
    return attachLive(row, field, std::move(live), [] {
        return AIEnhanceOptions{QString(), true, AIEnhancementRegistry::translationEnhancements(), std::nullopt, {}, {}};
    });
}

AIEnhanceModifier *aiEnhanceKeywords(Row *row, Field &field, Live live, std::function<SEOContext()> context)
{
    // `context` runs on every read, so edits to the values it draws on reach the next use of the
    // menu. It is called without a test, so it must be set: calling an empty std::function throws
    // std::bad_function_call.
    return attachLive(row, field, std::move(live), [context = std::move(context)] {
        return AIEnhanceOptions{
            QString(),
            true,
            ContextAwareEnhancement::wrapping(AIEnhancementRegistry::keywordsEnhancements(), context()),
            std::nullopt,
            {},
            {}};
    });
}

AIEnhanceModifier *aiEnhancePromotionalText(Row *row, Field &field, Live live,
                                            std::function<PromotionalContext()> context)
{
    return attachLive(row, field, std::move(live), [context = std::move(context)] {
        return AIEnhanceOptions{
            QString(),
            true,
            ContextAwareEnhancement::wrapping(AIEnhancementRegistry::promotionalTextEnhancements(), context()),
            std::nullopt,
            {},
            {}};
    });
}

AIEnhanceModifier *aiEnhanceAppName(Row *row, Field &field, Live live, std::function<AppContext()> context)
{
    return attachLive(row, field, std::move(live), [context = std::move(context)] {
        return AIEnhanceOptions{
            QString(),
            true,
            ContextAwareEnhancement::wrapping(AIEnhancementRegistry::appNameEnhancements(), context()),
            std::nullopt,
            {},
            {}};
    });
}

AIEnhanceModifier *aiEnhanceSubtitle(Row *row, Field &field, Live live, std::function<AppContext()> context)
{
    // The registry's kinds are wrapped afresh on each read, so no context from an earlier read is
    // carried over.
    return attachLive(row, field, std::move(live), [context = std::move(context)] {
        return AIEnhanceOptions{
            QString(),
            true,
            ContextAwareEnhancement::wrapping(AIEnhancementRegistry::subtitleEnhancements(), context()),
            std::nullopt,
            {},
            {}};
    });
}

} // namespace tessaro::presets
