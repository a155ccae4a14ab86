/*
 * Checks how answers to the age rating questions turn into a rating, into the reasons and badge
 * shown for it, and how those answers are compared, decoded and edited. Table slots take their
 * rows from the function of the same name ending in _data, and the rows that need a declaration
 * mostly build it with answered(). The rules, the calculator and the URL checks are called
 * directly on values, with no service running. The questionnaire slot is a sequence instead: it
 * edits one held declaration through a pair of callbacks, so its steps depend on their order.
 */
#include "age_rating_calculator.h"
#include "age_rating_questionnaire.h"
#include "age_rating_rules.h"
#include "age_rating_values.h"
#include "privacy_compliance.h"

#include <QTest>

using namespace tessaro;
using namespace tessaro::compliance;

// Test columns carry their values through Qt's meta-type system, which has to know the type. The
// macro specializes a Qt template, so it must stand outside any namespace and name the type in
// full.
Q_DECLARE_METATYPE(tessaro::compliance::AgeRatingDeclaration)

namespace {

using Edit = std::function<void(AgeRatingAttributes &)>;

// Starts from a set of attributes that is present but has no answer in it, then lets `edit` fill
// in what the row is about. Dereferencing is fine because the set was created one line earlier.
// The id is the same by default, so two results differ only by their edits unless a row passes its
// own id.
AgeRatingDeclaration answered(const Edit &edit, const QString &id = u"ard-1"_qs)
{
    AgeRatingDeclaration declaration{id, AgeRatingAttributes{}, {}};
    edit(*declaration.attributes);
    return declaration;
}

// The spellings the calculator writes. The service's newer INFREQUENT and FREQUENT are read with
// the same meaning and have rows of their own.
const QString mild = u"INFREQUENT_OR_MILD"_qs;
const QString intense = u"FREQUENT_OR_INTENSE"_qs;

} // namespace

