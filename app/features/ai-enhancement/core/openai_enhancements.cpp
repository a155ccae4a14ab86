#include "openai_enhancements.h"

#include "openai_enhancement_service.h"
#include "openai_prompt_texts.h"
#include "statistics_log.h"

namespace tessaro {

namespace {

using Category = AIEnhancementCategory;

QString cutForContext(const QString &value, const std::optional<int> &cut)
{
    if (!cut || graphemeCount(value) <= *cut)
        return value;
    return graphemePrefix(value, *cut) + QStringLiteral("...");
}

} // namespace

QString contextBlock(const QList<ContextLine> &lines)
{
    QStringList parts;
    for (const ContextLine &line : lines)
        if (line.value && !line.value->isEmpty())
            parts.append(line.label + cutForContext(*line.value, line.cut));
    if (parts.isEmpty())
        return QStringLiteral("No additional context provided");
    return parts.join(QLatin1Char('\n'));
}

OpenAIEnhancement::OpenAIEnhancement(Fields fields, PromptTexts texts, double confidence, std::optional<int> limit)
    : StoredEnhancement(std::move(fields))
    , m_texts(std::move(texts))
    , m_confidence(confidence)
    , m_limit(limit)
{
}

QString OpenAIEnhancement::prompt(const QString &text, const QString &targetLanguage) const
{
    return m_texts.role + targetLanguage + QStringLiteral("\nEnhancement type: ") + displayName() + m_texts.heading +
           text + m_texts.instructions;
}

QString OpenAIEnhancement::contextualPrompt(const QString &text, const QString &targetLanguage,
                                            const QString &contextHeading, const QString &block,
                                            const QString &textHeading, const QString &instructions) const
{
    return m_texts.role + targetLanguage + QStringLiteral("\nEnhancement type: ") + displayName() + contextHeading +
           block + textHeading + text + instructions;
}

QCoro::Task<EnhancementResult> OpenAIEnhancement::enhance(QString text, QString targetLanguage,
                                                          chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage);
    const QMap<QString, QString> noExtra;
    co_return co_await run(composed, text, targetLanguage, m_confidence, noExtra, true, cancellation);
}

QCoro::Task<EnhancementResult> OpenAIEnhancement::run(QString prompt, QString text, QString targetLanguage,
                                                      double confidence, QMap<QString, QString> extra, bool withType,
                                                      chat::CancellationToken cancellation) const
{
    // Keeps the kind alive while the request runs; the result names it.
    const AIEnhancementPtr self = shared_from_this();
    const std::shared_ptr<OpenAIEnhancementService> service = OpenAIEnhancementService::shared();
    if (!service)
        throw AIEnhancementError::configurationError(QStringLiteral("OpenAI client not initialized"));
    EnhancementRequest request;
    request.prompt = prompt;
    request.enhancementType = QStringLiteral("general");
    const EnhancementResponse response = co_await service->enhance(request, cancellation);

    QString enhanced = response.enhancedText;
    // Models overrun limits they are told; the kind cuts at a word and says so.
    const int received = graphemeCount(enhanced);
    const bool shortened = m_limit && received > *m_limit;
    if (shortened)
        enhanced = wordPrefix(enhanced, *m_limit);
    QMap<QString, QString> metadata{{QStringLiteral("targetLanguage"), targetLanguage}};
    if (withType)
        metadata.insert(QStringLiteral("enhancementType"), displayName());
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        metadata.insert(it.key(), it.value());
    if (m_limit)
        metadata.insert(QStringLiteral("characterCount"), QString::number(graphemeCount(enhanced)));
    if (shortened)
        metadata.insert(QString::fromLatin1(kShortenedFrom), QString::number(received));
    co_return EnhancementResult(text, enhanced, self, QStringLiteral("auto-detected"), confidence, metadata);
}

// Translation

OpenAITranslationEnhancement::OpenAITranslationEnhancement()
    : OpenAIEnhancement({QStringLiteral("translation"), QStringLiteral("Translate"), QStringLiteral("globe"),
                         ColorRole::Blue, Category::translation, 90},
                        {}, 0.85)
{
}

QString OpenAITranslationEnhancement::label(const QString &language)
{
    return QStringLiteral("Translate to ") + language;
}

QString OpenAITranslationEnhancement::prompt(const QString &text, const QString &targetLanguage) const
{
    return prompts::translationFirstPart() + targetLanguage + prompts::translationSecondPart() + targetLanguage +
           QStringLiteral("\uFF1A\n\n") + text;
}

QCoro::Task<EnhancementResult> OpenAITranslationEnhancement::enhance(QString text, QString targetLanguage,
                                                                     chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage);
    const QMap<QString, QString> noExtra;
    co_return co_await run(composed, text, targetLanguage, confidence(), noExtra, false, cancellation);
}

// Kinds without a context operation

OpenAIImproveWritingEnhancement::OpenAIImproveWritingEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-improve-writing"), QStringLiteral("Improve Writing"),
                         QStringLiteral("wand.and.stars"), ColorRole::Green, Category::writing, 90},
                        prompts::improveWriting(), 0.88)
{
}

