/*
 * Checks how validation results turn into a readiness verdict on three routes: the static report
 * builders, the live provider's classify, and ReadinessAssessment. Table-driven tests take their
 * rows from the slot of the same name ending in _data, which Qt Test runs first. The live tests
 * register a fixture entity with a SubmissionManager, change the entity and read the provider's
 * report again, so a field's value travels through the manager to the report. Asynchronous calls
 * are brought to their end with waitFor, which lets a refusal surface as an exception. The class
 * has no data members, so the slots share no state and need no order among themselves.
 */
#include "app_information_submission_provider.h"
#include "circular_progress_view.h"
#include "mock_submission_readiness_provider.h"
#include "readiness_assessment.h"
#include "readiness_fixture.h"
#include "submission_readiness_error.h"
#include "submission_readiness_report.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tessaro;
using vantro::BusinessImpact;
using vantro::ValidationResult;
using VSeverity = vantro::ValidationSeverity;
using Pair = vantro::UnifiedChangeTracker::FieldValidationResult;

// Test tables hold their cells as meta types, so addColumn and QFETCH need this enum to be known
// to the meta type system.
Q_DECLARE_METATYPE(tessaro::SubmissionStatus)

namespace {

// Builds n issues that differ in field and message but share type and severity. The caller decides
// which list they go into, so a must-fix made here is still typed as a suggestion: the report
// texts depend on the lists, not on the issues' own type. Zero gives an empty list.
QList<SubmissionIssue> issues(int n)
{
    QList<SubmissionIssue> list;
    for (int i = 0; i < n; ++i)
        list.append(SubmissionIssue::make(QStringLiteral("field%1").arg(i), RequirementType::suggestion,
                                          ValidationSeverity::info, QStringLiteral("message %1").arg(i)));
    return list;
}

// Fills a report by hand, bypassing the builders. The validated count and the total are
// independent, so a row can ask for 7 validated fields out of 0.
SubmissionReadinessReport report(int must, int should, int could, int validated, int total)
{
    SubmissionReadinessReport r;
    r.mustFix = issues(must);
    r.shouldFix = issues(should);
    r.couldImprove = issues(could);
    for (int i = 0; i < validated; ++i)
        r.validatedFields.append(QStringLiteral("f%1").arg(i));
    r.totalFieldCount = total;
    // Readiness is a plain field here and has to be set to agree with mustFix; should-fix and
    // could-improve issues leave it true.
    r.isReadyForSubmission = must == 0;
    return r;
}

// The fixed texts "fix it" and "why" are what liveClassification later looks for in the issue's
// suggested action and detailed description, so changing them here breaks that test.
ValidationResult result(bool valid, VSeverity severity, std::optional<BusinessImpact> impact = std::nullopt,
                        const QString &message = QStringLiteral("m"))
{
    return ValidationResult(valid, severity, message, QStringLiteral("fix it"), QStringLiteral("why"), impact,
                            std::nullopt, std::nullopt);
}

// A name that, while `held`, holds back a submission whatever it says, as
// the name of a language App Store Connect holds no app information for.
class HeldNameEntity final : public fixtures::EssentialsEntity, public SubmissionPrecondition {
public:
    // Reports the name as unmet without touching the field's own validation, which separates what
    // a submission demands from what the field's rule accepts.
    QList<UnmetRequirement> unmetSubmissionRequirements() const override
    {
        if (!held)
            return {};
        // The requirement points at the entity's own field, which is how it can be listed under
        // "appName" rather than under the label "App name". The pointer is good for as long as the
        // entity lives.
        return {{&appName, ValidationResult::required(QStringLiteral("App name"))}};
    }
    // Starts false so that a newly registered entity is ready, and a test can see the verdict turn
    // when it sets the flag.
    bool held = false;
};

// The outcome expected for one result. The first three name a list of the report; passed means no
// issue and a validated field name, while dropped means no issue and no validated name either.
enum class Placed { mustFix, shouldFix, couldImprove, dropped, passed };

} // namespace

// The macro specialises a template, so it has to stand at file scope, after the unnamed namespace
// that holds the enum is closed.
Q_DECLARE_METATYPE(Placed)
Q_DECLARE_METATYPE(tessaro::ReadinessStatus)

