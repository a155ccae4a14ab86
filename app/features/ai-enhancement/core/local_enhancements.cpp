#include "local_enhancements.h"

#include "ai_enhancement_error.h"

#include <QTimer>

#include <QCoroTimer>

namespace tessaro {

namespace {

using namespace std::chrono_literals;
using Category = AIEnhancementCategory;

QString replaced(QString text, std::initializer_list<std::pair<const char *, const char *>> replacements)
{
    for (const auto &[from, to] : replacements)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return text;
}

// Waits `delay`; a cancelled token ends the wait at once with EnhancementCancelled.
QCoro::Task<void> cancellableDelay(std::chrono::milliseconds delay, chat::CancellationToken cancellation)
{
    if (cancellation && cancellation->isCancelled())
        throw EnhancementCancelled();
    QTimer timer;
    timer.setSingleShot(true);
    if (cancellation)
        QObject::connect(cancellation.get(), &chat::Cancellation::cancelled, &timer, [&timer] { timer.start(0); });
    timer.start(delay);
    co_await timer;
    if (cancellation && cancellation->isCancelled())
        throw EnhancementCancelled();
}

} // namespace

LocalEnhancement::LocalEnhancement(Fields fields, Behaviour behaviour)
    : StoredEnhancement(std::move(fields))
    , m_delay(behaviour.delay)
    , m_confidence(behaviour.confidence)
    , m_sourceIsTarget(behaviour.sourceIsTarget)
    , m_opening(std::move(behaviour.opening))
    , m_closing(std::move(behaviour.closing))
{
}

QCoro::Task<EnhancementResult> LocalEnhancement::enhance(QString text, QString targetLanguage,
                                                         chat::CancellationToken cancellation) const
{
    const AIEnhancementPtr self = shared_from_this();
    co_await cancellableDelay(m_delay, cancellation);
    co_return EnhancementResult(text, transform(text, targetLanguage), self,
                                m_sourceIsTarget ? targetLanguage : QStringLiteral("auto-detected"), m_confidence,
                                metadata(targetLanguage));
}

// Translation

DynamicTranslationEnhancement::DynamicTranslationEnhancement()
    : LocalEnhancement({QStringLiteral("translate-dynamic"), QStringLiteral("Translate"), QStringLiteral("globe"),
                        ColorRole::Blue, Category::translation, 100},
                       {1500ms, 0.92, false, {}, {}})
{
}

const QHash<QString, QString> &DynamicTranslationEnhancement::languageNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("en"), QStringLiteral("English")}, {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("zh"), QStringLiteral("Chinese")}, {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("de"), QStringLiteral("German")},  {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("ko"), QStringLiteral("Korean")},  {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("it"), QStringLiteral("Italian")}, {QStringLiteral("ru"), QStringLiteral("Russian")}};
    return names;
}

bool DynamicTranslationEnhancement::equals(const AIEnhancement &other) const
{
    // The language table is a constant of the type, so the stored fields decide.
    return LocalEnhancement::equals(other);
}

QString DynamicTranslationEnhancement::displayName(const QString &language)
{
    // The result is in the field's language, so that is the one the title names.
    return QStringLiteral("Translate to ") + languageNames().value(language, QStringLiteral("English"));
}

