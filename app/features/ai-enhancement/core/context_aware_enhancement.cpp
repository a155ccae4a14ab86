#include "context_aware_enhancement.h"

#include "openai_enhancements.h"

#include <QHash>

namespace tessaro {

ContextAwareEnhancement::ContextAwareEnhancement(AIEnhancementPtr base, SEOContext context)
    : m_base(std::move(base))
    , m_seo(std::move(context))
{
}

ContextAwareEnhancement::ContextAwareEnhancement(AIEnhancementPtr base, PromotionalContext context)
    : m_base(std::move(base))
    , m_promotional(std::move(context))
{
}

ContextAwareEnhancement::ContextAwareEnhancement(AIEnhancementPtr base, AppContext context)
    : m_base(std::move(base))
    , m_app(std::move(context))
{
}

template<typename Context> static AIEnhancementList wrapAll(const AIEnhancementList &kinds, const Context &context)
{
    AIEnhancementList wrapped;
    wrapped.reserve(kinds.size());
    for (const AIEnhancementPtr &kind : kinds)
        wrapped.append(std::make_shared<ContextAwareEnhancement>(kind, context));
    return wrapped;
}

AIEnhancementList ContextAwareEnhancement::wrapping(const AIEnhancementList &kinds, const SEOContext &context)
{
    return wrapAll(kinds, context);
}

AIEnhancementList ContextAwareEnhancement::wrapping(const AIEnhancementList &kinds, const PromotionalContext &context)
{
    return wrapAll(kinds, context);
}

AIEnhancementList ContextAwareEnhancement::wrapping(const AIEnhancementList &kinds, const AppContext &context)
{
    return wrapAll(kinds, context);
}

QCoro::Task<EnhancementResult> ContextAwareEnhancement::enhance(QString text, QString targetLanguage,
                                                                chat::CancellationToken cancellation) const
{
    // Holds the wrapped kind for the whole run, whatever happens to the wrapper.
    const AIEnhancementPtr base = m_base;
    const AIEnhancement *kind = base.get();
    if (m_seo) {
        const SEOContext context = *m_seo;
        if (const auto *seo = dynamic_cast<const OpenAISEOOptimizeEnhancement *>(kind))
            co_return co_await seo->enhance(text, targetLanguage, context, cancellation);
        if (const auto *keywords = dynamic_cast<const OpenAIKeywordsEnhancement *>(kind))
            co_return co_await keywords->enhance(text, targetLanguage, context, cancellation);
    }
    if (m_promotional) {
        const PromotionalContext context = *m_promotional;
        if (const auto *marketing = dynamic_cast<const OpenAIMarketingOptimizeEnhancement *>(kind))
            co_return co_await marketing->enhance(text, targetLanguage, context, cancellation);
        // The promotional-text field wraps this kind with its context too; its
        // contextual prompt is the one written for exactly that field.
        if (const auto *promotional = dynamic_cast<const OpenAIPromotionalTextEnhancement *>(kind))
            co_return co_await promotional->enhance(text, targetLanguage, context, cancellation);
    }
    if (m_app) {
        const AppContext context = *m_app;
        if (const auto *name = dynamic_cast<const OpenAIAppNameEnhancement *>(kind))
            co_return co_await name->enhance(text, targetLanguage, context, cancellation);
        if (const auto *subtitle = dynamic_cast<const OpenAIAppSubtitleEnhancement *>(kind))
            co_return co_await subtitle->enhance(text, targetLanguage, context, cancellation);
    }
    co_return co_await base->enhance(text, targetLanguage, cancellation);
}

bool ContextAwareEnhancement::equals(const AIEnhancement &other) const
{
    const auto *wrapper = dynamic_cast<const ContextAwareEnhancement *>(&other);
    return wrapper && wrapper->m_base->id() == m_base->id();
}

size_t ContextAwareEnhancement::hashValue() const
{
    return qHash(m_base->id());
}

} // namespace tessaro
