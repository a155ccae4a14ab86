/*
 * Checks the AI text kinds, those that ask a chat service and those that rewrite text locally, and
 * the registry that orders them. A service test makes an AIFixture, runs a kind through
 * testing::waitFor, then compares the prompt the fake server got with a golden text and the result
 * with fixed values. Local kinds need no server, so their rules are tested by calling transform
 * directly. The installed service and the shared registry are process-wide state: tests only read
 * that registry and try changes on one of their own.
 */
#include "ai_enhancement_registry.h"
#include "ai_fixture.h"
#include "context_aware_enhancement.h"
#include "local_enhancements.h"
#include "openai_enhancements.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace tessaro;

namespace {

const QString kLanguage = QStringLiteral("ja");
// The sparkle lies outside ASCII, so a prompt can equal its golden text only if the UTF-8 survives
// both the JSON request and the file read. The golden prompts depend on this text, so the two have
// to change together.
const QString kText = QStringLiteral("Focus Timer: plan your day ✨");

// Looks in the shared registry first, so the tests run the very objects the registry hands out. An
// unknown id gives a null pointer, which callers have to check or rule out by passing a known id.
AIEnhancementPtr openAIKind(const QString &id)
{
    for (const AIEnhancementPtr &kind : AIEnhancementRegistry::shared().enhancements())
        if (kind->id() == id)
            return kind;
    // The app name and subtitle kinds are not among the registry's defaults, so they are made
    // here. The caller then holds the only owner of the new object.
    if (id == u"openai-app-name")
        return std::make_shared<OpenAIAppNameEnhancement>();
    if (id == u"openai-app-subtitle")
        return std::make_shared<OpenAIAppSubtitleEnhancement>();
    return {};
}

// The context every contextual row uses: a description of 201 characters and a
// what's-new of 151 (one over each cut), a category that is an empty text and
// no audience at all.
QString description201()
{
    // 199 + 2 = 201: é is the 200th character and Z the 201st. A cut at 200 characters keeps é and
    // drops Z, while a cut at 200 UTF-8 bytes would fall inside é.
    return QString(199, QLatin1Char('A')) + QStringLiteral("éZ");
}
QString whatsNew151()
{
    // The exclamation mark is character 151, so a prompt that shows it has missed the cut at 150.
    return QString(150, QLatin1Char('N')) + QLatin1Char('!');
}

// Chooses the context type by the kind's category, since the wrapper uses a context only for kinds
// it fits. The SEO context is the one of the three without a what's-new text. QString() and
// std::nullopt are kept apart on purpose: a field that is set but empty and a field that is not
// set both have to leave no trace in the prompt.
AIEnhancementPtr wrapped(const AIEnhancementPtr &kind)
{
    const QString name = QStringLiteral("Focus Timer");
    const QString keywords = QStringLiteral("focus,timer");
    if (kind->category() == AIEnhancementCategory::seo)
        return std::make_shared<ContextAwareEnhancement>(
            kind, SEOContext{name, description201(), keywords, QString(), std::nullopt});
    if (kind->category() == AIEnhancementCategory::marketing)
        return std::make_shared<ContextAwareEnhancement>(
            kind, PromotionalContext{name, description201(), keywords, QString(), std::nullopt, whatsNew151()});
    // The remaining categories end here, translation included, which has no operation for an app
    // context and so runs as if it were not wrapped.
    return std::make_shared<ContextAwareEnhancement>(
        kind, AppContext{name, description201(), keywords, QString(), std::nullopt, whatsNew151()});
}

// Reads the expected prompt byte for byte. The file is opened without text mode, so line endings
// and a newline at its end count in the comparison.
QString golden(const QString &name)
{
    QFile file(QStringLiteral(GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
    // A missing file gives a text with the fixture's name in it, so the comparison in the test
    // fails and says which file to add.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing fixture %1)").arg(name);
    return QString::fromUtf8(file.readAll());
}

// A kind that exists only to be sorted: the id doubles as its display name, and category and
// priority are free to choose. It lets the registry test place an entry at an exact priority.
class DummyKind final : public StoredEnhancement {
public:
    DummyKind(const QString &id, AIEnhancementCategory category, int priority)
        : StoredEnhancement({id, id, QStringLiteral("globe"), ColorRole::Blue, category, priority})
    {
    }
    bool supports(const QString &) const override { return true; }
    QCoro::Task<EnhancementResult> enhance(QString, QString, chat::CancellationToken) const override
    {
        // With no co_await or co_return in it, this is a plain function, so the exception leaves
        // at the call itself and not when the task is awaited.
        throw std::logic_error("not used");
    }
};

QStringList ids(const AIEnhancementList &kinds)
{
    QStringList result;
    for (const auto &kind : kinds)
        result.append(kind->id());
    return result;
}

} // namespace

class TstAIKinds : public QObject {
    Q_OBJECT
private slots:
    void promptsMatchTheGoldenTexts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withContext");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<QString>("contextUsed");
        // The suffix keeps row names distinct, as an id can appear both with and without context.
        // An empty "used" stands for a missing metadata entry: looking up an absent key gives a
        // null QString, which compares equal to an empty one.
        const auto row = [](const char *id, bool context, double confidence, const char *used = "") {
            QTest::addRow("%s%s", id, context ? " with context" : "")
                << QString::fromLatin1(id) << context << confidence << QString::fromLatin1(used);
        };
        row("translation", false, 0.85);
        row("openai-improve-writing", false, 0.88);
        row("openai-make-concise", false, 0.86);
        row("openai-make-engaging", false, 0.90);
        row("openai-fix-grammar", false, 0.95);
        row("openai-marketing-optimize", false, 0.89);
        row("openai-add-cta", false, 0.91);
        row("openai-seo-optimize", false, 0.87);
        row("openai-keywords", false, 0.84);
        row("openai-promotional-text", false, 0.92);
        row("openai-app-name", false, 0.91);
        row("openai-app-subtitle", false, 0.92);
        // With context, the promotional text, app name and subtitle kinds report 0.02 more
        // confidence than without (0.92 to 0.94, 0.91 to 0.93, 0.92 to 0.94). The SEO, keywords
        // and marketing kinds keep their value, so these numbers can't be derived from one rule.
        row("openai-seo-optimize", true, 0.87, "SEO");
        row("openai-keywords", true, 0.84, "SEO-Keywords");
        row("openai-marketing-optimize", true, 0.89, "Promotional");
        row("openai-promotional-text", true, 0.94, "Promotional");
        row("openai-app-name", true, 0.93, "App");
        row("openai-app-subtitle", true, 0.94, "App");
    }
    void promptsMatchTheGoldenTexts()
    {
        QFETCH(QString, id);
        QFETCH(bool, withContext);
        QFETCH(double, confidence);
        QFETCH(QString, contextUsed);
        // The kinds are handed no service and find the installed one themselves, so the fixture
        // has to be alive before the run starts and until its requests have been read.
        AIFixture ai;
        const AIEnhancementPtr kind = openAIKind(id);
        QVERIFY(kind);
        const AIEnhancementPtr run = withContext ? wrapped(kind) : kind;

        const EnhancementResult result = testing::waitFor(run->enhance(kText, kLanguage));

        QCOMPARE(ai.lastPrompt(), golden(withContext ? id + QStringLiteral("-context") : id));
        // Message 0 carries the system text. It is the same general sentence in every row,
        // contextual ones included, so what sets the kinds apart is in the prompt compared above.
        const QJsonArray messages = ai.server.requests().last().body.value(QStringLiteral("messages")).toArray();
        QCOMPARE(messages.at(0).toObject().value(QStringLiteral("content")).toString(),
                 QStringLiteral("You are a professional App Store content optimizer. Enhance the following content "
                                "for better clarity and impact."));
        QCOMPARE(result.originalText, kText);
        QCOMPARE(result.enhancedText, QStringLiteral("Enhanced text"));
        QCOMPARE(result.sourceLanguage, QStringLiteral("auto-detected"));
        QCOMPARE(result.confidence, confidence);
        // The result names the kind that did the work, never the wrapper.
        QCOMPARE(result.enhancement.get(), kind.get());
        QCOMPARE(result.metadata.value(QStringLiteral("targetLanguage")), kLanguage);
        QCOMPARE(result.metadata.value(QStringLiteral("contextUsed")), contextUsed);
        // Translation is held to an exact key list, which also proves that it adds no
        // enhancementType. The other kinds have to name themselves by display name.
        if (id == u"translation")
            QCOMPARE(result.metadata.keys(), QStringList{QStringLiteral("targetLanguage")});
        else
            QCOMPARE(result.metadata.value(QStringLiteral("enhancementType")), kind->displayName());
    }

    // The limits are in characters as a reader sees them (grapheme clusters): 170 for the
    // promotional text, 30 for app name and subtitle. The rows put a text over the limit, one
    // below it, and two where UTF-16 units and characters differ.
    void limitedKindsCutTheirAnswerByCharacters_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("expectedLength");
        QTest::newRow("promotional 250 to 170") << "openai-promotional-text" << QString(250, QLatin1Char('p')) << 170;
        QTest::newRow("promotional 120 stays") << "openai-promotional-text" << QString(120, QLatin1Char('p')) << 120;
        // 29 letters and one joined emoji make 30 characters, though the emoji takes 5 UTF-16
        // units and the string 34. A cut by units would split the emoji; by characters the answer
        // fits and stays whole.
        QTest::newRow("emoji counts once")
            << "openai-app-name" << QString(29, QLatin1Char('n')) + QStringLiteral("👩‍💻") << 30;
        // The first e becomes e plus a combining accent: 41 units but 40 characters. The cut to 30
        // characters therefore keeps 31 units.
        QTest::newRow("combining accent counts once")
            << "openai-app-subtitle" << QString(40, QLatin1Char('e')).replace(0, 1, QStringLiteral("e\u0301")) << 30;
    }
    void limitedKindsCutTheirAnswerByCharacters()
    {
        QFETCH(QString, id);
        QFETCH(QString, answer);
        QFETCH(int, expectedLength);
        AIFixture ai;
        ai.server.setAnswer(answer);
        // The pointer from openAIKind is a temporary that lasts to the end of the full expression,
        // so the kind outlives its task as long as the call and the wait stay in one statement.
        const EnhancementResult result = testing::waitFor(openAIKind(id)->enhance(kText, kLanguage));
        QCOMPARE(graphemeCount(result.enhancedText), expectedLength);
        // The result has to be a plain prefix of the answer, so the cut may not append an
        // ellipsis. The reported characterCount is the length after the cut.
        QVERIFY(answer.startsWith(result.enhancedText));
        QCOMPARE(result.metadata.value(QStringLiteral("characterCount")), QString::number(expectedLength));
    }