class TstAgeRating : public QObject {
    Q_OBJECT

private slots:
    // The rows show an order of precedence: a declared 17+ first, then a kids band, then the
    // content answers. Among content answers the highest tier reached decides; they do not add up.
    void computedRatingFollowsTheTierRules_data()
    {
        QTest::addColumn<AgeRatingDeclaration>("declaration");
        QTest::addColumn<QString>("rating");
        using A = AgeRatingAttributes;
        // A declaration without a set of attributes and one with an empty set are different
        // values, see declarationEquality, but both rate as 4+.
        QTest::newRow("no attribute set") << AgeRatingDeclaration{u"x"_qs, std::nullopt, {}} << u"FOUR_PLUS"_qs;
        QTest::newRow("nothing answered") << answered([](A &) {}) << u"FOUR_PLUS"_qs;
        // Both ways of declaring 17+, the flag here and the override in the next row, win over a
        // kids band that would otherwise give 4+.
        QTest::newRow("seventeenPlus beats a kids band") << answered([](A &a) {
            a.seventeenPlus = true;
            a.kidsAgeBand = u"SIX_TO_EIGHT"_qs;
        }) << u"SEVENTEEN_PLUS"_qs;
        QTest::newRow("17+ override beats a kids band") << answered([](A &a) {
            a.ageRatingOverride = u"SEVENTEEN_PLUS"_qs;
            a.kidsAgeBand = u"FIVE_AND_UNDER"_qs;
        }) << u"SEVENTEEN_PLUS"_qs;
        // UNRATED is not a tier, so the override is passed over and the content decides: mild
        // cartoon violence gives 9+.
        QTest::newRow("UNRATED override rates by content") << answered([](A &a) {
            a.ageRatingOverride = u"UNRATED"_qs;
            a.violenceCartoonOrFantasy = mild;
        }) << u"NINE_PLUS"_qs;
        // Intense realistic violence alone reaches 17+, yet with a kids band set the content is
        // not consulted and the result is 4+.
        QTest::newRow("kids band caps intense violence") << answered([](A &a) {
            a.kidsAgeBand = u"NINE_TO_ELEVEN"_qs;
            a.violenceRealistic = intense;
        }) << u"FOUR_PLUS"_qs;
        QTest::newRow("mild cartoon violence")
            << answered([](A &a) { a.violenceCartoonOrFantasy = mild; }) << u"NINE_PLUS"_qs;
        // Cartoon violence reaches 9+ and mild horror 12+; the higher of the two is the rating.
        QTest::newRow("plus mild horror") << answered([](A &a) {
            a.violenceCartoonOrFantasy = mild;
            a.horrorOrFearThemes = mild;
        }) << u"TWELVE_PLUS"_qs;
        QTest::newRow("unrestricted web access alone")
            << answered([](A &a) { a.unrestrictedWebAccess = true; }) << u"SEVENTEEN_PLUS"_qs;
        // Two answers reach 17+ here and one reaches 9+. More than one answer at the top tier
        // leaves the result at that tier.
        QTest::newRow("plus intense horror") << answered([](A &a) {
            a.violenceCartoonOrFantasy = mild;
            a.unrestrictedWebAccess = true;
            a.horrorOrFearThemes = intense;
        }) << u"SEVENTEEN_PLUS"_qs;
        QTest::newRow("real gambling alone") << answered([](A &a) { a.gambling = true; }) << u"SEVENTEEN_PLUS"_qs;
        // A loot box leaves the rating at 4+, unlike real gambling in the row before.
        QTest::newRow("loot box") << answered([](A &a) { a.lootBox = true; }) << u"FOUR_PLUS"_qs;
        // Simulated gambling has no step in between: mild stays at 4+ and intense goes straight to
        // 17+.
        QTest::newRow("mild simulated gambling")
            << answered([](A &a) { a.gamblingSimulated = mild; }) << u"FOUR_PLUS"_qs;
        QTest::newRow("intense simulated gambling")
            << answered([](A &a) { a.gamblingSimulated = intense; }) << u"SEVENTEEN_PLUS"_qs;
        // Medical information and contests do not raise the rating even when intense, so they must
        // not be given a tier by analogy with the other content questions.
        QTest::newRow("intense medical") << answered([](A &a) { a.medicalOrTreatmentInformation = intense; })
                                         << u"FOUR_PLUS"_qs;
        QTest::newRow("intense contests") << answered([](A &a) { a.contests = intense; }) << u"FOUR_PLUS"_qs;
        // Prolonged graphic violence is at 17+ from its mild answer on, while other kinds of
        // content need the intense answer to get there.
        QTest::newRow("mild prolonged violence")
            << answered([](A &a) { a.violenceRealisticProlongedGraphicOrSadistic = mild; }) << u"SEVENTEEN_PLUS"_qs;
        QTest::newRow("intense graphic sexual content")
            << answered([](A &a) { a.sexualContentGraphicAndNudity = intense; }) << u"SEVENTEEN_PLUS"_qs;
        // Mature themes and sexual content both move up one tier from mild to intense, but from
        // different starting points: 9+ to 12+ and 12+ to 17+.
        QTest::newRow("mild mature themes")
            << answered([](A &a) { a.matureOrSuggestiveThemes = mild; }) << u"NINE_PLUS"_qs;
        QTest::newRow("intense mature themes: next tier up")
            << answered([](A &a) { a.matureOrSuggestiveThemes = intense; }) << u"TWELVE_PLUS"_qs;
        QTest::newRow("mild sexual content")
            << answered([](A &a) { a.sexualContentOrNudity = mild; }) << u"TWELVE_PLUS"_qs;
        QTest::newRow("intense sexual content: next tier up")
            << answered([](A &a) { a.sexualContentOrNudity = intense; }) << u"SEVENTEEN_PLUS"_qs;
        // FREQUENT must land where FREQUENT_OR_INTENSE does. If it were taken for an unknown word
        // and ignored, this row would come out as 4+.
        QTest::newRow("service's newer FREQUENT counts as intense")
            << answered([](A &a) { a.violenceRealistic = u"FREQUENT"_qs; }) << u"SEVENTEEN_PLUS"_qs;
        QTest::newRow("service's newer INFREQUENT counts as mild")
            << answered([](A &a) { a.profanityOrCrudeHumor = u"INFREQUENT"_qs; }) << u"NINE_PLUS"_qs;
    }
    void computedRatingFollowsTheTierRules()
    {
        QFETCH(AgeRatingDeclaration, declaration);
        QFETCH(QString, rating);
        QCOMPARE(AgeRatingRules::computedRating(declaration), rating);
    }