class TstReadinessModel : public QObject {
    Q_OBJECT
private slots:
    // The rows pin the order of precedence: a must-fix decides the texts whatever else is there,
    // then a should-fix, then a could-improve.
    void reportTexts_data()
    {
        QTest::addColumn<SubmissionReadinessReport>("report");
        QTest::addColumn<SubmissionStatus>("status");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("progress");
        // With a total of zero the progress is 0.0 instead of a division by zero, and an empty
        // report still counts as ready to submit.
        QTest::newRow("empty") << report(0, 0, 0, 0, 0) << SubmissionStatus::readyToSubmit
                               << "Ready to Submit! 0/0 ready"
                               << "Submit for Review" << 0.0;
        // The 2 should-fix and 3 could-improve issues do not show in the status or the summary, as
        // the one must-fix outranks them. Progress is independent of issues: 1 validated of 4
        // gives 0.25.
        QTest::newRow("one must-fix") << report(1, 2, 3, 1, 4) << SubmissionStatus::requiresAttention
                                      << "BLOCKED: 1 critical issue needs immediate attention"
                                      << "Fix Issues" << 0.25;
        QTest::newRow("two must-fix") << report(2, 0, 0, 0, 4) << SubmissionStatus::requiresAttention
                                      << "BLOCKED: 2 critical issues need immediate attention"
                                      << "Fix Issues" << 0.0;
        QTest::newRow("one should-fix") << report(0, 1, 0, 2, 4) << SubmissionStatus::readyWithCaution
                                        << "CAUTION: 1 issue likely to cause rejection"
                                        << "Fix Before Submitting" << 0.5;
        // Counts come from the fields, not the issues: 5 of 7 validated reads "5/7" and gives a
        // progress of 5.0 / 7.0, while the 3 suggestions are counted apart.
        QTest::newRow("three could-improve")
            << report(0, 0, 3, 5, 7) << SubmissionStatus::readyWithSuggestions
            << QStringLiteral("Ready to Submit! 5/7 \u2022 3 optimizations") << "Improve & Submit" << 5.0 / 7.0;
        QTest::newRow("one could-improve")
            << report(0, 0, 1, 2, 2) << SubmissionStatus::readyWithSuggestions
            << QStringLiteral("Ready to Submit! 2/2 \u2022 1 optimization") << "Improve & Submit" << 1.0;
        // The summary prints the raw counts, 7/0, yet the progress stays 0.0 because the total is
        // what guards the division.
        QTest::newRow("validated without total")
            << report(0, 0, 0, 7, 0) << SubmissionStatus::readyToSubmit << "Ready to Submit! 7/0 ready"
            << "Submit for Review" << 0.0;
    }
    void reportTexts()
    {
        QFETCH(SubmissionReadinessReport, report);
        QFETCH(SubmissionStatus, status);
        QFETCH(QString, summary);
        QFETCH(QString, button);
        QFETCH(double, progress);
        QCOMPARE(report.status(), status);
        QCOMPARE(report.summaryText(), summary);
        QCOMPARE(report.actionButtonTitle(), button);
        QCOMPARE(report.completionProgress(), progress);
        // The three counts must add up to the joined list, so no issue may be lost or merged when
        // the lists are put together; the first must-fix row gives 1 + 2 + 3 = 6.
        QCOMPARE(report.allIssues().size(),
                 report.mustFixCount() + report.shouldFixCount() + report.couldImproveCount());
    }

    // Two calls of make with the same arguments give unequal issues, since each call yields its
    // own id, while a copy carries the id along. Code that looks for an issue therefore needs the
    // original or a copy, not one made again.
    void issuesAreEqualByIdOnly()
    {
        const auto a = SubmissionIssue::make(QStringLiteral("f"), RequirementType::suggestion, ValidationSeverity::info,
                                             QStringLiteral("m"));
        const auto b = SubmissionIssue::make(QStringLiteral("f"), RequirementType::suggestion, ValidationSeverity::info,
                                             QStringLiteral("m"));
        QVERIFY(!(a == b));
        const SubmissionIssue copy = a;
        QVERIFY(copy == a);
    }