    void contextBlockEdges()
    {
        // A field that is not set and one that is set but empty are both left out with their
        // labels. When no field remains, a fixed sentence takes the place of an empty block.
        QCOMPARE(contextBlock(
                     {{QStringLiteral("App Name: "), std::nullopt, {}}, {QStringLiteral("Keywords: "), QString(), {}}}),
                 QStringLiteral("No additional context provided"));
        // A text exactly as long as its limit passes unchanged. Together with the 201-character
        // description this pins both sides of the cut.
        const QString exactly200(200, QLatin1Char('d'));
        QCOMPARE(contextBlock({{QStringLiteral("App Purpose: "), exactly200, 200}}),
                 QStringLiteral("App Purpose: ") + exactly200);
        // Lines are joined by a newline with none at the end; the third member of a field, left
        // empty here, means no limit.
        QCOMPARE(contextBlock({{QStringLiteral("A: "), QStringLiteral("x"), {}},
                               {QStringLiteral("B: "), QStringLiteral("y"), {}}}),
                 QStringLiteral("A: x\nB: y"));
    }

    void serviceErrorsReachTheCallerUnchanged()
    {
        AIFixture ai;
        ai.server.failNext(QStringLiteral("/v1/chat/completions"), 429, QStringLiteral("Slow down"));
        try {
            // QFAIL below records a failure and returns, so the test cannot pass by the call
            // succeeding quietly. The kind has to let the service's typed error through, since
            // callers tell errors apart by kind().
            testing::waitFor(openAIKind(QStringLiteral("openai-fix-grammar"))->enhance(kText, kLanguage));
            QFAIL("no error");
        } catch (const AIEnhancementError &error) {
            QCOMPARE(error.kind(), AIEnhancementError::Kind::rateLimitExceeded);
        }
    }