    // The reason given for a rating is the answers that reach its tier, not
    // a fixed sentence per tier.
    void reasonsNameTheAnswersThatReachTheTier_data()
    {
        // The rating column is there so that each list of reasons is checked together with the
        // tier it explains.
        QTest::addColumn<AgeRatingDeclaration>("declaration");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QStringList>("reasons");
        using A = AgeRatingAttributes;
        QTest::newRow("gambling alone") << answered([](A &a) { a.gambling = true; }) << u"SEVENTEEN_PLUS"_qs
                                        << QStringList{u"Real-money gambling"_qs};
        QTest::newRow("web access alone") << answered([](A &a) { a.unrestrictedWebAccess = true; })
                                          << u"SEVENTEEN_PLUS"_qs << QStringList{u"Unrestricted web access"_qs};
        // Cartoon violence reaches only 9+ and is left out of a 17+ explanation. Web access is set
        // first but listed last: the order of the reasons does not follow the order of the
        // answers.
        QTest::newRow("lower answers are not reasons")
            << answered([](A &a) {
                   a.unrestrictedWebAccess = true;
                   a.violenceCartoonOrFantasy = mild;
                   a.violenceRealistic = intense;
               })
            << u"SEVENTEEN_PLUS"_qs
            << QStringList{u"Realistic Violence: Frequent/Intense"_qs, u"Unrestricted web access"_qs};
        QTest::newRow("twelve") << answered([](A &a) { a.horrorOrFearThemes = mild; }) << u"TWELVE_PLUS"_qs
                                << QStringList{u"Horror/Fear Themes: Infrequent/Mild"_qs};
        // With a declared rating the declaration itself is the reason, since no content answer led
        // to the tier.
        QTest::newRow("declared") << answered([](A &a) { a.ageRatingOverride = u"SEVENTEEN_PLUS"_qs; })
                                  << u"SEVENTEEN_PLUS"_qs << QStringList{u"Declared 17+ in the questionnaire"_qs};
        // The list is not empty at 4+: it holds one sentence saying that nothing was found, so a
        // caller has something to show.
        QTest::newRow("nothing") << answered([](A &) {}) << u"FOUR_PLUS"_qs
                                 << QStringList{u"No objectionable content"_qs};
    }

    void reasonsNameTheAnswersThatReachTheTier()
    {
        QFETCH(AgeRatingDeclaration, declaration);
        QFETCH(QString, rating);
        QFETCH(QStringList, reasons);
        QCOMPARE(AgeRatingRules::computedRating(declaration), rating);
        QCOMPARE(AgeRatingRules::reasons(declaration), reasons);
    }