    void fieldNameFromMessage()
    {
        // A field's name in the middle of a message is not picked up here, whereas the two
        // messages below begin with one and give it back.
        QCOMPARE(SubmissionReadinessReport::fieldName(QStringLiteral("The Subtitle is long")), std::nullopt);
        QCOMPARE(SubmissionReadinessReport::fieldName(QStringLiteral("App name and subtitle")),
                 std::optional(QStringLiteral("App name")));
        // The name comes back in its display spelling, "Keywords", although the message has it in
        // lower case.
        QCOMPARE(SubmissionReadinessReport::fieldName(QStringLiteral("keywords too long")),
                 std::optional(QStringLiteral("Keywords")));
    }

    // A filled required field is a pass in every builder, never a blocker.
    void buildersNeverBlockOnAValidRequiredField()
    {
        const ValidationResult filled = ValidationResult::validRequired(QStringLiteral("App name"));
        const auto bare = SubmissionReadinessReport::fromValidationResults({filled});
        QVERIFY(bare.mustFix.isEmpty());
        QCOMPARE(bare.totalFieldCount, 1);
        QCOMPARE(bare.validatedFields, QStringList{QStringLiteral("validField")});
        // The second argument supplies the field names, so the same pass is now recorded as "App
        // name".
        const auto named = SubmissionReadinessReport::fromValidationResults({filled}, {QStringLiteral("App name")});
        QVERIFY(named.mustFix.isEmpty());
        QVERIFY(named.isReadyForSubmission);
        QCOMPARE(named.validatedFields, QStringList{QStringLiteral("App name")});
        QVERIFY(!readinessRequiresImmediateAttention(filled));

        const ValidationResult empty = ValidationResult::required(QStringLiteral("App name"));
        const auto blocked = SubmissionReadinessReport::fromValidationResults({empty}, {QStringLiteral("App name")});
        QCOMPARE(blocked.mustFix.size(), 1);
        QCOMPARE(blocked.mustFix.first().field, QStringLiteral("App name"));
        QVERIFY(blocked.validatedFields.isEmpty());

        // Still empty but allowed to be saved: valid for the save, a blocker for review.
        const ValidationResult pending(true, vantro::ValidationSeverity::critical, QStringLiteral("Builds is required"),
                                       std::nullopt, QStringLiteral("needs a build"),
                                       BusinessImpact::blocker(QStringLiteral("needs a build")), std::nullopt,
                                       std::nullopt);
        const auto waiting = SubmissionReadinessReport::fromValidationResults({pending});
        QCOMPARE(waiting.mustFix.size(), 1);
        QVERIFY(waiting.validatedFields.isEmpty());
        QVERIFY(!waiting.isReadyForSubmission);
        // The same result with a name given has to reach the same verdict as without one, and so
        // does the separate assessment on the next statement.
        QVERIFY(!SubmissionReadinessReport::fromValidationResults({pending}, {QStringLiteral("Builds")})
                     .isReadyForSubmission);
        QCOMPARE(ReadinessAssessment({pending}).status, ReadinessStatus::blocked);
    }