QString DynamicTranslationEnhancement::translatedText(const QString &text, const QString &targetLanguage,
                                                      const QString &languageName)
{
    if (targetLanguage == u"es")
        return replaced(text, {{"amazing", "increíble"}, {"beautiful", "hermoso"}, {"innovative", "innovador"}}) +
               QStringLiteral("\n\n[Translated to Spanish]");
    if (targetLanguage == u"fr")
        return replaced(text, {{"amazing", "incroyable"}, {"beautiful", "magnifique"}, {"innovative", "innovant"}}) +
               QStringLiteral("\n\n[Traduit en français]");
    if (targetLanguage == u"de")
        return replaced(text, {{"amazing", "erstaunlich"}, {"beautiful", "schön"}, {"innovative", "innovativ"}}) +
               QStringLiteral("\n\n[Ins Deutsche übersetzt]");
    if (targetLanguage == u"zh")
        return QStringLiteral("[") + languageName + QStringLiteral(" Translation]\n\n") + text +
               QStringLiteral("\n\n这是一个很棒的应用程序。");
    if (targetLanguage == u"ja")
        return QStringLiteral("[") + languageName + QStringLiteral(" Translation]\n\n") + text +
               QStringLiteral("\n\nこれは素晴らしいアプリケーションです。");
    if (targetLanguage == u"en")
        return QStringLiteral("[English Translation]\n\n") + text +
               QStringLiteral("\n\nThis is an amazing application with innovative features.");
    return QStringLiteral("[") + languageName + QStringLiteral(" Translation]\n\n") + text +
           QStringLiteral("\n\n[Translated using AI]");
}

QString DynamicTranslationEnhancement::transform(const QString &text, const QString &targetLanguage) const
{
    return translatedText(text, targetLanguage, languageNames().value(targetLanguage, QStringLiteral("English")));
}

QMap<QString, QString> DynamicTranslationEnhancement::metadata(const QString &targetLanguage) const
{
    return {{QStringLiteral("targetLanguage"), targetLanguage},
            {QStringLiteral("targetLanguageName"), languageNames().value(targetLanguage, QStringLiteral("English"))},
            {QStringLiteral("translationEngine"), QStringLiteral("AI-Enhanced Translation")}};
}

// Writing

ImproveWritingEnhancement::ImproveWritingEnhancement()
    : LocalEnhancement(
          {QStringLiteral("improve-writing"), QStringLiteral("Improve Writing"), QStringLiteral("wand.and.stars"),
           ColorRole::Green, Category::writing, 200},
          {2000ms, 0.88, false,
           QStringLiteral("You are a professional writing coach. Improve the following text to make it clearer, more "
                          "engaging, and more professional.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Enhance vocabulary where appropriate\n- Improve clarity and "
                          "readability\n- Maintain the original intent and voice\n- Fix any grammar or spelling "
                          "errors\n\nEnhanced text:")})
{
}

QString ImproveWritingEnhancement::transform(const QString &text, const QString &) const
{
    return replaced(text, {{"good", "excellent"}, {"nice", "outstanding"}, {"great", "exceptional"}}) +
           QStringLiteral("\n\nEnhanced with improved vocabulary and clarity.");
}

QMap<QString, QString> ImproveWritingEnhancement::metadata(const QString &targetLanguage) const
{
    return {{QStringLiteral("technique"), QStringLiteral("vocabulary enhancement")},
            {QStringLiteral("clarity"), QStringLiteral("improved")},
            {QStringLiteral("targetLanguage"), targetLanguage}};
}

MakeConciseEnhancement::MakeConciseEnhancement()
    : LocalEnhancement(
          {QStringLiteral("make-concise"), QStringLiteral("Make Concise"), QStringLiteral("text.viewfinder"),
           ColorRole::Orange, Category::writing, 201},
          {1800ms, 0.85, false,
           QStringLiteral("You are a professional editor specializing in concise communication. Make the following "
                          "text more concise while preserving its meaning and impact.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Remove unnecessary words and redundancy\n- Combine related sentences "
                          "for better flow\n- Maintain the original meaning and key points\n- Keep the tone and voice "
                          "consistent\n\nConcise text:")})
{
}

QString MakeConciseEnhancement::transform(const QString &text, const QString &) const
{
    const QString shortened = replaced(text, {{"very ", ""}, {"really ", ""}, {"extremely ", ""}, {"absolutely ", ""}});
    QStringList pieces = shortened.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    pieces = pieces.mid(0, 3);
    return pieces.join(QStringLiteral(". ")) + QLatin1Char('.');
}

QMap<QString, QString> MakeConciseEnhancement::metadata(const QString &targetLanguage) const
{
    return {{QStringLiteral("wordsRemoved"), QStringLiteral("redundant modifiers")},
            {QStringLiteral("length"), QStringLiteral("shortened")},
            {QStringLiteral("targetLanguage"), targetLanguage}};
}