    void withoutAnInstalledServiceKindsReportTheMissingClient()
    {
        // This clears process-wide state and does not put it back. Later tests that need a service
        // make their own AIFixture, so a new test must not count on one being left over.
        OpenAIEnhancementService::installShared(nullptr);
        try {
            testing::waitFor(openAIKind(QStringLiteral("translation"))->enhance(kText, kLanguage));
            QFAIL("no error");
        } catch (const AIEnhancementError &error) {
            QCOMPARE(error.description(), QStringLiteral("Configuration error: OpenAI client not initialized"));
        }
    }

    void wrapperRoutesOnlyMatchingKindsToTheirContext()
    {
        AIFixture ai;
        // Translation gets an app context from wrapped() but has no app operation, so the prompt
        // has to equal the one of the bare kind.
        const auto translation = openAIKind(QStringLiteral("translation"));
        testing::waitFor(wrapped(translation)->enhance(kText, kLanguage));
        QCOMPARE(ai.lastPrompt(), golden(QStringLiteral("translation")));
        // A subtitle kind wrapped with an SEO context has no SEO operation.
        const auto subtitle = openAIKind(QStringLiteral("openai-app-subtitle"));
        const auto seoAroundSubtitle = std::make_shared<ContextAwareEnhancement>(subtitle, SEOContext{});
        testing::waitFor(seoAroundSubtitle->enhance(kText, kLanguage));
        QCOMPARE(ai.lastPrompt(), golden(QStringLiteral("openai-app-subtitle")));
    }