    // Each row describes one result by validity, severity and impact, and says where classify must
    // put it. Severity and impact travel as int, which leaves room for -1 as no impact and 4 for
    // an impact that needs an argument of its own.
    void liveClassification_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("severity");
        QTest::addColumn<int>("impact"); // -1 none, else BusinessImpact::Kind; 4 = medium rejection risk
        QTest::addColumn<Placed>("placed");
        // The expected RequirementType as int; -1 marks rows that yield no issue, where the test
        // returns before comparing it.
        QTest::addColumn<int>("type");
        // A blocker impact by itself blocks nothing: with a valid result and severity none the
        // field passes.
        QTest::newRow("valid required field")
            << true << int(VSeverity::none) << int(BusinessImpact::Kind::blocker) << Placed::passed << -1;
        // A version waiting for its first build: saving is allowed, review is not.
        QTest::newRow("empty required field that may be saved")
            << true << int(VSeverity::critical) << int(BusinessImpact::Kind::blocker) << Placed::mustFix
            << int(RequirementType::requiredFieldMissing);
        // The impact outranks the severity here: this warning is must-fix because of its blocker
        // impact, while an invalid warning without impact, further down, is should-fix.
        QTest::newRow("missing required, warning")
            << false << int(VSeverity::warning) << int(BusinessImpact::Kind::blocker) << Placed::mustFix
            << int(RequirementType::requiredFieldMissing);
        QTest::newRow("invalid error, no impact")
            << false << int(VSeverity::error) << -1 << Placed::mustFix << int(RequirementType::businessRuleViolation);
        QTest::newRow("invalid critical") << false << int(VSeverity::critical) << -1 << Placed::mustFix
                                          << int(RequirementType::businessRuleViolation);
        // A medium rejection risk lifts even an info to should-fix; a valid info without impact
        // ends up under could-improve.
        QTest::newRow("rejection risk, info")
            << false << int(VSeverity::info) << 4 << Placed::shouldFix << int(RequirementType::businessRuleViolation);
        QTest::newRow("invalid warning, no impact") << false << int(VSeverity::warning) << -1 << Placed::shouldFix
                                                    << int(RequirementType::businessRuleViolation);
        QTest::newRow("opportunity, info") << true << int(VSeverity::info) << int(BusinessImpact::Kind::opportunity)
                                           << Placed::couldImprove << int(RequirementType::suggestion);
        // For an opportunity the severity picks the list: info goes to could-improve, warning to
        // should-fix. The type stays a suggestion in both cases.
        QTest::newRow("opportunity, warning")
            << true << int(VSeverity::warning) << int(BusinessImpact::Kind::opportunity) << Placed::shouldFix
            << int(RequirementType::suggestion);
        QTest::newRow("valid info, no impact") << true << int(VSeverity::info) << -1 << Placed::couldImprove
                                               << int(RequirementType::businessRuleViolation);
        // An invalid result of severity none falls between the two outcomes: it raises no issue,
        // yet its field is not named as valid.
        QTest::newRow("invalid, no impact, none") << false << int(VSeverity::none) << -1 << Placed::dropped << -1;
    }
    void liveClassification()
    {
        QFETCH(bool, valid);
        QFETCH(int, severity);
        QFETCH(int, impact);
        QFETCH(Placed, placed);
        QFETCH(int, type);
        std::optional<BusinessImpact> businessImpact;
        // The case numbers have to match the values of BusinessImpact::Kind that the rows cast to
        // int; if that enum is reordered, rows would build another impact than they name. The -1
        // falls to default and leaves the optional empty.
        switch (impact) {
        case 0: businessImpact = BusinessImpact::blocker(QStringLiteral("required")); break;
        case 2: businessImpact = BusinessImpact::suboptimal(QStringLiteral("area")); break;
        case 3: businessImpact = BusinessImpact::opportunity(QStringLiteral("more")); break;
        case 4: businessImpact = BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::medium); break;
        default: break;
        }
        const QList<Pair> pairs{{QStringLiteral("appName"), result(valid, VSeverity(severity), businessImpact)},
                                {QStringLiteral("appName"), ValidationResult::validRequired()}};
        const SubmissionReadinessReport r = AppInformationSubmissionProvider::classify(pairs);
        const QStringList passed = AppInformationSubmissionProvider::validFieldNames(pairs);
        // The second pair always passes; names are kept as the tracker gives them, duplicates too.
        QCOMPARE(passed.size(), placed == Placed::passed ? 2 : 1);
        // Stays null for passed and dropped, where there is no issue to inspect.
        const QList<SubmissionIssue> *list = nullptr;
        if (placed == Placed::mustFix)
            list = &r.mustFix;
        else if (placed == Placed::shouldFix)
            list = &r.shouldFix;
        else if (placed == Placed::couldImprove)
            list = &r.couldImprove;
        // The second, passing pair must add no issue of its own, so the total is exactly 1 for a
        // listed row and 0 otherwise.
        QCOMPARE(r.allIssues().size(), list ? 1 : 0);
        QCOMPARE(r.isReadyForSubmission, placed != Placed::mustFix);
        // Leaves before the null list would be dereferenced.
        if (!list)
            return;
        const SubmissionIssue &issue = list->first();
        QCOMPARE(int(issue.type), type);
        // Placement does not alter the severity: a missing required field given as a warning sits
        // under must-fix and is still a warning.
        QCOMPARE(issue.severity, toReadinessSeverity(VSeverity(severity)));
        QCOMPARE(issue.field, QStringLiteral("appName"));
        QCOMPARE(issue.suggestedAction, std::optional(QStringLiteral("fix it")));
        QCOMPARE(issue.detailedDescription, std::optional(QStringLiteral("why")));
    }

    void liveProviderFollowsTheTracker()
    {
        auto manager = std::make_shared<SubmissionManager>();
        AppInformationSubmissionProvider provider(manager);
        // With no entity registered the report exists and reads as ready, over 0 fields.
        QCOMPARE(provider.readinessReport()->status(), SubmissionStatus::readyToSubmit);
        QCOMPARE(provider.readinessReport()->totalFieldCount, 0);
        auto entity = std::make_shared<fixtures::EssentialsEntity>();
        manager->registerEntity(entity);
        // The spy is attached after the registration, so what it records comes from the edit
        // alone.
        QSignalSpy changed(&provider, &SubmissionReadinessProvider::changed);
        entity->appName.setWrappedValue(QString());
        // No event loop has run since the edit, so the provider must emit the signal from within
        // setWrappedValue's call.
        QVERIFY(!changed.isEmpty());
        // Taken by value, so the later edit of the name cannot change what is being checked.
        const auto blocked = *provider.readinessReport();
        QCOMPARE(blocked.mustFix.size(), 1);
        QCOMPARE(blocked.mustFix.first().field, QStringLiteral("appName"));
        entity->appName.setWrappedValue(QStringLiteral("Calm"));
        QVERIFY(provider.readinessReport()->mustFix.isEmpty());
        QVERIFY(provider.readinessReport()->validatedFields.contains(QStringLiteral("appName")));
    }

    // What a submission is refused on while the field itself passes is
    // listed as that field's must-fix, once, by the same words the refusal
    // uses; a field failing its own rule is not listed a second time.
    void aRequirementOnlyTheSubmissionChecksIsListedByItsField()
    {
        auto manager = std::make_shared<SubmissionManager>(
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{100, false}),
            std::make_shared<fixtures::RecordingReleaseService>());
        auto entity = std::make_shared<HeldNameEntity>();
        manager->registerEntity(entity);
        // The provider is created after the registration here, the other way round from
        // liveProviderFollowsTheTracker, so it has to find entities that are already there.
        AppInformationSubmissionProvider provider(manager);
        QVERIFY(provider.readinessReport()->isReadyForSubmission);

        // A plain flag that announces nothing to the tracker, so the provider has to ask the
        // entity again when the report is read; a report kept from before would still say ready.
        entity->held = true;
        const SubmissionReadinessReport held = *provider.readinessReport();
        QVERIFY(!held.isReadyForSubmission);
        QCOMPARE(held.mustFix.size(), 1);
        QCOMPARE(held.mustFix.first().field, QStringLiteral("appName"));
        QCOMPARE(held.mustFix.first().type, RequirementType::requiredFieldMissing);
        QCOMPARE(held.mustFix.first().message, QStringLiteral("App name is required"));
        // The name is filled and passes its own rule, but an unmet requirement takes it off the
        // validated list, so it never shows as both passed and blocking.
        QVERIFY(!held.validatedFields.contains(QStringLiteral("appName")));
        // The held name keeps its single place among the two fields; the requirement does not add
        // a third.
        QCOMPARE(held.totalFieldCount, 2);
        try {
            // A refusal comes out of waitFor as an exception, so QFAIL is reached only when the
            // submission went through. The text joins the entity's name with the same words the
            // report shows as the must-fix message.
            testing::waitFor(manager->submitToAppStore());
            QFAIL("expected a refusal");
        } catch (const vantro::ChangeTrackingError &e) {
            QCOMPARE(e.errorDescription(), QStringLiteral("Cannot submit: App Essentials: App name is required"));
        }
        try {
            // The provider refuses the same state with its own error type, so callers of the two
            // entry points catch different exceptions.
            testing::waitFor(provider.submitForReview());
            QFAIL("expected a refusal");
        } catch (const SubmissionReadinessError &) {
        }

        // Now the name fails its own rule while the requirement is still held, which could yield
        // two entries for one field; the report must have one.
        entity->appName.setWrappedValue(QString());
        const SubmissionReadinessReport failing = *provider.readinessReport();
        QCOMPARE(failing.mustFix.size(), 1);
        QCOMPARE(failing.mustFix.first().field, QStringLiteral("appName"));
    }

    void autoFixOnlySavesUnsavedChanges()
    {
        auto manager = std::make_shared<SubmissionManager>();
        auto entity = std::make_shared<fixtures::EssentialsEntity>();
        manager->registerEntity(entity);
        AppInformationSubmissionProvider provider(manager);
        // Has a suggested action but a type that cannot be fixed automatically, so the refusal
        // names both the field and the type.
        const auto suggestion =
            SubmissionIssue::make(QStringLiteral("subtitle"), RequirementType::suggestion, ValidationSeverity::info,
                                  QStringLiteral("m"), {}, QStringLiteral("Shorten it"));
        try {
            testing::waitFor(provider.autoFix(suggestion));
            QFAIL("expected a refusal");
        } catch (const SubmissionReadinessError &e) {
            QCOMPARE(e.errorDescription(), QStringLiteral("Auto-fix is not supported for subtitle with Suggestion"));
        }
        // Identical but for the missing action, which alone changes the refusal to another text
        // although an entity is registered.
        auto bare = suggestion;
        bare.suggestedAction.reset();
        try {
            testing::waitFor(provider.autoFix(bare));
            QFAIL("expected a refusal");
        } catch (const SubmissionReadinessError &e) {
            QCOMPARE(e.errorDescription(), QStringLiteral("App information entity is not available"));
        }
        // Unsaved changes are fixed by saving them, not by a submission.
        entity->subtitle.setWrappedValue(QStringLiteral("Louder"));
        auto unsaved = suggestion;
        unsaved.type = RequirementType::unsavedChanges;
        testing::waitFor(provider.autoFix(unsaved));
        // Exactly one save reached the entity: the two refused calls saved nothing, and the fix
        // did not save twice.
        QCOMPARE(entity->saves, 1);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    // The time is empty until a first assessment has finished, and a finished one leaves neither
    // the assessing flag nor an error behind.
    void refreshMovesTheAssessmentTime()
    {
        AppInformationSubmissionProvider provider(std::make_shared<SubmissionManager>());
        QVERIFY(!provider.lastAssessmentTime());
        testing::waitFor(provider.assessSubmissionReadiness());
        QVERIFY(provider.lastAssessmentTime());
        QVERIFY(!provider.isAssessing());
        QVERIFY(!provider.assessmentError());
    }

    // One result can land in two lists, so the sizes may add up to more than the number of
    // results; others land in none.
    void assessment_data()
    {
        QTest::addColumn<QList<ValidationResult>>("results");
        QTest::addColumn<ReadinessStatus>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("guidance");
        QTest::addColumn<QList<int>>("sizes"); // blockers, risks, optimizations, opportunities
        const auto high = BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::high);
        const auto medium = BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::medium);
        QTest::newRow("empty") << QList<ValidationResult>{} << ReadinessStatus::perfect
                               << "PERFECT: All optimizations applied"
                               << "Submit for Review" << QList<int>{0, 0, 0, 0};
        QTest::newRow("one blocker") << QList{result(false, VSeverity::critical)} << ReadinessStatus::blocked
                                     << "BLOCKED: 1 critical issue needs immediate attention"
                                     << "Review Critical Issues" << QList<int>{1, 0, 0, 0};
        // An invalid error with a high rejection risk is a blocker and is not listed among the
        // risks as well, hence 2 and 0.
        QTest::newRow("two blockers") << QList{result(false, VSeverity::critical),
                                               result(false, VSeverity::error, high)}
                                      << ReadinessStatus::blocked
                                      << "BLOCKED: 2 critical issues need immediate attention"
                                      << "Review Critical Issues" << QList<int>{2, 0, 0, 0};
        QTest::newRow("filled required fields")
            << QList{ValidationResult::validRequired(QStringLiteral("App name")), ValidationResult::validRequired()}
            << ReadinessStatus::perfect << "PERFECT: All optimizations applied"
            << "Submit for Review" << QList<int>{0, 0, 0, 0};
        // The same high risk on a valid warning is not a blocker but a risk, and turns the status
        // to caution.
        QTest::newRow("valid high risk") << QList{result(true, VSeverity::warning, high)} << ReadinessStatus::caution
                                         << "CAUTION: 1 issue likely to cause rejection"
                                         << "Fix Before Submitting" << QList<int>{0, 1, 0, 0};
        // Without a high risk the status stays ready, although the result is counted as a risk.
        // classify differs for the same input: it puts an invalid error without impact under
        // must-fix.
        QTest::newRow("invalid error without impact")
            << QList{result(false, VSeverity::error)} << ReadinessStatus::ready
            << "READY: Consider fixing 1 potential issue"
            << "Review Suggestions" << QList<int>{0, 1, 0, 0};
        // One result, two entries: the critical severity makes it a blocker and the medium risk
        // lists it among the risks too.
        QTest::newRow("critical medium risk")
            << QList{result(false, VSeverity::critical, medium)} << ReadinessStatus::blocked
            << "BLOCKED: 1 critical issue needs immediate attention"
            << "Review Critical Issues" << QList<int>{1, 1, 0, 0};
        QTest::newRow("critical suboptimal")
            << QList{result(false, VSeverity::critical, BusinessImpact::suboptimal(QStringLiteral("a")))}
            << ReadinessStatus::blocked << "BLOCKED: 1 critical issue needs immediate attention"
            << "Review Critical Issues" << QList<int>{1, 0, 1, 0};
        // Without an impact the severity decides: the warning becomes an optimization, the info an
        // opportunity, and none is left out. The optimization supplies the message, ahead of the
        // opportunity.
        QTest::newRow("warning, info and none")
            << QList{result(true, VSeverity::warning), result(true, VSeverity::info), result(true, VSeverity::none)}
            << ReadinessStatus::ready << "READY: 1 area could be optimized"
            << "Optimize for Success" << QList<int>{0, 0, 1, 1};
        // Whether the result is valid makes no difference to an opportunity of severity info; both
        // count.
        QTest::newRow("two opportunities")
            << QList{result(true, VSeverity::info, BusinessImpact::opportunity(QStringLiteral("b"))),
                     result(false, VSeverity::info, BusinessImpact::opportunity(QStringLiteral("c")))}
            << ReadinessStatus::ready << "READY: 2 opportunities to boost success"
            << "Maximize Impact" << QList<int>{0, 0, 0, 2};
    }
    void assessment()
    {
        QFETCH(QList<ValidationResult>, results);
        QFETCH(ReadinessStatus, status);
        QFETCH(QString, message);
        QFETCH(QString, guidance);
        QFETCH(QList<int>, sizes);
        const ReadinessAssessment a(results);
        QCOMPARE(a.status, status);
        QCOMPARE(a.primaryMessage, message);
        QCOMPARE(a.actionGuidance, guidance);
        // The outer parentheses keep the macro from splitting the braced list at its commas, and
        // the casts are needed because braces do not allow narrowing from the list sizes to int.
        QCOMPARE((QList<int>{int(a.blockers.size()), int(a.rejectionRisks.size()), int(a.optimizations.size()),
                             int(a.opportunities.size())}),
                 sizes);
        // Entries that sit in two lists are counted twice: the critical medium risk gives 1 + 1 =
        // 2 from a single result.
        QCOMPARE(a.allIssues().size(), sizes[0] + sizes[1] + sizes[2] + sizes[3]);
        // Only a blocked assessment changes the button to a demand for fixes; caution still offers
        // to submit, and ready and perfect share one text.
        QCOMPARE(a.submitButtonText(), status == ReadinessStatus::blocked ? QStringLiteral("Fix critical issues first")
                                       : status == ReadinessStatus::caution ? QStringLiteral("Submit with Risks")
                                                                            : QStringLiteral("Submit for Review"));
    }

    // Label and arc treat the same progress differently: the label is cut to a whole percent and
    // may leave 0 to 100, while the arc is held between 0 and 1.
    void ringPercent_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("arc");
        QTest::newRow("0") << 0.0 << "0%" << 0.0;
        QTest::newRow("1") << 1.0 << "100%" << 1.0;
        // 0.756 makes 75.6 percent, which is cut to 75, while the arc keeps the full fraction.
        QTest::newRow("0.756 is cut, not rounded") << 0.756 << "75%" << 0.756;
        QTest::newRow("2/3") << 2.0 / 3.0 << "66%" << 2.0 / 3.0;
        QTest::newRow("above 1") << 1.5 << "150%" << 1.0;
        QTest::newRow("negative") << -0.25 << "-25%" << 0.0;
        QTest::newRow("nan") << std::nan("") << "0%" << 0.0;
        // An infinite progress has no percentage to print and reads 0%, but still fills the arc;
        // NaN gives zero for both.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0%" << 1.0;
        // A hundred times 1e300 does not fit a qint64, so the label stops at the type's largest
        // value instead of overflowing in the conversion; the next row does the same at the
        // smallest.
        QTest::newRow("huge") << 1e300 << QStringLiteral("%1%").arg(std::numeric_limits<qint64>::max()) << 1.0;
        QTest::newRow("hugely negative") << -1e300 << QStringLiteral("%1%").arg(std::numeric_limits<qint64>::min())
                                         << 0.0;
    }
    void ringPercent()
    {
        QFETCH(double, progress);
        QFETCH(QString, label);
        QFETCH(double, arc);
        QCOMPARE(CircularProgressView::percentText(progress), label);
        QCOMPARE(CircularProgressView::arcFraction(progress), arc);
    }

    void sampleProvider()
    {
        QCOMPARE(MockSubmissionReadinessProvider::displayName(QStringLiteral("appName")), QStringLiteral("App Name"));
        // A run of capitals is taken as one word and only its first letter stays large, so
        // "supportURL" becomes "Support Url".
        QCOMPARE(MockSubmissionReadinessProvider::displayName(QStringLiteral("supportURL")),
                 QStringLiteral("Support Url"));
        QCOMPARE(MockSubmissionReadinessProvider::displayName(QStringLiteral("promotional text")),
                 QStringLiteral("Promotional Text"));

        MockSubmissionReadinessProvider attention(MockSubmissionReadinessProvider::Scenario::requiresAttention);
        // Shrinks the mock's simulated waits; it has to be set before the first asynchronous call
        // to have an effect on it.
        attention.waitScale = 0.01;
        QCOMPARE(attention.readinessReport()->mustFix.size(), 3);
        testing::waitFor(attention.assessSubmissionReadiness());
        // The mock moves on as it is assessed: three must-fix issues at the start have become two
        // should-fix ones after this second round.
        testing::waitFor(attention.assessSubmissionReadiness());
        QCOMPARE(attention.readinessReport()->shouldFix.size(), 2); // warnings, not ready
        const auto reply = testing::waitFor(attention.submitForReview());
        QCOMPARE(reply->data.id, QStringLiteral("test"));
        QVERIFY(attention.readinessReport()->allIssues().isEmpty());
        // A refresh brings the scenario back to its start, so the three must-fix issues return
        // after the submission had emptied the report.
        testing::waitFor(attention.refreshAssessment());
        QCOMPARE(attention.readinessReport()->mustFix.size(), 3);

        MockSubmissionReadinessProvider failing(MockSubmissionReadinessProvider::Scenario::error);
        failing.waitScale = 0.01;
        QVERIFY(!failing.readinessReport());
        QCOMPARE(failing.assessmentError(), std::optional(MockSubmissionReadinessProvider::mockErrorText()));
        // Refreshing does not recover this scenario: there is still no report, and the error
        // stays.
        testing::waitFor(failing.refreshAssessment());
        QVERIFY(!failing.readinessReport());
        QVERIFY(failing.assessmentError());

        // Begins in the middle of an assessment; the refresh ends it but leaves no report, so
        // finishing does not imply that one exists.
        MockSubmissionReadinessProvider assessing(MockSubmissionReadinessProvider::Scenario::assessing);
        assessing.waitScale = 0.01;
        QVERIFY(assessing.isAssessing());
        testing::waitFor(assessing.refreshAssessment());
        QVERIFY(!assessing.isAssessing());
        QVERIFY(!assessing.readinessReport());
    }
};

// Runs under a core application without a GUI, which is enough because CircularProgressView is
// used through static functions alone; creating a widget here would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TstReadinessModel)
#include "tst_readiness_model.moc"