MakeEngagingEnhancement::MakeEngagingEnhancement()
    : LocalEnhancement(
          {QStringLiteral("make-engaging"), QStringLiteral("Make Engaging"), QStringLiteral("heart.fill"),
           ColorRole::Pink, Category::writing, 202},
          {2200ms, 0.9, false,
           QStringLiteral("You are a professional content creator specializing in engaging communication. Make the "
                          "following text more engaging and compelling.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Add emotional appeal and engagement\n- Use persuasive language and "
                          "storytelling elements\n- Make the text more compelling and memorable\n- Include "
                          "appropriate calls-to-action\n- Maintain the original meaning and intent\n\nEngaging "
                          "text:")})
{
}

QString MakeEngagingEnhancement::transform(const QString &text, const QString &) const
{
    return QStringLiteral("🚀 ") +
           replaced(text, {{"app", "revolutionary app"}, {"feature", "game-changing feature"}, {"use", "experience"}}) +
           QStringLiteral("\n\n✨ Join thousands of satisfied users today!");
}

QMap<QString, QString> MakeEngagingEnhancement::metadata(const QString &targetLanguage) const
{
    return {{QStringLiteral("tone"), QStringLiteral("enthusiastic")},
            {QStringLiteral("appeal"), QStringLiteral("emotional")},
            {QStringLiteral("cta"), QStringLiteral("added")},
            {QStringLiteral("targetLanguage"), targetLanguage}};
}

FixGrammarEnhancement::FixGrammarEnhancement()
    : LocalEnhancement(
          {QStringLiteral("fix-grammar"), QStringLiteral("Fix Grammar"), QStringLiteral("checkmark.circle"),
           ColorRole::Blue, Category::writing, 203},
          {1200ms, 0.95, true,
           QStringLiteral("You are a professional grammar checker and editor. Fix any grammar, spelling, and "
                          "punctuation errors in the following text.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Correct grammar, spelling, and punctuation errors\n- Improve sentence "
                          "structure where needed\n- Maintain the original meaning and tone\n- Keep the same style "
                          "and voice\n- Ensure proper capitalization and formatting\n\nCorrected text:")})
{
}

QString FixGrammarEnhancement::transform(const QString &text, const QString &) const
{
    return replaced(text, {{" a app", " an app"}, {"it's features", "its features"}, {"you're app", "your app"}});
}

QMap<QString, QString> FixGrammarEnhancement::metadata(const QString &) const
{
    return {{QStringLiteral("corrections"), QStringLiteral("article usage, possessive forms")},
            {QStringLiteral("grammar"), QStringLiteral("improved")}};
}

// Marketing

MarketingOptimizeEnhancement::MarketingOptimizeEnhancement()
    : LocalEnhancement(
          {QStringLiteral("marketing-optimize"), QStringLiteral("Optimize for Marketing"),
           QStringLiteral("megaphone.fill"), ColorRole::Purple, Category::marketing, 300},
          {2500ms, 0.89, false,
           QStringLiteral("You are a marketing specialist. Optimize the following text for marketing appeal and "
                          "conversion.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Optimize for marketing appeal and conversion\n- Use persuasive "
                          "language and emotional triggers\n- Include relevant calls-to-action\n- Make the text more "
                          "compelling and action-oriented\n- Focus on benefits and value propositions\n\nOptimized "
                          "marketing text:")})
{
}

QString MarketingOptimizeEnhancement::transform(const QString &text, const QString &) const
{
    return replaced(text, {{"feature", "game-changing capability"},
                           {"works", "delivers exceptional results"},
                           {"helps", "empowers you to achieve"}}) +
           QStringLiteral("\n\n🎯 Join over 10,000+ satisfied customers who transformed their workflow!");
}