OpenAIMakeConciseEnhancement::OpenAIMakeConciseEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-make-concise"), QStringLiteral("Make Concise"),
                         QStringLiteral("text.viewfinder"), ColorRole::Orange, Category::writing, 91},
                        prompts::makeConcise(), 0.86)
{
}

OpenAIMakeEngagingEnhancement::OpenAIMakeEngagingEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-make-engaging"), QStringLiteral("Make Engaging"),
                         QStringLiteral("heart.fill"), ColorRole::Pink, Category::writing, 92},
                        prompts::makeEngaging(), 0.90)
{
}

OpenAIFixGrammarEnhancement::OpenAIFixGrammarEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-fix-grammar"), QStringLiteral("Fix Grammar"),
                         QStringLiteral("checkmark.circle"), ColorRole::Blue, Category::writing, 93},
                        prompts::fixGrammar(), 0.95)
{
}

OpenAIAddCallToActionEnhancement::OpenAIAddCallToActionEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-add-cta"), QStringLiteral("Add Call-to-Action"),
                         QStringLiteral("hand.tap.fill"), ColorRole::Red, Category::marketing, 91},
                        prompts::addCallToAction(), 0.91)
{
}

// Marketing

OpenAIMarketingOptimizeEnhancement::OpenAIMarketingOptimizeEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-marketing-optimize"), QStringLiteral("Optimize for Marketing"),
                         QStringLiteral("megaphone.fill"), ColorRole::Purple, Category::marketing, 90},
                        prompts::marketingOptimize(), 0.89)
{
}

QString OpenAIMarketingOptimizeEnhancement::prompt(const QString &text, const QString &targetLanguage,
                                                   const PromotionalContext &context) const
{
    const auto &c = prompts::marketingOptimizeWithContext();
    const QString block = contextBlock({{QStringLiteral("App Name: "), context.appName, {}},
                                        {QStringLiteral("App Description: "), context.appDescription, {}},
                                        {QStringLiteral("Keywords: "), context.keywords, {}},
                                        {QStringLiteral("App Category: "), context.appCategory, {}},
                                        {QStringLiteral("Target Audience: "), context.targetAudience, {}},
                                        {QStringLiteral("What's New: "), context.whatsNew, {}}});
    return contextualPrompt(text, targetLanguage, c.role, block, c.heading, c.instructions);
}

QCoro::Task<EnhancementResult> OpenAIMarketingOptimizeEnhancement::enhance(QString text, QString targetLanguage,
                                                                           PromotionalContext context,
                                                                           chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage, context);
    const QMap<QString, QString> extra{{QStringLiteral("contextUsed"), QStringLiteral("Promotional")}};
    co_return co_await run(composed, text, targetLanguage, 0.89, extra, true, cancellation);
}

// SEO

OpenAISEOOptimizeEnhancement::OpenAISEOOptimizeEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-seo-optimize"), QStringLiteral("SEO Optimization"),
                         QStringLiteral("magnifyingglass"), ColorRole::Green, Category::seo, 90},
                        prompts::seoOptimize(), 0.87)
{
}

QString OpenAISEOOptimizeEnhancement::prompt(const QString &text, const QString &targetLanguage,
                                             const SEOContext &context) const
{
    const auto &c = prompts::seoOptimizeWithContext();
    const QString block = contextBlock({{QStringLiteral("App Name: "), context.appName, {}},
                                        {QStringLiteral("App Description: "), context.appDescription, {}},
                                        {QStringLiteral("Existing Keywords: "), context.existingKeywords, {}},
                                        {QStringLiteral("App Category: "), context.appCategory, {}},
                                        {QStringLiteral("Target Audience: "), context.targetAudience, {}}});
    return contextualPrompt(text, targetLanguage, c.role, block, c.heading, c.instructions);
}

QCoro::Task<EnhancementResult> OpenAISEOOptimizeEnhancement::enhance(QString text, QString targetLanguage,
                                                                     SEOContext context,
                                                                     chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage, context);
    const QMap<QString, QString> extra{{QStringLiteral("contextUsed"), QStringLiteral("SEO")}};
    co_return co_await run(composed, text, targetLanguage, 0.87, extra, true, cancellation);
}

OpenAIKeywordsEnhancement::OpenAIKeywordsEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-keywords"), QStringLiteral("Keywords optimization"),
                         QStringLiteral("tag.fill"), ColorRole::Orange, Category::seo, 91},
                        prompts::keywords(), 0.84)
{
}

QString OpenAIKeywordsEnhancement::prompt(const QString &text, const QString &targetLanguage,
                                          const SEOContext &context) const
{
    const auto &c = prompts::keywordsWithContext();
    // The existing keywords are the text itself; they are not repeated as context.
    const QString block = contextBlock({{QStringLiteral("App Name: "), context.appName, {}},
                                        {QStringLiteral("App Description: "), context.appDescription, {}},
                                        {QStringLiteral("App Category: "), context.appCategory, {}},
                                        {QStringLiteral("Target Audience: "), context.targetAudience, {}}});
    return contextualPrompt(text, targetLanguage, c.role, block, c.heading, c.instructions);
}

