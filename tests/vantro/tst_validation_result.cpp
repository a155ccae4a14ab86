/*
 * Checks validation results from construction to display: what the factories put into them, how
 * colour, icon, text and flags are derived, when two results are equal, and which result wins when
 * several are combined. Most expectations compare whole values, so they depend on the equality
 * rules tested in impactQueriesAndEquality(), above all that auto-fix handlers are ignored. The
 * display priorities set by the factories return in the combine tests, where they decide between
 * failures. Changing a priority or a text in a factory therefore tends to affect more than one
 * test here.
 */
#include "console.h"
#include "validation_result.h"
#include "vantro_test_types.h"

#include <QTest>

using namespace vantro;
using Timing = DisplayBehavior::DisplayTiming;
using Style = DisplayBehavior::DisplayStyle;
using ActionType = ActionGuidance::Action::ActionType;
using Animation = ValidationResult::UIPresentation::AnimationType;

// Needed to carry the enum through addColumn() and QFETCH. It has to stand at global scope and
// before the first use of the type in a table.
Q_DECLARE_METATYPE(Animation)

namespace {

// Builds the same action each time, so an expected value can be made separately and still compare
// equal to the one stored in a result.
ActionGuidance::Action sampleAction()
{
    return {QStringLiteral("Add screenshots"), QStringLiteral("Show the app"),
            ActionType::manual({QStringLiteral("Open the gallery")})};
}

// Sets a display priority and leaves the other optional parts empty, so that a combine test can
// set priority against severity with nothing else involved.
ValidationResult withPriority(bool valid, ValidationSeverity severity, const QString &message, qint64 priority)
{
    return ValidationResult(valid, severity, message, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                            DisplayBehavior{Timing::onBlur(), priority, std::nullopt});
}

} // namespace

// Qt Test runs these slots in order and feeds each table from a _data slot to the test of the same
// name.
class TstValidationResult : public QObject {
    Q_OBJECT
private slots:
    void presentationFollowsSeverityAndValidity_data()
    {
        QTest::addColumn<ValidationResult>("result");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Animation>("animation");

        using S = ValidationSeverity;
        // With the default empty message the expected text is the fallback for that severity and
        // validity. The last two rows pass a message to show when the fallback is not used.
        auto row = [](const char *tag, bool valid, S severity, const char *color, const char *icon, const char *text,
                      Animation animation, const QString &message = QString()) {
            QTest::newRow(tag) << ValidationResult(valid, severity, message) << QString::fromUtf8(color)
                               << QString::fromUtf8(icon) << QString::fromUtf8(text) << animation;
        };
        // Colour and animation depend on severity alone; validity changes the icon and the
        // fallback text. In the none and info rows the filled icon marks the valid result.
        row("valid none", true, S::none, "green", "checkmark.circle.fill", "Valid", Animation::none);
        row("invalid none", false, S::none, "green", "checkmark.circle", "Invalid state", Animation::none);
        row("valid info", true, S::info, "blue", "info.circle.fill", "Valid", Animation::none);
        row("invalid info", false, S::info, "blue", "info.circle", "Invalid info", Animation::none);
        row("valid warning", true, S::warning, "orange", "exclamationmark.circle.fill", "Valid with warnings",
            Animation::subtle);
        // Both warning icons are filled; here validity changes the shape, from circle to triangle.
        row("invalid warning", false, S::warning, "orange", "exclamationmark.triangle.fill", "Warning",
            Animation::subtle);
        // From error upwards the filled icon marks the invalid result, the reverse of the none and
        // info rows. Do not reduce this to one rule for all severities.
        row("valid error", true, S::error, "red", "xmark.circle", "Error (valid)", Animation::subtle);
        row("invalid error", false, S::error, "red", "xmark.circle.fill", "Invalid", Animation::subtle);
        row("valid critical", true, S::critical, "red", "exclamationmark.octagon", "Critical (valid)",
            Animation::pulse);
        row("invalid critical", false, S::critical, "red", "exclamationmark.octagon.fill", "Critical error",
            Animation::pulse);
        // The message is tested for being empty, not for being blank. Three spaces count as text
        // and suppress the fallback.
        row("message of spaces is shown as is", false, S::error, "red", "xmark.circle.fill", "   ", Animation::subtle,
            QStringLiteral("   "));
        row("message wins over fallback", true, S::none, "green", "checkmark.circle.fill", "Looks good",
            Animation::none, QStringLiteral("Looks good"));
    }