QMap<QString, QString> MarketingOptimizeEnhancement::metadata(const QString &) const
{
    return {{QStringLiteral("focus"), QStringLiteral("conversion optimization")},
            {QStringLiteral("tone"), QStringLiteral("persuasive")},
            {QStringLiteral("social_proof"), QStringLiteral("added")}};
}

AddCallToActionEnhancement::AddCallToActionEnhancement()
    : LocalEnhancement(
          {QStringLiteral("add-cta"), QStringLiteral("Add Call-to-Action"), QStringLiteral("hand.tap.fill"),
           ColorRole::Red, Category::marketing, 301},
          {1800ms, 0.91, true,
           QStringLiteral("You are a marketing conversion specialist. Add effective calls-to-action to the following "
                          "text.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Add compelling calls-to-action\n- Use action-oriented language\n- "
                          "Create urgency and motivation\n- Make the next steps clear and appealing\n- Maintain the "
                          "original message while adding CTA elements\n\nText with call-to-action:")})
{
}

QString AddCallToActionEnhancement::transform(const QString &text, const QString &) const
{
    return text + QStringLiteral("\n\n📲 Download now and start your free trial today!");
}

QMap<QString, QString> AddCallToActionEnhancement::metadata(const QString &) const
{
    return {{QStringLiteral("cta_type"), QStringLiteral("download")},
            {QStringLiteral("urgency"), QStringLiteral("immediate")},
            {QStringLiteral("offer"), QStringLiteral("free trial")}};
}

// SEO

SEOOptimizeEnhancement::SEOOptimizeEnhancement()
    : LocalEnhancement(
          {QStringLiteral("seo-optimize"), QStringLiteral("SEO Optimization"), QStringLiteral("magnifyingglass"),
           ColorRole::Green, Category::seo, 400},
          {2000ms, 0.87, true,
           QStringLiteral("You are an SEO specialist. Optimize the following text for search engine visibility and "
                          "ranking.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Optimize for search engine visibility\n- Include relevant keywords "
                          "naturally\n- Improve readability and structure\n- Make content more discoverable\n- "
                          "Maintain user engagement and value\n- Use SEO best practices\n\nSEO-optimized text:")})
{
}

QString SEOOptimizeEnhancement::transform(const QString &text, const QString &) const
{
    return replaced(text, {{"app", "mobile application"},
                           {"easy", "user-friendly and intuitive"},
                           {"fast", "lightning-fast performance"}}) +
           QStringLiteral("\n\nOptimized for App Store search with relevant keywords and descriptions.");
}

QMap<QString, QString> SEOOptimizeEnhancement::metadata(const QString &) const
{
    return {{QStringLiteral("keywords_added"), QStringLiteral("mobile application, user-friendly, performance")},
            {QStringLiteral("seo_focus"), QStringLiteral("app store optimization")}};
}

AddKeywordsEnhancement::AddKeywordsEnhancement()
    : LocalEnhancement(
          {QStringLiteral("add-keywords"), QStringLiteral("Add Keywords"), QStringLiteral("tag.fill"),
           ColorRole::Orange, Category::seo, 401},
          {1500ms, 0.84, true,
           QStringLiteral("You are an SEO keyword specialist. Add relevant keywords to the following text to improve "
                          "search visibility.\n\nOriginal text:\n"),
           QStringLiteral("\n\nInstructions:\n- Add relevant keywords naturally\n- Maintain readability and flow\n- "
                          "Include long-tail keywords where appropriate\n- Ensure keywords fit contextually\n- "
                          "Optimize for search without keyword stuffing\n\nKeyword-optimized text:")})
{
}

QString AddKeywordsEnhancement::transform(const QString &text, const QString &) const
{
    return text +
           QStringLiteral(
               "\n\nRelevant keywords: productivity, efficiency, innovation, user experience, mobile technology");
}

QMap<QString, QString> AddKeywordsEnhancement::metadata(const QString &) const
{
    return {{QStringLiteral("keywords"), QStringLiteral("productivity, efficiency, innovation, UX, mobile")},
            {QStringLiteral("density"), QStringLiteral("optimized")}};
}

} // namespace tessaro
