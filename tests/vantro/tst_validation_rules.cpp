/*
 * Exercises the text and selection validation rules by feeding them values and comparing the
 * ValidationResult that comes back. The table-driven tests pair a data slot that fills rows with a
 * slot that Qt Test runs once per row. The preset rows go through a Tracked<QString> field,
 * whereas most other tests call a rule from textRule or selectionRule directly. The slots share
 * only the constant required-field impact, so they can run alone or in any order.
 */
#include "tracked.h"
#include "validation_rules.h"
#include "vantro_test_types.h"

#include <QTest>

using namespace vantro;

using Preset = Tracked<QString> (*)(const QString &);
// addColumn and QFETCH carry values in QVariant, so these column types must be known to the
// meta-type system. The alias gives the function pointer type a plain name the macro can take.
Q_DECLARE_METATYPE(Preset)
Q_DECLARE_METATYPE(std::optional<BusinessImpact>)

namespace {

// Expected for passing rows as well as failing ones: a required field keeps its blocker impact
// once it is filled in, so "  Notes  " is valid and still carries it.
const auto requiredImpact = std::optional<BusinessImpact>(BusinessImpact::blocker(QStringLiteral("Required field")));

} // namespace

// Qt Test runs the private slots as tests, so a helper added under that heading would be run as
// one too.
class TstValidationRules : public QObject {
    Q_OBJECT
private slots:
    void graphemeCount_data()
    {
        // Expected counts are characters as a reader sees them, not QString::size(). The accented
        // e is 2 UTF-16 units but counts 1, the family is 8 units (three pairs plus two joiners)
        // and counts 1, and the two faces are 4 units and count 2.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("Notes") << 5;
        QTest::newRow("combining accent") << QStringLiteral("e\u0301") << 1;
        QTest::newRow("flag (two code points)") << QStringLiteral("🇩🇪") << 1;
        QTest::newRow("family emoji (zero-width joiners)") << QStringLiteral("👨‍👩‍👧") << 1;
        QTest::newRow("emoji outside the BMP") << QStringLiteral("😀😀") << 2;
    }