    void presentationFollowsSeverityAndValidity()
    {
        QFETCH(ValidationResult, result);
        QFETCH(QString, color);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        QFETCH(Animation, animation);
        const auto presentation = result.uiPresentation();
        QCOMPARE(presentation.colorName, color);
        QCOMPARE(presentation.iconName, icon);
        QCOMPARE(presentation.displayMessage, text);
        QCOMPARE(presentation.animationType, animation);
        // Holds for every row, including a valid result without severity.
        QVERIFY(presentation.shouldShowIndicator);
    }

    void sharedResults()
    {
        QCOMPARE(ValidationResult::valid(), ValidationResult(true, ValidationSeverity::none, QString()));
        QCOMPARE(ValidationResult::invalid(),
                 ValidationResult(false, ValidationSeverity::error, QStringLiteral("Invalid state")));
        // The shared warning is invalid while the shared info is valid, although neither is an
        // error. Code that looks at isValid() alone treats them differently.
        QCOMPARE(ValidationResult::warning(),
                 ValidationResult(false, ValidationSeverity::warning, QStringLiteral("Warning state")));
        QCOMPARE(ValidationResult::info(),
                 ValidationResult(true, ValidationSeverity::info, QStringLiteral("Informational state")));
        const ValidationResult required = ValidationResult::validRequired();
        QCOMPARE(required.fullMessage(), QStringLiteral("Valid required field • Required for App Store submission"));
        QCOMPARE(required.businessImpact(), BusinessImpact::blocker(QStringLiteral("Required field")));
        // A filled-in required field still reports that it blocks submission, because its impact
        // is a blocker. This flag does not mean that the field is wrong.
        QVERIFY(required.blocksSubmission());
        QVERIFY(ValidationResult::validRequired(QStringLiteral("App Name")).blocksSubmission());
        QCOMPARE(ValidationResult::validRequired(QStringLiteral("App Name")).message(),
                 QStringLiteral("App Name is valid"));
    }

    void requiredNamesTheFieldAndGuides()
    {
        const ValidationResult r = ValidationResult::required(QStringLiteral("Name"));
        QVERIFY(!r.isValid());
        QCOMPARE(r.severity(), ValidationSeverity::critical);
        QCOMPARE(r.message(), QStringLiteral("Name is required"));
        QCOMPARE(r.businessReason(), QStringLiteral("App Store requires this information to process your submission"));
        QCOMPARE(r.businessImpact(), BusinessImpact::blocker(QStringLiteral("Required field")));
        // The optional is dereferenced without a check, so a factory that stopped adding guidance
        // would make this undefined behaviour and not a plain test failure.
        const ActionGuidance &g = *r.actionGuidance();
        // The field name is lowered inside a sentence, while the message above starts with it as
        // given.
        QCOMPARE(g.primaryAction.title, QStringLiteral("Add name"));
        QCOMPARE(g.primaryAction.description, QStringLiteral("Enter your name"));
        QCOMPARE(g.primaryAction.type,
                 ActionType::manual({QStringLiteral("Click on the field"), QStringLiteral("Enter name")}));
        QVERIFY(g.alternativeActions.isEmpty());
        QVERIFY(!g.helpURL);
        QCOMPARE(g.estimatedTime, QStringLiteral("< 1 minute"));
        // The highest priority among the factories tested here, so a missing required field
        // governs a combination with their other failures.
        QCOMPARE(r.displayBehavior(), (DisplayBehavior{Timing::immediate(), 1000, Style::critical}));

        // A reason given by the caller replaces the standard one and nothing else; the impact
        // stays a blocker.
        const ValidationResult own = ValidationResult::required(QStringLiteral("Name"), QStringLiteral("Because"));
        QCOMPARE(own.businessReason(), QStringLiteral("Because"));
        QCOMPARE(own.businessImpact(), BusinessImpact::blocker(QStringLiteral("Required field")));
    }

