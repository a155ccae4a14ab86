#pragma once

#include "ai_enhancement.h"

#include <chrono>

namespace tessaro {

// Kinds that rewrite by fixed rules after a short simulated delay, without any
// network. They serve previews and samples only: no field of the application
// offers them, so their canned output never reaches a store text.
class LocalEnhancement : public StoredEnhancement {
public:
    bool supports(const QString &) const override { return true; }
    QCoro::Task<EnhancementResult> enhance(QString text, QString targetLanguage,
                                           chat::CancellationToken cancellation = {}) const override;

    std::chrono::milliseconds delay() const { return m_delay; }
    // The new text by the kind's rule.
    virtual QString transform(const QString &text, const QString &targetLanguage) const = 0;
    // A prompt a chat service could use for the same rewrite.
    QString prompt(const QString &text) const { return m_opening + text + m_closing; }

protected:
    struct Behaviour {
        std::chrono::milliseconds delay;
        double confidence;
        bool sourceIsTarget;
        QString opening;
        QString closing;
    };
    LocalEnhancement(Fields fields, Behaviour behaviour);
    virtual QMap<QString, QString> metadata(const QString &targetLanguage) const = 0;

private:
    std::chrono::milliseconds m_delay;
    double m_confidence;
    bool m_sourceIsTarget;
    QString m_opening;
    QString m_closing;
};

class DynamicTranslationEnhancement final : public LocalEnhancement {
public:
    DynamicTranslationEnhancement();
    bool supports(const QString &language) const override { return languageNames().contains(language); }
    bool equals(const AIEnhancement &other) const override;
    QString transform(const QString &text, const QString &targetLanguage) const override;
    // "Translate to " + the name of `language`, the one the result is in; English for one it does not know.
    static QString displayName(const QString &language);
    using LocalEnhancement::displayName;
    static QString translatedText(const QString &text, const QString &targetLanguage, const QString &languageName);

    static const QHash<QString, QString> &languageNames();

protected:
    QMap<QString, QString> metadata(const QString &targetLanguage) const override;
};

#define TESSARO_LOCAL_KIND(Name)                                                                                       \
    class Name final : public LocalEnhancement {                                                                       \
    public:                                                                                                            \
        Name();                                                                                                        \
        QString transform(const QString &text, const QString &targetLanguage) const override;                          \
                                                                                                                       \
    protected:                                                                                                         \
        QMap<QString, QString> metadata(const QString &targetLanguage) const override;                                 \
    };

TESSARO_LOCAL_KIND(ImproveWritingEnhancement)
TESSARO_LOCAL_KIND(MakeConciseEnhancement)
TESSARO_LOCAL_KIND(MakeEngagingEnhancement)
TESSARO_LOCAL_KIND(FixGrammarEnhancement)
TESSARO_LOCAL_KIND(MarketingOptimizeEnhancement)
TESSARO_LOCAL_KIND(AddCallToActionEnhancement)
TESSARO_LOCAL_KIND(SEOOptimizeEnhancement)
TESSARO_LOCAL_KIND(AddKeywordsEnhancement)

#undef TESSARO_LOCAL_KIND

} // namespace tessaro