    void wrappersLookAndCompareLikeTheirKind()
    {
        // The contexts differ in the app name alone, yet the wrappers are equal and hash alike:
        // identity comes from the wrapped kind. Code that keeps wrappers in a set or compares a
        // selection therefore doesn't see a change of context.
        const auto kind = std::make_shared<OpenAIKeywordsEnhancement>();
        const auto a = std::make_shared<ContextAwareEnhancement>(kind, SEOContext{QStringLiteral("A"), {}, {}, {}, {}});
        const auto b = std::make_shared<ContextAwareEnhancement>(kind, SEOContext{QStringLiteral("B"), {}, {}, {}, {}});
        QVERIFY(*a == *b);
        QCOMPARE(a->hashValue(), b->hashValue());
        QCOMPARE(a->displayName(), kind->displayName());
        QCOMPARE(a->icon(), kind->icon());
        QCOMPARE(a->color(), kind->color());
        QCOMPARE(a->category(), kind->category());
        QCOMPARE(a->priority(), kind->priority());
        QCOMPARE(ContextAwareEnhancement::wrapping({}, AppContext{}).size(), 0);
        const auto list =
            ContextAwareEnhancement::wrapping(AIEnhancementRegistry::keywordsEnhancements(), SEOContext{});
        // Wrapping keeps ids and order, so a wrapped preset list can stand in for the plain one.
        // The parentheses around the list are needed, because the preprocessor would split the
        // macro's arguments at the comma inside the braces.
        QCOMPARE(ids(list), (QStringList{QStringLiteral("translation"), QStringLiteral("openai-keywords")}));
        // Memberwise equality of plain kinds.
        QVERIFY(OpenAIKeywordsEnhancement() == OpenAIKeywordsEnhancement());
        QVERIFY(!(OpenAIKeywordsEnhancement() == OpenAISEOOptimizeEnhancement()));
    }

    void registryKeepsCategoryThenPriorityOrder()
    {
        AIEnhancementRegistry registry;
        registry.registerDefaultEnhancements();
        // Categories come in the order translation, writing, marketing, SEO, with priority
        // deciding inside each. Any change to a default's category or priority shows up here as a
        // moved id.
        const QStringList defaults{"translation",          "openai-improve-writing",  "openai-make-concise",
                                   "openai-make-engaging", "openai-fix-grammar",      "openai-marketing-optimize",
                                   "openai-add-cta",       "openai-promotional-text", "openai-seo-optimize",
                                   "openai-keywords"};
        QCOMPARE(ids(registry.enhancements()), defaults);
        QCOMPARE(ids(AIEnhancementRegistry::shared().enhancements()), defaults);
        // An unknown language code removes nothing, because these defaults do not limit themselves
        // to a set of languages.
        QCOMPARE(ids(registry.enhancementsFor(QStringLiteral("xx"))), defaults);

        const auto groups = registry.enhancementsByCategory(QStringLiteral("en"));
        QCOMPARE(groups.size(), 4);
        QCOMPARE(groups.value(AIEnhancementCategory::writing).size(), 4);
        QCOMPARE(groups.value(AIEnhancementCategory::marketing).size(), 3);
        // A category with no kinds has no entry at all, rather than an empty list, so readers of
        // the map should not expect all five categories.
        QVERIFY(!groups.contains(AIEnhancementCategory::accessibility));

        // Although registered last, the new kind lands at index 1, behind the other translation
        // kind and ahead of the writing kinds: registering sorts it into place.
        registry.registerEnhancement(std::make_shared<DynamicTranslationEnhancement>());
        QCOMPARE(registry.enhancements().at(1)->id(), QStringLiteral("translate-dynamic"));
        // Registered after translate-dynamic but placed before it, so priority and not the order
        // of registration decides within a category.
        registry.registerEnhancement(
            std::make_shared<DummyKind>(QStringLiteral("late"), AIEnhancementCategory::translation, 90));
        QCOMPARE(ids(registry.enhancements()).mid(0, 3), (QStringList{"translation", "late", "translate-dynamic"}));
        // Reset drops both added kinds and brings the defaults back, so the registry is usable at
        // once without another call to register them.
        registry.reset();
        QCOMPARE(ids(registry.enhancements()), defaults);
    }

