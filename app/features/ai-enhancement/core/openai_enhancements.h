#pragma once

#include "ai_enhancement.h"

namespace tessaro {

// The chat-completion kinds. Each composes one prompt from fixed texts, the
// target language, its title, an optional app-context block and the user's
// text, sends it to OpenAIEnhancementService::shared() with the request type
// "general", and wraps the reply. Create them through std::make_shared.
class OpenAIEnhancement : public StoredEnhancement {
public:
    struct PromptTexts {
        QString role;
        QString heading;
        QString instructions;
    };

    bool supports(const QString &) const override { return true; }
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage,
                                           chat::CancellationToken cancellation = {}) const override;

    // The prompt enhance() sends.
    virtual QString prompt(const QString &text, const QString &targetLanguage) const;

    // The cut of the three limited kinds, in user-perceived characters.
    std::optional<int> characterLimit() const { return m_limit; }
    double confidence() const { return m_confidence; }

protected:
    OpenAIEnhancement(Fields fields, PromptTexts texts, double confidence, std::optional<int> limit = std::nullopt);

    // Sends `prompt` and builds the result: cut to the limit, metadata with the
    // target language, the title (unless `withType` is false), `extra` and the
    // character count for limited kinds.
    QCoro::Task<EnhancementResult> run(QString prompt, QString text, QString targetLanguage, double confidence,
                                       QMap<QString, QString> extra, bool withType,
                                       chat::CancellationToken cancellation) const;

    // Role + language + title + heading + context block + text heading + text + instructions.
    QString contextualPrompt(const QString &text, const QString &targetLanguage, const QString &contextHeading,
                             const QString &contextBlock, const QString &textHeading,
                             const QString &instructions) const;

    const PromptTexts &texts() const { return m_texts; }

private:
    PromptTexts m_texts;
    double m_confidence;
    std::optional<int> m_limit;
};

// One line of an app-context block: label + value, left out when the value is
// absent or empty, cut to `cut` characters plus "..." when longer.
struct ContextLine {
    QString label;
    std::optional<QString> value;
    std::optional<int> cut;
};
// The lines joined by "\n", or "No additional context provided" when none is left.
QString contextBlock(const QList<ContextLine> &lines);

class OpenAITranslationEnhancement final : public OpenAIEnhancement {
public:
    OpenAITranslationEnhancement();
    QString prompt(const QString &text, const QString &targetLanguage) const override;
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage,
                                           chat::CancellationToken cancellation = {}) const override;
    // "Translate to " + the language.
    static QString label(const QString &language);
};

class OpenAIImproveWritingEnhancement final : public OpenAIEnhancement {
public:
    OpenAIImproveWritingEnhancement();
};

class OpenAIMakeConciseEnhancement final : public OpenAIEnhancement {
public:
    OpenAIMakeConciseEnhancement();
};

class OpenAIMakeEngagingEnhancement final : public OpenAIEnhancement {
public:
    OpenAIMakeEngagingEnhancement();
};

class OpenAIFixGrammarEnhancement final : public OpenAIEnhancement {
public:
    OpenAIFixGrammarEnhancement();
};

class OpenAIMarketingOptimizeEnhancement final : public OpenAIEnhancement {
public:
    OpenAIMarketingOptimizeEnhancement();
    using OpenAIEnhancement::enhance;
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage, PromotionalContext context,
                                           chat::CancellationToken cancellation = {}) const;
    QString prompt(const QString &text, const QString &targetLanguage, const PromotionalContext &context) const;
    using OpenAIEnhancement::prompt;
};

class OpenAIAddCallToActionEnhancement final : public OpenAIEnhancement {
public:
    OpenAIAddCallToActionEnhancement();
};

class OpenAISEOOptimizeEnhancement final : public OpenAIEnhancement {
public:
    OpenAISEOOptimizeEnhancement();
    using OpenAIEnhancement::enhance;
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage, SEOContext context,
                                           chat::CancellationToken cancellation = {}) const;
    QString prompt(const QString &text, const QString &targetLanguage, const SEOContext &context) const;
    using OpenAIEnhancement::prompt;
};

class OpenAIKeywordsEnhancement final : public OpenAIEnhancement {
public:
    OpenAIKeywordsEnhancement();
    using OpenAIEnhancement::enhance;
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage, SEOContext context,
                                           chat::CancellationToken cancellation = {}) const;
    QString prompt(const QString &text, const QString &targetLanguage, const SEOContext &context) const;
    using OpenAIEnhancement::prompt;
};

class OpenAIPromotionalTextEnhancement final : public OpenAIEnhancement {
public:
    OpenAIPromotionalTextEnhancement();
    using OpenAIEnhancement::enhance;
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage, PromotionalContext context,
                                           chat::CancellationToken cancellation = {}) const;
    QString prompt(const QString &text, const QString &targetLanguage, const PromotionalContext &context) const;
    using OpenAIEnhancement::prompt;
};

class OpenAIAppNameEnhancement final : public OpenAIEnhancement {
public:
    OpenAIAppNameEnhancement();
    using OpenAIEnhancement::enhance;
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage, AppContext context,
                                           chat::CancellationToken cancellation = {}) const;
    QString prompt(const QString &text, const QString &targetLanguage, const AppContext &context) const;
    using OpenAIEnhancement::prompt;
};

class OpenAIAppSubtitleEnhancement final : public OpenAIEnhancement {
public:
    OpenAIAppSubtitleEnhancement();
    using OpenAIEnhancement::enhance;
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage, AppContext context,
                                           chat::CancellationToken cancellation = {}) const;
    QString prompt(const QString &text, const QString &targetLanguage, const AppContext &context) const;
    using OpenAIEnhancement::prompt;
};

} // namespace tessaro
