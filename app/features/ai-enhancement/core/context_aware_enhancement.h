#pragma once

#include "ai_enhancement.h"

namespace tessaro {

// A kind together with one record of app information. When the wrapped kind
// can use that record in its prompt, enhance() calls the contextual operation;
// otherwise it behaves exactly like the wrapped kind. Equal, and hashed, by the
// wrapped kind's id alone.
class ContextAwareEnhancement final : public AIEnhancement {
public:
    ContextAwareEnhancement(AIEnhancementPtr base, SEOContext context);
    ContextAwareEnhancement(AIEnhancementPtr base, PromotionalContext context);
    ContextAwareEnhancement(AIEnhancementPtr base, AppContext context);

    static AIEnhancementList wrapping(const AIEnhancementList &kinds, const SEOContext &context);
    static AIEnhancementList wrapping(const AIEnhancementList &kinds, const PromotionalContext &context);
    static AIEnhancementList wrapping(const AIEnhancementList &kinds, const AppContext &context);

    const AIEnhancementPtr &baseEnhancement() const { return m_base; }
    const std::optional<SEOContext> &seoContext() const { return m_seo; }
    const std::optional<PromotionalContext> &promotionalContext() const { return m_promotional; }
    const std::optional<AppContext> &appContext() const { return m_app; }

    QString id() const override { return m_base->id(); }
    QString displayName() const override { return m_base->displayName(); }
    QString icon() const override { return m_base->icon(); }
    ColorRole color() const override { return m_base->color(); }
    AIEnhancementCategory category() const override { return m_base->category(); }
    int priority() const override { return m_base->priority(); }
    bool supports(const QString &language) const override { return m_base->supports(language); }
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage,
                                           chat::CancellationToken cancellation = {}) const override;
    bool equals(const AIEnhancement &other) const override;
    size_t hashValue() const override;

private:
    AIEnhancementPtr m_base;
    std::optional<SEOContext> m_seo;
    std::optional<PromotionalContext> m_promotional;
    std::optional<AppContext> m_app;
};

} // namespace tessaro