QCoro::Task<EnhancementResult> OpenAIKeywordsEnhancement::enhance(QString text, QString targetLanguage,
                                                                  SEOContext context,
                                                                  chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage, context);
    qCInfo(lcStatistics).noquote() << QStringLiteral("Building SEO context information for keywords: %1").arg(composed);
    const QMap<QString, QString> extra{{QStringLiteral("contextUsed"), QStringLiteral("SEO-Keywords")}};
    co_return co_await run(composed, text, targetLanguage, 0.84, extra, true, cancellation);
}

// Limited kinds

OpenAIPromotionalTextEnhancement::OpenAIPromotionalTextEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-promotional-text"), QStringLiteral("Promotional Text (170 chars)"),
                         QStringLiteral("sparkles"), ColorRole::Indigo, Category::marketing, 95},
                        prompts::promotionalText(), 0.92, 170)
{
}

QString OpenAIPromotionalTextEnhancement::prompt(const QString &text, const QString &targetLanguage,
                                                 const PromotionalContext &context) const
{
    const auto &c = prompts::promotionalTextWithContext();
    const QString block = contextBlock({{QStringLiteral("App Name: "), context.appName, {}},
                                        {QStringLiteral("App Description: "), context.appDescription, 200},
                                        {QStringLiteral("Keywords: "), context.keywords, {}},
                                        {QStringLiteral("App Category: "), context.appCategory, {}},
                                        {QStringLiteral("Target Audience: "), context.targetAudience, {}},
                                        {QStringLiteral("What's New: "), context.whatsNew, 150}});
    return contextualPrompt(text, targetLanguage, c.role, block, c.heading, c.instructions);
}

QCoro::Task<EnhancementResult> OpenAIPromotionalTextEnhancement::enhance(QString text, QString targetLanguage,
                                                                         PromotionalContext context,
                                                                         chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage, context);
    const QMap<QString, QString> extra{{QStringLiteral("contextUsed"), QStringLiteral("Promotional")}};
    co_return co_await run(composed, text, targetLanguage, 0.94, extra, true, cancellation);
}

OpenAIAppNameEnhancement::OpenAIAppNameEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-app-name"), QStringLiteral("Optimize App Name (30 chars)"),
                         QStringLiteral("wand.and.stars"), ColorRole::Green, Category::writing, 98},
                        prompts::appName(), 0.91, 30)
{
}

QString OpenAIAppNameEnhancement::prompt(const QString &text, const QString &targetLanguage,
                                         const AppContext &context) const
{
    const auto &c = prompts::appNameWithContext();
    const QString block = contextBlock({{QStringLiteral("App Purpose: "), context.appDescription, 200},
                                        {QStringLiteral("Keywords: "), context.keywords, {}},
                                        {QStringLiteral("App Category: "), context.appCategory, {}},
                                        {QStringLiteral("Target Audience: "), context.targetAudience, {}}});
    return contextualPrompt(text, targetLanguage, c.role, block, c.heading, c.instructions);
}

QCoro::Task<EnhancementResult> OpenAIAppNameEnhancement::enhance(QString text, QString targetLanguage,
                                                                 AppContext context,
                                                                 chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage, context);
    const QMap<QString, QString> extra{{QStringLiteral("contextUsed"), QStringLiteral("App")}};
    co_return co_await run(composed, text, targetLanguage, 0.93, extra, true, cancellation);
}

OpenAIAppSubtitleEnhancement::OpenAIAppSubtitleEnhancement()
    : OpenAIEnhancement({QStringLiteral("openai-app-subtitle"), QStringLiteral("Optimize Subtitle (30 chars)"),
                         QStringLiteral("wand.and.stars"), ColorRole::Green, Category::writing, 97},
                        prompts::appSubtitle(), 0.92, 30)
{
}

QString OpenAIAppSubtitleEnhancement::prompt(const QString &text, const QString &targetLanguage,
                                             const AppContext &context) const
{
    const auto &c = prompts::appSubtitleWithContext();
    const QString block = contextBlock({{QStringLiteral("App Name: "), context.appName, {}},
                                        {QStringLiteral("App Purpose: "), context.appDescription, 200},
                                        {QStringLiteral("Keywords: "), context.keywords, {}},
                                        {QStringLiteral("App Category: "), context.appCategory, {}},
                                        {QStringLiteral("Target Audience: "), context.targetAudience, {}}});
    return contextualPrompt(text, targetLanguage, c.role, block, c.heading, c.instructions);
}

QCoro::Task<EnhancementResult> OpenAIAppSubtitleEnhancement::enhance(QString text, QString targetLanguage,
                                                                     AppContext context,
                                                                     chat::CancellationToken cancellation) const
{
    const QString composed = prompt(text, targetLanguage, context);
    const QMap<QString, QString> extra{{QStringLiteral("contextUsed"), QStringLiteral("App")}};
    co_return co_await run(composed, text, targetLanguage, 0.94, extra, true, cancellation);
}

} // namespace tessaro