    void presetListsKeepTheirOwnOrder()
    {
        // A preset is not sorted by category: the marketing kind for promotional text comes before
        // a writing kind. These lists follow the field being edited, with translation first.
        QCOMPARE(ids(AIEnhancementRegistry::promotionalTextEnhancements()),
                 (QStringList{"translation", "openai-promotional-text", "openai-make-engaging",
                              "openai-marketing-optimize", "openai-add-cta"}));
        QCOMPARE(ids(AIEnhancementRegistry::appNameEnhancements()), (QStringList{"translation", "openai-app-name"}));
        // The data rows for the local kinds pick from this list by index, so a kind inserted in
        // the middle shifts what those rows test.
        QCOMPARE(ids(AIEnhancementRegistry::allLocalEnhancements()).size(), 9);
    }

    void categoriesByRawValue()
    {
        // The raw value is an upper-case title, matched exactly. Neither another case nor the
        // enumerator's name is accepted, and a failed match gives nullopt rather than a default
        // category.
        QCOMPARE(categoryFromRawValue(QStringLiteral("IMPROVE TEXT")), AIEnhancementCategory::writing);
        QCOMPARE(categoryFromRawValue(QStringLiteral("improve text")), std::nullopt);
        QCOMPARE(categoryFromRawValue(QStringLiteral("writing")), std::nullopt);
        QCOMPARE(allCategories().size(), 5);
        QCOMPARE(allCategories().first(), AIEnhancementCategory::translation);
    }