    void graphemeCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        // The qualification is needed: inside the class, the plain name finds this slot, which
        // takes no arguments and hides the namespace function.
        QCOMPARE(vantro::graphemeCount(text), count);
    }

    void presets_data()
    {
        QTest::addColumn<Preset>("preset");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<ValidationSeverity>("severity");
        QTest::addColumn<QString>("message");
        // Rows must stream their values in this column order and with these exact types, and the
        // names must match the QFETCH calls in presets().
        QTest::addColumn<std::optional<BusinessImpact>>("impact");

        using S = ValidationSeverity;
        const Preset appName = &Tracked<QString>::appNameDSL;
        const Preset subtitle = &Tracked<QString>::subtitleDSL;
        const Preset description = &Tracked<QString>::descriptionDSL;
        const Preset keywords = &Tracked<QString>::keywordsDSL;
        const Preset support = &Tracked<QString>::supportURLDSL;
        // A typed empty optional, because a bare std::nullopt has a different type from the impact
        // column.
        const std::optional<BusinessImpact> none;

        QTest::newRow("app name empty") << appName << QString() << false << S::critical
                                        << QStringLiteral("App name is required") << requiredImpact;
        // White space alone gives the same result as an empty name.
        QTest::newRow("app name only white space") << appName << QStringLiteral("  \n\t ") << false << S::critical
                                                   << QStringLiteral("App name is required") << requiredImpact;
        QTest::newRow("app name trimmed before counting") << appName << QStringLiteral("  Notes  ") << true << S::none
                                                          << QStringLiteral("App name is valid") << requiredImpact;
        // The limit is 30, so 31 is 1 over: the message uses the singular and the severity stays
        // at error.
        QTest::newRow("app name 31 characters")
            << appName << QString(31, QLatin1Char('a')) << false << S::error
            << QStringLiteral("App name is 1 character too long")
            << std::optional(BusinessImpact::blocker(QStringLiteral("App name exceeds limit")));
        // 30 of these emoji take 60 UTF-16 units, so counting units instead of graphemes would
        // fail this row as 30 too long.
        QTest::newRow("app name 30 emoji count as 30") << appName << QStringLiteral("😀").repeated(30) << true << S::none
                                                       << QStringLiteral("App name is valid") << requiredImpact;
        // 61 is one past twice the limit, and the excess of 31 raises the severity from error to
        // critical.
        QTest::newRow("app name 61 characters")
            << appName << QString(61, QLatin1Char('a')) << false << S::critical
            << QStringLiteral("App name is 31 characters too long")
            << std::optional(BusinessImpact::blocker(QStringLiteral("App name exceeds limit")));
        // The limit is inclusive: exactly 30 characters pass.
        QTest::newRow("subtitle exactly 30") << subtitle << QString(30, QLatin1Char('s')) << true << S::none
                                             << QStringLiteral("Subtitle is valid") << requiredImpact;
        // An empty optional field stays valid, yet returns info severity and an opportunity impact
        // as a prompt to fill it.
        QTest::newRow("description empty")
            << description << QString() << true << S::info << QStringLiteral("Consider adding detailed description")
            << std::optional(BusinessImpact::opportunity(
                   QStringLiteral("Detailed descriptions help users understand your app better")));
        QTest::newRow("description 4001")
            << description << QString(4001, QLatin1Char('d')) << false << S::error
            << QStringLiteral("Description is 1 character too long")
            << std::optional(BusinessImpact::blocker(QStringLiteral("Description exceeds limit")));
        // Same escalation as for the app name: 8001 - 4000 = 4001 over is critical, while 1 over
        // in the row above is only an error.
        QTest::newRow("description 8001")
            << description << QString(8001, QLatin1Char('d')) << false << S::critical
            << QStringLiteral("Description is 4001 characters too long")
            << std::optional(BusinessImpact::blocker(QStringLiteral("Description exceeds limit")));
        // Unlike a required field, a filled optional one carries no impact.
        QTest::newRow("keywords with text") << keywords << QStringLiteral("notes,todo") << true << S::none
                                            << QStringLiteral("Keywords is valid") << none;
        QTest::newRow("support address without scheme")
            << support << QStringLiteral("example.com") << false << S::warning
            << QStringLiteral("Support URL should start with https://")
            << std::optional(BusinessImpact::suboptimal(QStringLiteral("URL format")));
        // The http prefix passes as well, and an accepted address returns an empty message instead
        // of an "is valid" text.
        QTest::newRow("support address over http")
            << support << QStringLiteral("http://example.com") << true << S::none << QString() << none;
        // The scheme is matched case-sensitively.
        QTest::newRow("support address scheme in capitals")
            << support << QStringLiteral("HTTPS://example.com") << false << S::warning
            << QStringLiteral("Support URL should start with https://")
            << std::optional(BusinessImpact::suboptimal(QStringLiteral("URL format")));
        QTest::newRow("support address empty: no guidance")
            << support << QString() << true << S::none << QString() << none;
        // Only a truly empty address skips the prefix check. Three spaces are not empty here, in
        // contrast to the app name, so they fail it.
        QTest::newRow("support address of spaces is not trimmed")
            << support << QStringLiteral("   ") << false << S::warning
            << QStringLiteral("Support URL should start with https://")
            << std::optional(BusinessImpact::suboptimal(QStringLiteral("URL format")));
    }

    void presets()
    {
        QFETCH(Preset, preset);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QFETCH(ValidationSeverity, severity);
        QFETCH(QString, message);
        QFETCH(std::optional<BusinessImpact>, impact);
        // Nothing is assigned after construction, so the result read next shows that the field
        // validates its initial value.
        const Tracked<QString> field = preset(value);
        const ValidationResult result = field.validationResult();
        QCOMPARE(result.isValid(), valid);
        QCOMPARE(result.severity(), severity);
        QCOMPARE(result.message(), message);
        // Comparing the optionals covers the rows without an impact too: two empty ones are equal,
        // and an empty one never equals a filled one.
        QVERIFY(result.businessImpact() == impact);
    }

    void checksRunBeforeGuidanceAndTheFirstFindingWins()
    {
        // Both the check and the guidance could answer empty text. Length 0 is below 10, so the
        // check reports first and the guidance is not reached.
        const auto optionalShort = textRule(
            ValidationRequirement::optional, {ValidationCheck::tooShort(10)},
            ValidationGuidance::missingOptional(QStringLiteral("text"), QStringLiteral("b")), QStringLiteral("Promo"));
        const ValidationResult empty = optionalShort(QString());
        QVERIFY(!empty.isValid());
        QCOMPARE(empty.severity(), ValidationSeverity::warning);
        QCOMPARE(empty.message(), QStringLiteral("Promo should be at least 10 characters"));
        QCOMPARE(empty.businessImpact(), BusinessImpact::suboptimal(QStringLiteral("Length optimization")));

        // The lambda captures these by reference, so they must outlive the rule.
        int customRuns = 0;
        QString seen;
        // The text also breaks the limit of 5, so the expected "custom" message shows that the
        // first check ended the run. A finding of mere info severity is enough for that.
        const auto customFirst =
            textRule(ValidationRequirement::optional, {ValidationCheck::custom([&](const QString &v) {
                                                           ++customRuns;
                                                           seen = v;
                                                           return ValidationResult::info(QStringLiteral("custom"));
                                                       }),
                                                       ValidationCheck::tooLong(5)});
        QCOMPARE(customFirst(QStringLiteral(" far too long ")).message(), QStringLiteral("custom"));
        QCOMPARE(customRuns, 1);
        // A custom check receives the raw text, with the outer spaces still in place.
        QCOMPARE(seen, QStringLiteral(" far too long "));

        // The explicit empty check yields the full required result even though the rule is
        // optional, and it treats a single space as empty.
        const auto emptyCheck =
            textRule(ValidationRequirement::optional, {ValidationCheck::empty()}, std::nullopt, QStringLiteral("Name"));
        QCOMPARE(emptyCheck(QStringLiteral(" ")), ValidationResult::required(QStringLiteral("Name")));
    }

    void guidanceForms()
    {
        const ActionGuidance::Action action{QStringLiteral("Add"), QStringLiteral("d"),
                                            ActionGuidance::Action::ActionType::manual({})};
        // Opportunity guidance applies to empty text only; "x" falls through to the ordinary valid
        // message. With no field name given, that message says "Field".
        const auto withOpportunity = textRule(
            ValidationRequirement::optional, {},
            ValidationGuidance::opportunity(QStringLiteral("Add a promo"), QStringLiteral("More sales"), action));
        QCOMPARE(withOpportunity(QString()),
                 ValidationResult::opportunity(QStringLiteral("Add a promo"), QStringLiteral("More sales"), action));
        QCOMPARE(withOpportunity(QStringLiteral("x")).message(), QStringLiteral("Field is valid"));

        const ValidationResult fixed = ValidationResult::info(QStringLiteral("fixed"));
        // Custom guidance replaces the result for filled text, but the required test comes before
        // it, so an empty value still reports the missing field.
        const auto withCustom = textRule(ValidationRequirement::required, {}, ValidationGuidance::custom(fixed));
        QCOMPARE(withCustom(QStringLiteral("x")), fixed);
        QCOMPARE(withCustom(QString()).message(), QStringLiteral("Field is required"));
    }

    // A rule cannot reach its field, so offering "Auto-trim" from it would be
    // a button that does nothing.
    void tooLongFromARuleOffersNoAutoFixThatCannotRun()
    {
        // The text has 12 characters against a limit of 5, hence 7 too long.
        const TextRule rule = textRule(ValidationRequirement::required, {ValidationCheck::tooLong(5)}, std::nullopt,
                                       QStringLiteral("Subtitle"));
        const ValidationResult result = rule(QStringLiteral("far too long"));
        QCOMPARE(result.message(), QStringLiteral("Subtitle is 7 characters too long"));
        // QVERIFY leaves the slot on failure, which keeps the dereferences below from running on
        // absent guidance.
        QVERIFY(result.actionGuidance());
        QCOMPARE(result.actionGuidance()->primaryAction.title, QStringLiteral("Edit manually"));
        QCOMPARE(result.actionGuidance()->primaryAction.type.kind(),
                 ActionGuidance::Action::ActionType::Kind::manual);
        QVERIFY(result.actionGuidance()->alternativeActions.isEmpty());
    }

    void ruleLanguageConstructorDefaultsTheFieldName()
    {
        Tracked<QString> field(QString(), ValidationRequirement::required, {});
        QCOMPARE(field.validationResult().message(), QStringLiteral("Field is required"));
        // Assigning the value reruns the rule, so the stored result changes without a separate
        // validate call.
        field.setWrappedValue(QStringLiteral("x"));
        QCOMPARE(field.validationResult().message(), QStringLiteral("Field is valid"));
    }

    void selectionRule()
    {
        // The second argument, 0, is the value that means nothing is selected; 3 and 2 below count
        // as real choices.
        const auto optional =
            vantro::selectionRule<int>(ValidationRequirement::optional, 0, QStringLiteral("Category"));
        // Comparing the whole result also pins the parts that must stay unset. The field name is
        // lower-cased inside the sentence: "Category" becomes "category".
        QCOMPARE(optional(0),
                 ValidationResult(true, ValidationSeverity::info, QStringLiteral("Consider selecting category"),
                                  std::nullopt, std::nullopt,
                                  BusinessImpact::opportunity(QStringLiteral("Optional selection")), std::nullopt,
                                  std::nullopt));
        QCOMPARE(optional(3).message(), QStringLiteral("Category is valid"));
        QVERIFY(!optional(3).businessImpact());

        const auto required =
            vantro::selectionRule<int>(ValidationRequirement::required, 0, QStringLiteral("Category"));
        QCOMPARE(required(0).message(), QStringLiteral("Category is required"));
        QCOMPARE(required(0).severity(), ValidationSeverity::critical);
        // The blocker impact remains after a valid choice, whereas the optional rule above drops
        // its impact.
        QCOMPARE(required(2).businessImpact(), requiredImpact);
    }
};

// Runs on QCoreApplication, so no display is needed. The class is declared in a .cpp file, so its
// moc output has to be included after it.
QTEST_GUILESS_MAIN(TstValidationRules)
#include "tst_validation_rules.moc"