    void tooLongBecomesCriticalAboveTwiceTheLimit_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<ValidationSeverity>("severity");
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("immediate");
        // The limit is 30 in every row, so 31 is the smallest failing length and the row that
        // needs the singular "character".
        QTest::newRow("one over") << 31 << ValidationSeverity::error << 700 << false;
        QTest::newRow("five over") << 35 << ValidationSeverity::error << 700 << false;
        // Twice the limit is 60 and still an error. The step to critical needs more than that, so
        // 61 is the first critical length, and the priority rises from 700 to 900 with it.
        QTest::newRow("exactly twice the limit") << 60 << ValidationSeverity::error << 700 << false;
        QTest::newRow("above twice the limit") << 61 << ValidationSeverity::critical << 900 << true;
    }

    void tooLongBecomesCriticalAboveTwiceTheLimit()
    {
        QFETCH(int, current);
        QFETCH(ValidationSeverity, severity);
        QFETCH(int, priority);
        QFETCH(bool, immediate);
        int fixes = 0;
        // The handler refers to fixes by reference, so it may be run only while this function is
        // active. Building the result must not run it, or the count checked after runAutoFix()
        // would be 2.
        const ValidationResult r = ValidationResult::tooLong(QStringLiteral("Subtitle"), 30, current, [&] { ++fixes; });
        // The amount over the limit, as text: 31 gives "1" and 61 gives "31".
        const QString excess = QString::number(current - 30);
        QVERIFY(!r.isValid());
        QCOMPARE(r.severity(), severity);
        QCOMPARE(r.displayPriority(), priority);
        // Severity, priority, timing and style change together at the same length, so one flag in
        // the table covers timing and style.
        QCOMPARE(r.displayBehavior()->timing, immediate ? Timing::immediate() : Timing::onInteraction());
        QCOMPARE(r.displayBehavior()->style, immediate ? Style::critical : Style::error);
        QCOMPARE(r.message(), excess == u"1" ? QStringLiteral("Subtitle is 1 character too long")
                                             : QStringLiteral("Subtitle is %1 characters too long").arg(excess));
        QCOMPARE(r.businessReason(),
                 QStringLiteral("App Store automatically rejects apps with subtitle over 30 characters"));
        QCOMPARE(r.businessImpact(), BusinessImpact::blocker(QStringLiteral("Subtitle exceeds limit")));
        const ActionGuidance &g = *r.actionGuidance();
        QCOMPARE(g.primaryAction.title, QStringLiteral("Auto-trim to 30"));
        QCOMPARE(g.primaryAction.description, QStringLiteral("Automatically shorten to meet App Store requirements"));
        // Called directly, as a guidance button would do. The handler is the caller's own; the
        // result just carries it.
        g.primaryAction.type.runAutoFix();
        QCOMPARE(fixes, 1);
        QCOMPARE(g.alternativeActions.size(), 1);
        QCOMPARE(g.alternativeActions[0].title, QStringLiteral("Edit manually"));
        const QString characters = excess == u"1" ? QStringLiteral("character") : QStringLiteral("characters");
        QCOMPARE(g.alternativeActions[0].description, QStringLiteral("Remove %1 %2 yourself").arg(excess, characters));
        // The same count and noun appear in the message, the description and the first step, so
        // the singular has to be right in all three.
        QCOMPARE(g.alternativeActions[0].type, ActionType::manual({QStringLiteral("Remove %1 %2").arg(excess, characters),
                                                                   QStringLiteral("Keep the most important words"),
                                                                   QStringLiteral("Make every word count")}));
        QCOMPARE(g.helpURL, ValidationResult::tooLongHelpUrl());
        QCOMPARE(g.estimatedTime, QStringLiteral("1-2 minutes"));
    }

    void otherFactoriesCarryTheirContext()
    {
        const QStringList steps{QStringLiteral("Open settings"), QStringLiteral("Type it")};
        // An absent optional field is valid but carries a warning: it advises and does not fail
        // the form.
        const ValidationResult missing = ValidationResult::missingOptional(QStringLiteral("Promotional Text"),
                                                                           QStringLiteral("More installs"), steps);
        QVERIFY(missing.isValid());
        QCOMPARE(missing.severity(), ValidationSeverity::warning);
        QCOMPARE(missing.message(), QStringLiteral("No promotional text added"));
        QCOMPARE(missing.businessReason(), QStringLiteral("More installs"));
        QCOMPARE(missing.businessImpact(), BusinessImpact::suboptimal(QStringLiteral("discoverability")));
        QCOMPARE(missing.actionGuidance()->primaryAction.title, QStringLiteral("Add promotional text"));
        QCOMPARE(missing.actionGuidance()->primaryAction.description, QStringLiteral("Improve your app's success"));
        QCOMPARE(missing.actionGuidance()->primaryAction.type, ActionType::manual(steps));
        QCOMPARE(missing.actionGuidance()->estimatedTime, QStringLiteral("2-5 minutes"));
        // Low priority and a three second delay keep this advice behind real failures, which use
        // 700 and more.
        QCOMPARE(missing.displayBehavior(), (DisplayBehavior{Timing::delayed(3.0), 300, Style::suggestion}));
        QCOMPARE(missing.displayPriority(), 300);

        // The action is the caller's and is passed on unchanged, with just the time estimate added
        // around it.
        const ValidationResult chance = ValidationResult::opportunity(
            QStringLiteral("Add a video"), QStringLiteral("Higher conversion"), sampleAction());
        QVERIFY(chance.isValid());
        QCOMPARE(chance.severity(), ValidationSeverity::info);
        QCOMPARE(chance.message(), QStringLiteral("Add a video"));
        QCOMPARE(chance.businessImpact(), BusinessImpact::opportunity(QStringLiteral("Higher conversion")));
        QCOMPARE(chance.actionGuidance(),
                 (ActionGuidance{sampleAction(), {}, std::nullopt, QStringLiteral("5-15 minutes")}));
        // The lowest priority of these factories, shown when the field gets the focus.
        QCOMPARE(chance.displayBehavior(), (DisplayBehavior{Timing::onFocus(), 100, Style::info}));

        const ValidationResult format =
            ValidationResult::invalidFormat(QStringLiteral("Support URL"), QStringLiteral("https://example.com"));
        QVERIFY(!format.isValid());
        QCOMPARE(format.severity(), ValidationSeverity::error);
        // "Support URL" becomes "support URL": the abbreviation keeps its capitals, so lowering
        // the entire name would break this text. "Promotional Text" above has both words lowered.
        QCOMPARE(format.message(), QStringLiteral("Invalid support URL format"));
        QCOMPARE(format.businessReason(),
                 QStringLiteral("App Store needs valid support URL to contact you about your app"));
        QCOMPARE(format.businessImpact(), BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::high));
        QCOMPARE(format.actionGuidance()->primaryAction.title, QStringLiteral("Fix format"));
        QCOMPARE(format.actionGuidance()->primaryAction.description, QStringLiteral("Enter valid support URL"));
        QCOMPARE(
            format.actionGuidance()->primaryAction.type,
            ActionType::manual({QStringLiteral("Use format: https://example.com"),
                                QStringLiteral("Double-check spelling"), QStringLiteral("Make sure it's accessible")}));
        // 950 places a bad format below a missing required field at 1000 and above a text that is
        // too long, at 900 or 700.
        QCOMPARE(format.displayBehavior(), (DisplayBehavior{Timing::immediate(), 950, Style::error}));

        // Two names for the same failure when given the same three arguments.
        QCOMPARE(ValidationResult::failure(ValidationSeverity::warning, QStringLiteral("m"), QStringLiteral("f")),
                 ValidationResult::invalid(ValidationSeverity::warning, QStringLiteral("m"), QStringLiteral("f")));
        QCOMPARE(ValidationResult::info(QStringLiteral("m")),
                 ValidationResult(true, ValidationSeverity::info, QStringLiteral("m")));
    }

    void derivedFlags_data()
    {
        // The four flags are independent of isValid(), and the rows are chosen so that they
        // disagree with it and with one another.
        QTest::addColumn<ValidationResult>("result");
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<bool>("immediately");
        QTest::addColumn<bool>("attention");
        QTest::addColumn<bool>("opportunity");

        const auto action = sampleAction();
        QTest::newRow("valid") << ValidationResult::valid() << false << false << false << false;
        // Valid info without any impact counts as an opportunity, so the flag does not require the
        // opportunity() factory.
        QTest::newRow("shared info") << ValidationResult::info() << false << false << false << true;
        QTest::newRow("info factory") << ValidationResult::info(QStringLiteral("x")) << false << false << false << true;
        // The warning has a delayed display and a suboptimal impact: none of the four flags is
        // set.
        QTest::newRow("missing optional")
            << ValidationResult::missingOptional(QStringLiteral("a"), QStringLiteral("b"), {}) << false << false
            << false << false;
        QTest::newRow("opportunity") << ValidationResult::opportunity(QStringLiteral("a"), QStringLiteral("b"), action)
                                     << false << false << false << true;
        // Blocks through its high rejection risk although the severity is just error. Compare the
        // medium risk row below, which has the same severity and does not block.
        QTest::newRow("invalid format") << ValidationResult::invalidFormat(QStringLiteral("a"), QStringLiteral("b"))
                                        << true << true << true << false;
        // A valid critical does not block submission, yet it is shown at once and asks for
        // attention. Without display behaviour the severity decides the timing.
        QTest::newRow("valid critical, no display behaviour")
            << ValidationResult(true, ValidationSeverity::critical, QStringLiteral("x")) << false << true << true
            << false;
        QTest::newRow("invalid critical") << ValidationResult(false, ValidationSeverity::critical, QStringLiteral("x"))
                                          << true << true << true << false;
        // Invalid, but with a medium risk and no display behaviour no flag is set. An error alone
        // is not enough to be shown at once.
        QTest::newRow("medium rejection risk")
            << ValidationResult(false, ValidationSeverity::error, QString(), std::nullopt, std::nullopt,
                                BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::medium), std::nullopt,
                                std::nullopt)
            << false << false << false << false;
    }

    void derivedFlags()
    {
        QFETCH(ValidationResult, result);
        QFETCH(bool, blocks);
        QFETCH(bool, immediately);
        QFETCH(bool, attention);
        QFETCH(bool, opportunity);
        QCOMPARE(result.blocksSubmission(), blocks);
        QCOMPARE(result.showsImmediately(), immediately);
        QCOMPARE(result.requiresImmediateAttention(), attention);
        QCOMPARE(result.isOpportunity(), opportunity);
    }

    void impactQueriesAndEquality()
    {
        using RS = BusinessImpact::RejectionSeverity;
        // Medium is a rejection risk but not a high one; just the high level passes both queries.
        QVERIFY(BusinessImpact::rejectionRisk(RS::medium).isRejectionRisk());
        QVERIFY(!BusinessImpact::rejectionRisk(RS::medium).isHighRejectionRisk());
        QVERIFY(BusinessImpact::rejectionRisk(RS::high).isHighRejectionRisk());
        QVERIFY(BusinessImpact::suboptimal(QString()).isSuboptimal());
        // Equality looks at the text as well as the kind; the next line holds the text fixed and
        // varies the kind.
        QVERIFY(BusinessImpact::blocker(QStringLiteral("a")) != BusinessImpact::blocker(QStringLiteral("b")));
        QVERIFY(BusinessImpact::blocker(QStringLiteral("a")) != BusinessImpact::suboptimal(QStringLiteral("a")));

        // Function objects cannot be compared, so two auto-fixes are equal whatever they do. The
        // second handler would abort the test if comparing ever ran it.
        QCOMPARE(ActionType::autoFix([] {}), ActionType::autoFix([] { qFatal("never called"); }));
        // Steps are an ordered instruction: the same steps in another order make a different
        // action.
        QVERIFY(ActionType::quickFix({QStringLiteral("a"), QStringLiteral("b")}) !=
                ActionType::quickFix({QStringLiteral("b"), QStringLiteral("a")}));
        QVERIFY(ActionType::quickFix({QStringLiteral("a")}) != ActionType::manual({QStringLiteral("a")}));
        QCOMPARE(ActionType::external(QUrl(QStringLiteral("https://a.example"))),
                 ActionType::external(QUrl(QStringLiteral("https://a.example"))));

        QCOMPARE(Timing::delayed(3.0), Timing::delayed(3.0));
        // The delay takes part in the comparison, and below a delayed timing differs from one of
        // another kind.
        QVERIFY(Timing::delayed(3.0) != Timing::delayed(3.5));
        QVERIFY(Timing::delayed(3.0) != Timing::immediate());
        // A style left unset is not the same as an explicit one, even when timing and priority
        // agree.
        QVERIFY((DisplayBehavior{Timing::onBlur(), 5, std::nullopt}) !=
                (DisplayBehavior{Timing::onBlur(), 5, Style::info}));

        // Results that differ only in their auto-fix handler are equal.
        QCOMPARE(ValidationResult::tooLong(QStringLiteral("Name"), 3, 5, [] {}),
                 ValidationResult::tooLong(QStringLiteral("Name"), 3, 5, [] { qFatal("never called"); }));
        // Absent and empty are different values for an optional text, although both would show
        // nothing.
        QVERIFY(ValidationResult(true, ValidationSeverity::none, QString(), std::nullopt) !=
                ValidationResult(true, ValidationSeverity::none, QString(), QString()));
    }

    void combinePicksTheGoverningResult_data()
    {
        QTest::addColumn<QList<ValidationResult>>("results");
        // An index lets a row name the winner by its place in the list, so a position rule can be
        // tested as well as a content rule.
        QTest::addColumn<int>("expected"); // index into results, -1 for the shared valid result
        QTest::addColumn<bool>("diagnostic");

        const auto required = ValidationResult::required(QStringLiteral("Name"));
        const auto format = ValidationResult::invalidFormat(QStringLiteral("Email"), QStringLiteral("a@b"));
        const auto error = ValidationResult(false, ValidationSeverity::error, QStringLiteral("e1"));
        const auto error2 = ValidationResult(false, ValidationSeverity::error, QStringLiteral("e2"));
        const auto critical = ValidationResult(false, ValidationSeverity::critical, QStringLiteral("c"));
        // Critical in severity but with a priority of just 50, to find out which of the two
        // combine() asks first.
        const auto lowPriority = withPriority(false, ValidationSeverity::critical, QStringLiteral("p50"), 50);
        // The weakest failure used here, with no display behaviour, so its priority has to come
        // from a default.
        const auto infoFailure = ValidationResult(false, ValidationSeverity::info, QStringLiteral("i"));
        const auto missing = ValidationResult::missingOptional(QStringLiteral("Keywords"), QStringLiteral("b"), {});
        const auto chance = ValidationResult::opportunity(QStringLiteral("t"), QStringLiteral("b"), sampleAction());
        // The suboptimal impact is what keeps this valid info from being an opportunity.
        const auto validInfo =
            ValidationResult(true, ValidationSeverity::info, QStringLiteral("vi"), std::nullopt, std::nullopt,
                             BusinessImpact::suboptimal(QStringLiteral("x")), std::nullopt, std::nullopt);
        const auto validCritical = ValidationResult(true, ValidationSeverity::critical, QStringLiteral("vc"));
        const auto valid = ValidationResult::valid();

        QTest::newRow("empty list") << QList<ValidationResult>{} << -1 << false;
        // 1000 against 950. This row and the next swap the order, so the winner cannot depend on
        // the position.
        QTest::newRow("required beats format") << QList{format, required} << 1 << false;
        QTest::newRow("required beats format, other order") << QList{required, format} << 0 << false;
        QTest::newRow("critical beats error") << QList{error, critical} << 1 << false;
        // Both errors rank the same, so the earlier one wins. The messages differ to make a swap
        // visible.
        QTest::newRow("tie keeps the first") << QList{error, error2} << 0 << false;
        // The info failure wins over a critical one, so an explicit priority of 50 lies below the
        // default that applies without display behaviour. The winner comes second, which excludes
        // a tie.
        QTest::newRow("display priority beats severity") << QList{lowPriority, infoFailure} << 1 << false;
        // The opportunity has priority 100 and the warning 300, yet the opportunity wins. Among
        // valid results the kind decides, not the display priority used for failures.
        QTest::newRow("opportunity before warning") << QList{valid, missing, chance} << 2 << false;
        QTest::newRow("warning before valid") << QList{valid, missing} << 1 << false;
        QTest::newRow("info without opportunity before valid") << QList{valid, validInfo} << 1 << false;
        // The two entries are equal, so the index alone cannot tell them apart. What marks this
        // path is the console line.
        QTest::newRow("two valid: the first, with a diagnostic") << QList{valid, valid} << 0 << true;
        // A valid critical is neither a failure nor one of the valid kinds looked for, so the
        // shared valid result is returned and the critical message is dropped.
        QTest::newRow("only valid criticals give valid") << QList{validCritical} << -1 << false;
    }

    void combinePicksTheGoverningResult()
    {
        QFETCH(QList<ValidationResult>, results);
        QFETCH(int, expected);
        QFETCH(bool, diagnostic);
        // Has to exist before combine() runs, or the diagnostic would go past it.
        tessaro::ConsoleCapture console;
        const ValidationResult combined = ValidationResult::combine(results);
        QCOMPARE(combined, expected < 0 ? ValidationResult::valid() : results[expected]);
        // Guards the index: -1 stands for the shared result and must not be used to read the list.
        if (expected >= 0)
            QCOMPARE(combined.message(), results[expected].message());
        // The text ends after the colon because the message of valid() is empty. The other rows
        // expect no output at all, so an additional diagnostic would fail them.
        QCOMPARE(console.lines(),
                 diagnostic ? QStringList{QStringLiteral("Returning validRequired result: ")} : QStringList{});
    }
};

QTEST_GUILESS_MAIN(TstValidationResult)
#include "tst_validation_result.moc"