    void localKindsRewriteByTheirRules_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Indexes into allLocalEnhancements().
        QTest::newRow("concise keeps three pieces") << 2 << "en"
                                                    << "This is very good. It is really fast. Try it. Now."
                                                    << "This is good.  It is fast.  Try it.";
        // The closing full stop is added even when there is nothing before it. In the row above,
        // the double blanks are what joining with ". " gives when the pieces keep their leading
        // blank.
        QTest::newRow("concise of nothing") << 2 << "en"
                                            << ""
                                            << ".";
        // Replacement works on letters, not words: the "app" in "happy" becomes "revolutionary
        // app", giving "hrevolutionary appy", and the "user" in "users" becomes "experiencer". The
        // row pins this result exactly.
        QTest::newRow("engaging hits inside words")
            << 3 << "en"
            << "happy users"
            << QStringLiteral("🚀 hrevolutionary appy experiencers\n\n✨ Join thousands of satisfied users today!");
        // Both replacements contain the word they replace ("fast", "app"), so the output also
        // shows that inserted text is not replaced a second time.
        QTest::newRow("seo") << 7 << "en"
                             << "fast app"
                             << "lightning-fast performance mobile application\n\nOptimized for App Store search with "
                                "relevant keywords and descriptions.";
        QTest::newRow("grammar") << 4 << "en"
                                 << "This is a app and it's features help"
                                 << "This is an app and its features help";
        // The article is corrected only after a blank. Here it opens the text, so the input comes
        // back unchanged.
        QTest::newRow("grammar needs the blank") << 4 << "en"
                                                 << "A app"
                                                 << "A app";
        // Single words are swapped and the rest stays English, with a note at the foot. The next
        // row has no word to swap and gets a frame above and below instead.
        QTest::newRow("spanish") << 0 << "es"
                                 << "An amazing and beautiful app"
                                 << QStringLiteral("An increíble and hermoso app\n\n[Translated to Spanish]");
        QTest::newRow("korean frame") << 0 << "ko"
                                      << "Hi"
                                      << "[Korean Translation]\n\nHi\n\n[Translated using AI]";
        // A code without a translation falls back to the English frame, in step with the title
        // such a code gets from displayName.
        QTest::newRow("unknown code") << 0 << "xx"
                                      << "Hi"
                                      << "[English Translation]\n\nHi\n\n[Translated using AI]";
    }
    void localKindsRewriteByTheirRules()
    {
        QFETCH(int, index);
        QFETCH(QString, language);
        QFETCH(QString, input);
        QFETCH(QString, output);
        // The list holds the general type, so the cast reaches transform(), which is synchronous
        // and needs no event loop. A null result means the index points at a kind that is not
        // local.
        const auto kind =
            std::dynamic_pointer_cast<const LocalEnhancement>(AIEnhancementRegistry::allLocalEnhancements().at(index));
        QVERIFY(kind);
        QCOMPARE(kind->transform(input, language), output);
    }

    // The local translation's title names the language its result is in: the
    // field's own, the one the result can be saved into.
    void localTranslationSaysTheLanguageItTranslatesInto_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("resultSays");
        QTest::newRow("German") << "de" << "Translate to German" << QStringLiteral("[Ins Deutsche übersetzt]");
        QTest::newRow("Spanish") << "es" << "Translate to Spanish" << "[Translated to Spanish]";
        QTest::newRow("English") << "en" << "Translate to English" << "[English Translation]";
        QTest::newRow("Korean") << "ko" << "Translate to Korean" << "[Korean Translation]";
    }
    void localTranslationSaysTheLanguageItTranslatesInto()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, resultSays);
        QCOMPARE(DynamicTranslationEnhancement::displayName(language), title);
        const QString result = DynamicTranslationEnhancement().transform(QStringLiteral("An amazing app"), language);
        // Only the marker is looked for, because it stands at the foot for some languages and at
        // the head for others. On failure the whole result is printed.
        QVERIFY2(result.contains(resultSays), qPrintable(result));
    }

    void localTranslationTitlesAndLanguages()
    {
        QCOMPARE(DynamicTranslationEnhancement::displayName(QStringLiteral("en")),
                 QStringLiteral("Translate to English"));
        QCOMPARE(DynamicTranslationEnhancement::displayName(QStringLiteral("fr")),
                 QStringLiteral("Translate to French"));
        QCOMPARE(DynamicTranslationEnhancement::displayName(QStringLiteral("xx")),
                 QStringLiteral("Translate to English"));
        const DynamicTranslationEnhancement kind;
        QVERIFY(kind.supports(QStringLiteral("pt")));
        // Codes are matched whole, so a region suffix is enough to be refused. The local kind that
        // shortens text accepts the same code, as the last line of this test shows.
        QVERIFY(!kind.supports(QStringLiteral("en-US")));
        QVERIFY(!kind.supports(QString()));
        QVERIFY(MakeConciseEnhancement().supports(QStringLiteral("en-US")));
    }

    void localKindsEndWithCancellationWhenStopped()
    {
        const auto kind = std::make_shared<MarketingOptimizeEnhancement>();
        const auto token = chat::Cancellation::create();
        // The call has to be still running after 50 ms for this to pass, so cancellation is seen
        // while the kind waits. The lambda holds the token, keeping it alive until the timer
        // fires.
        QTimer::singleShot(50, token.get(), [token] { token->cancel(); });
        QVERIFY_THROWS_EXCEPTION(EnhancementCancelled,
                                 testing::waitFor(kind->enhance(QStringLiteral("x"), QStringLiteral("en"), token)));
        // Uncancelled, the result carries the kind's own metadata.
        const auto cta = std::make_shared<AddCallToActionEnhancement>();
        // Local kinds report the language they were given as the source, where the service kinds
        // report "auto-detected". The appended sentence stays English even for "de".
        const EnhancementResult result = testing::waitFor(cta->enhance(QStringLiteral("Go"), QStringLiteral("de")));
        QCOMPARE(result.sourceLanguage, QStringLiteral("de"));
        QCOMPARE(result.enhancedText, QStringLiteral("Go\n\n📲 Download now and start your free trial today!"));
        QCOMPARE(result.metadata.value(QStringLiteral("offer")), QStringLiteral("free trial"));
    }
};

// A core application without a GUI is enough, yet an event loop is needed for the timers and
// network replies. The moc include follows because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(TstAIKinds)
#include "tst_ai_kinds.moc"