    void presentationShowsTheServicesRating_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("4+") << u"FOUR_PLUS"_qs << u"4+"_qs << u"green"_qs;
        QTest::newRow("9+") << u"NINE_PLUS"_qs << u"9+"_qs << u"blue"_qs;
        QTest::newRow("12+") << u"TWELVE_PLUS"_qs << u"12+"_qs << u"orange"_qs;
        QTest::newRow("17+") << u"SEVENTEEN_PLUS"_qs << u"17+"_qs << u"red"_qs;
        // A tier outside the usual four still gets a label with its number and a color by its
        // height: 13 shares orange with 12, and 18 shares red with 17.
        QTest::newRow("newer tier") << u"THIRTEEN_PLUS"_qs << u"13+"_qs << u"orange"_qs;
        QTest::newRow("above seventeen") << u"EIGHTEEN_PLUS"_qs << u"18+"_qs << u"red"_qs;
        QTest::newRow("everyone") << u"ALL"_qs << u"All"_qs << u"green"_qs;
        // Gray marks values that are no tier. A null string is one of them and shows a dash rather
        // than an empty badge.
        QTest::newRow("unrated is no tier") << u"UNRATED"_qs << u"Unrated"_qs << u"gray"_qs;
        QTest::newRow("none given is no tier") << QString() << u"–"_qs << u"gray"_qs;
    }
    void presentationShowsTheServicesRating()
    {
        QFETCH(QString, rating);
        QFETCH(QString, label);
        QFETCH(QString, color);
        QCOMPARE(AgeRatingRules::shortLabel(rating), label);
        QCOMPARE(AgeRatingRules::badgeColor(rating), color);
    }

    void declarationEquality_data()
    {
        QTest::addColumn<AgeRatingDeclaration>("a");
        QTest::addColumn<AgeRatingDeclaration>("b");
        QTest::addColumn<bool>("equal");
        using A = AgeRatingAttributes;
        // The two sides hold opposite answers in this one field and still compare equal, so a
        // change to it alone does not make two declarations differ.
        QTest::newRow("gamblingAndContests is not compared")
            << answered([](A &a) { a.gamblingAndContests = true; })
            << answered([](A &a) { a.gamblingAndContests = false; }) << true;
        QTest::newRow("koreaAgeRatingOverride is")
            << answered([](A &a) { a.koreaAgeRatingOverride = u"NONE"_qs; }) << answered([](A &) {}) << false;
        // An explicit false is not the same as no answer. Comparing them as equal would hide a
        // question that was just answered with "No".
        QTest::newRow("seventeenPlus is")
            << answered([](A &a) { a.seventeenPlus = false; }) << answered([](A &) {}) << false;
        QTest::newRow("absent and empty sets differ")
            << AgeRatingDeclaration{u"ard-1"_qs, std::nullopt, {}} << answered([](A &) {}) << false;
        QTest::newRow("ids differ") << answered([](A &) {}, u"one"_qs) << answered([](A &) {}, u"two"_qs) << false;
        // Links come with a resource and are no answer, so a declaration read with them equals one
        // built without them.
        QTest::newRow("links are not compared")
            << AgeRatingDeclaration{u"ard-1"_qs, A{}, QJsonObject{{"self", "https://example.com"}}}
            << answered([](A &) {}) << true;
    }
    void declarationEquality()
    {
        QFETCH(AgeRatingDeclaration, a);
        QFETCH(AgeRatingDeclaration, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
    }

    void placeholdersAreFreshButNotSet()
    {
        // Each placeholder gets an id of its own, which makes two of them unequal although their
        // attributes match. Code that compares whole declarations therefore sees a new placeholder
        // as a different value.
        const AgeRatingDeclaration one = AgeRatingDeclaration::empty();
        const AgeRatingDeclaration two = AgeRatingDeclaration::empty();
        QVERIFY(one.id.startsWith(u"empty-"_qs));
        QVERIFY(one != two);
        QVERIFY(one.attributes == two.attributes);
        // What counts is a present set without answers, whatever the id. An absent set does not
        // qualify, and neither does a set with a single "No" in it.
        QVERIFY(PrivacyCompliance::isDeclarationNotSet(AgeRatingDeclaration{u"real"_qs, AgeRatingAttributes{}, {}}));
        QVERIFY(!PrivacyCompliance::isDeclarationNotSet(AgeRatingDeclaration{u"real"_qs, std::nullopt, {}}));
        QVERIFY(!PrivacyCompliance::isDeclarationNotSet(answered([](AgeRatingAttributes &a) { a.gambling = false; })));
    }

    void frequencyValues()
    {
        // There are two readers for two vocabularies: one takes the text shown to the user, such
        // as Frequent/Intense, the other the value used by the service, such as NONE. Handing a
        // service value to the text reader gives no result.
        QCOMPARE(contentFrequencyFromText(u"NONE"_qs), std::nullopt);
        QCOMPARE(contentFrequencyFromServiceValue(u"NONE"_qs), ContentFrequency::none);
        QCOMPARE(contentFrequencyFromText(u"Frequent/Intense"_qs), ContentFrequency::frequentIntense);
        QCOMPARE(dataCollectionDeclarationFromRawValue(QString()), std::nullopt);
        QCOMPARE(kidsAgeBandFromRawValue(u"SIX_TO_EIGHT"_qs), KidsAgeBand::sixToEight);
    }

    void decodingKeepsUnknownAnswersAndDropsMistyped()
    {
        // Attributes are decoded leniently. A word the answer type does not know is kept as it
        // came, here FREQUENT; a value of the wrong JSON type, "yes" for a yes/no question,
        // becomes no answer without failing the rest.
        const AgeRatingDeclaration declaration = AgeRatingDeclaration::fromResource(ApiResource::fromJson(QJsonObject{
            {"type", "ageRatingDeclarations"},
            {"id", "ard"},
            {"attributes", QJsonObject{{"contests", "FREQUENT"}, {"gambling", "yes"}, {"lootBox", true}}}}));
        QCOMPARE(declaration.attributes->contests, u"FREQUENT"_qs);
        QCOMPARE(declaration.attributes->gambling, std::nullopt);
        QCOMPARE(declaration.attributes->lootBox, true);
        // The stored text stays FREQUENT; it is interpreted when the frequency is asked for.
        QCOMPARE(AgeRatingCalculator::frequency(u"Contests"_qs, declaration), ContentFrequency::frequentIntense);
    }

    void calculatorMatchesTitlesExactly()
    {
        AgeRatingDeclaration declaration = answered([](AgeRatingAttributes &a) {
            a.contests = mild;
            a.sexualContentOrNudity = mild;
        });
        QCOMPARE(AgeRatingCalculator::contentTitles().size(), 12);
        QCOMPARE(AgeRatingCalculator::contentTitles().last(), u"Contests"_qs);
        QCOMPARE(AgeRatingCalculator::frequency(u"Contests"_qs, declaration), ContentFrequency::infrequentMild);
        // A title that does not match exactly reads as `none`, the same as an unanswered question,
        // so reading gives no sign of a misspelled title. Writing does: a trailing space is enough
        // to get no declaration back.
        QCOMPARE(AgeRatingCalculator::frequency(u"contests"_qs, declaration), ContentFrequency::none);
        QCOMPARE(AgeRatingCalculator::withFrequency(declaration, u"Contests "_qs, ContentFrequency::none),
                 std::nullopt);
        // The title is valid this time. The write still yields nothing because there is no set of
        // attributes to write into, which is why the questionnaire has ensureAttributes().
        QCOMPARE(AgeRatingCalculator::withFrequency(AgeRatingDeclaration{u"x"_qs, std::nullopt, {}}, u"Contests"_qs,
                                                    ContentFrequency::none),
                 std::nullopt);

        // Two titles speak of sexual content. Writing the graphic one must leave the plain one at
        // mild.
        declaration = *AgeRatingCalculator::withFrequency(declaration, u"Graphic Sexual Content and Nudity"_qs,
                                                          ContentFrequency::frequentIntense);
        QCOMPARE(declaration.attributes->sexualContentGraphicAndNudity, intense);
        QCOMPARE(declaration.attributes->sexualContentOrNudity, mild);

        // Reading every title and writing it back answers all twelve with
        // what they showed and touches nothing else.
        declaration.attributes->lootBox = true;
        // Unanswered questions read as `none` and are written back as NONE, so this pass turns
        // gaps into explicit answers. Contests goes from INFREQUENT_OR_MILD to the enum and back
        // to the same text.
        for (const QString &title : AgeRatingCalculator::contentTitles())
            declaration = *AgeRatingCalculator::withFrequency(declaration, title,
                                                              AgeRatingCalculator::frequency(title, declaration));
        QCOMPARE(declaration.attributes->violenceRealistic, u"NONE"_qs);
        QCOMPARE(declaration.attributes->contests, mild);
        QCOMPARE(declaration.attributes->lootBox, true);
        QCOMPARE(declaration.attributes->kidsAgeBand, std::nullopt);
    }

    void questionnaireWritesThroughItsBinding()
    {
        // `held` stands in for the owner of the value and `writes` records each call of the
        // setter. Both callbacks refer to these locals, which therefore have to outlive the
        // questionnaire.
        AgeRatingDeclaration held{u"ard-1"_qs, std::nullopt, QJsonObject{{"self", "s"}}};
        QList<AgeRatingDeclaration> writes;
        AgeRatingQuestionnaire questionnaire({[&] { return held; },
                                              [&](const AgeRatingDeclaration &d) {
                                                  held = d;
                                                  writes.append(d);
                                              }});
        // Reading writes nothing, even without an answer set.
        QCOMPARE(questionnaire.frequency(u"Realistic Violence"_qs), ContentFrequency::none);
        QCOMPARE(questionnaire.answer(AgeRatingQuestionnaire::Question::gambling), false);
        QCOMPARE(questionnaire.selectedAgeCategory(), AgeCategory::notApplicable);
        QVERIFY(writes.isEmpty());

        // The first call stores an empty set and keeps the links; the second finds the set and
        // writes nothing. Calling it repeatedly thus causes no false change.
        questionnaire.ensureAttributes();
        QCOMPARE(writes.size(), 1);
        QVERIFY(held.attributes && held.attributes->isEmpty());
        QCOMPARE(held.links.value("self"), QJsonValue("s"));
        questionnaire.ensureAttributes();
        QCOMPARE(writes.size(), 1);

        // Answering "No" or "None" has to store a value. The getters already showed false and
        // `none` before, so only the held declaration reveals the difference.
        questionnaire.setAnswer(AgeRatingQuestionnaire::Question::lootBox, false);
        QCOMPARE(held.attributes->lootBox, false);
        questionnaire.setFrequency(u"Realistic Violence"_qs, ContentFrequency::none);
        QCOMPARE(held.attributes->violenceRealistic, u"NONE"_qs);

        // These assignments go around the setter. The questionnaire sees them because it reads
        // through the getter each time and keeps no copy.
        held.attributes->kidsAgeBand = u"SIX_TO_EIGHT"_qs;
        held.attributes->seventeenPlus = true;
        // With both a kids band and the 17+ flag set, the category shown is the kids one, although
        // the same flag wins in the computed rating.
        QCOMPARE(questionnaire.selectedAgeCategory(), AgeCategory::madeForKids);
        // Choosing the kids category again resets the band from SIX_TO_EIGHT to FIVE_AND_UNDER and
        // does not touch the 17+ flag.
        questionnaire.setSelectedAgeCategory(AgeCategory::madeForKids);
        QCOMPARE(held.attributes->kidsAgeBand, u"FIVE_AND_UNDER"_qs);
        QCOMPARE(held.attributes->seventeenPlus, true);

        // What this choice stores outranks a kids band, even one that is set afterwards.
        questionnaire.setSelectedAgeCategory(AgeCategory::seventeenPlus);
        held.attributes->kidsAgeBand = u"FIVE_AND_UNDER"_qs;
        QCOMPARE(questionnaire.selectedAgeCategory(), AgeCategory::seventeenPlus);

        writes.clear();
        questionnaire.setSelectedAgeCategory(AgeCategory::notApplicable);
        // Going back to "not applicable" passes through the setter three times, so an owner sees
        // intermediate states. At the end the override is an explicit NONE while the band and the
        // flag are removed.
        QCOMPARE(writes.size(), 3);
        QCOMPARE(held.attributes->ageRatingOverride, u"NONE"_qs);
        QCOMPARE(held.attributes->kidsAgeBand, std::nullopt);
        QCOMPARE(held.attributes->seventeenPlus, std::nullopt);
        held.attributes->ageRatingOverride = u"UNRATED"_qs;
        QCOMPARE(questionnaire.selectedAgeCategory(), AgeCategory::notApplicable);
    }

    void urlRules_data()
    {
        QTest::addColumn<bool>("policy");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("severity");
        // Severities travel through the table as int, and the result is cast the same way before
        // it is compared.
        const int none = int(vantro::ValidationSeverity::none);
        const int info = int(vantro::ValidationSeverity::info);
        const int error = int(vantro::ValidationSeverity::error);
        const int critical = int(vantro::ValidationSeverity::critical);
        QTest::newRow("policy: spaces around") << true << u"  https://example.com/privacy \n"_qs << true << none;
        QTest::newRow("policy: upper-case scheme") << true << u"HTTPS://EXAMPLE.COM"_qs << true << none;
        // The rule looks at the scheme at the start of the text, ignoring case and surrounding
        // spaces; it does not ask for a host.
        QTest::newRow("policy: bare prefix") << true << u"http://"_qs << true << none;
        QTest::newRow("policy: other scheme") << true << u"ftp://example.com"_qs << false << error;
        QTest::newRow("policy: no scheme") << true << u"example.com/privacy"_qs << false << error;
        // Blank text is where the two rules part: the policy URL is required, so it is critical,
        // while the choices URL is optional and stays valid with a mere note.
        QTest::newRow("policy: empty") << true << u"   "_qs << false << critical;
        QTest::newRow("choices: only spaces") << false << u"   "_qs << true << info;
        QTest::newRow("choices: valid") << false << u"https://example.com/c"_qs << true << none;
        QTest::newRow("choices: no scheme") << false << u"example.com"_qs << false << error;
    }
    void urlRules()
    {
        QFETCH(bool, policy);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, severity);
        const vantro::ValidationResult result = policy ? privacyPolicyUrlRule(text) : privacyChoicesUrlRule(text);
        QCOMPARE(result.isValid(), valid);
        QCOMPARE(int(result.severity()), severity);
    }

    void ratingRuleIsCaseSensitive()
    {
        // The rule matches the service's own spelling, so only the upper-case form is recognized
        // as unrated.
        QVERIFY(!appStoreAgeRatingRule(u"UNRATED"_qs).isValid());
        QVERIFY(appStoreAgeRatingRule(u"unrated"_qs).isValid());
    }
};

// A core application without a GUI is enough here. The class is declared in a .cpp file, so the
// moc output has to be included after it.
QTEST_GUILESS_MAIN(TstAgeRating)
#include "tst_age_rating.moc"
