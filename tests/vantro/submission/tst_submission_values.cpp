/*
 * Checks the submission value types without a GUI, from priorities and severities through
 * statuses, progress and validation states to results, the default configuration and the change
 * tracker handle. A slot with a _data twin runs once per row of that twin, and QFETCH takes the
 * columns by the names given there. The class has no fields, so nothing passes from one slot to
 * the next. The last slot drives a fake entity through its handle and waits for an asynchronous
 * save to fail.
 */
#include "submission_fakes.h"
#include "wait_for.h"

#include <QRegularExpression>
#include <QTest>

using namespace vantro;
using testing::FakeFeature;
using testing::SaveFailure;
using Priority = CompletionItem::Priority;
using Severity = SubmissionValidationIssue::Severity;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the two column types
// of this file are declared to it. The macro specialises a Qt template and must therefore stand at
// global scope, before the first use.
Q_DECLARE_METATYPE(vantro::CompletionStatus)
Q_DECLARE_METATYPE(vantro::SubmissionValidationState)

namespace {

// Lets the caller choose id and severity and fixes the rest, with the three optional fields left
// empty. Two issues built here therefore differ just where a test wants them to.
SubmissionValidationIssue issue(const QString &id, Severity severity)
{
    return {id, severity, QStringLiteral("t"), QStringLiteral("d"), std::nullopt, std::nullopt, std::nullopt};
}

} // namespace

class TestSubmissionValues : public QObject {
    Q_OBJECT
private slots:
    void priorityFromRawValue_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("expected"); // 0 for absent
        // Zero can stand for an absent result because zero is itself rejected as a raw value. The
        // rows 0 and 5 sit just outside the accepted range of 1 to 4.
        QTest::newRow("zero is absent") << 0 << 0;
        QTest::newRow("five is absent") << 5 << 0;
        QTest::newRow("negative is absent") << -1 << 0;
        QTest::newRow("one is optional") << 1 << 1;
        QTest::newRow("three is required") << 3 << 3;
        QTest::newRow("four is critical") << 4 << 4;
    }
    void priorityFromRawValue()
    {
        QFETCH(int, raw);
        QFETCH(int, expected);
        const auto priority = CompletionItem::priorityFromRawValue(raw);
        // Presence is compared first, so a wrongly empty or wrongly filled optional fails here.
        // The value is read under the if because dereferencing an empty optional is undefined.
        QCOMPARE(priority.has_value(), expected != 0);
        if (priority)
            QCOMPARE(rawValue(*priority), expected);
    }

    void prioritiesAreOrderedByRawValue()
    {
        QVERIFY(Priority::recommended < Priority::required);
        QVERIFY(Priority::critical > Priority::optional);
        // Equal operands tell >= from >, and the negated <= below covers the fourth operator.
        QVERIFY(Priority::required >= Priority::required);
        QVERIFY(!(Priority::critical <= Priority::required));
        // The list is in ascending raw value, and QCOMPARE on lists checks that order as well as
        // the content.
        QCOMPARE(CompletionItem::allPriorities(),
                 (QList<Priority>{Priority::optional, Priority::recommended, Priority::required, Priority::critical}));
    }

    void severityFromRawValueIsCaseSensitive()
    {
        QCOMPARE(SubmissionValidationIssue::severityFromRawValue(QStringLiteral("error")), Severity::error);
        QCOMPARE(SubmissionValidationIssue::severityFromRawValue(QStringLiteral("info")), Severity::info);
        // Matching is exact, so a capital letter is enough to give an empty optional, as does a
        // null string.
        QVERIFY(!SubmissionValidationIssue::severityFromRawValue(QStringLiteral("Error")));
        QVERIFY(!SubmissionValidationIssue::severityFromRawValue(QString()));
    }

    void completionStatusDerivations_data()
    {
        QTest::addColumn<CompletionStatus>("status");
        QTest::addColumn<bool>("canProceed");
        QTest::addColumn<double>("percentage");
        QTest::newRow("inProgress 1 of 4") << CompletionStatus::inProgress(1, 4) << false << 0.25;
        // A total of zero gives 0.0 even with 3 completed, so the ratio is not computed by
        // dividing by zero.
        QTest::newRow("inProgress 3 of 0") << CompletionStatus::inProgress(3, 0) << false << 0.0;
        // The kind of status decides, not its count: zero blocking issues still block, and the
        // progress is 0.8 for a count of 0 as for 7.
        QTest::newRow("blocking issues, count 0") << CompletionStatus::hasBlockingIssues(0) << false << 0.8;
        QTest::newRow("blocking issues, count 7") << CompletionStatus::hasBlockingIssues(7) << false << 0.8;
        // Optional items share the 0.8 of blocking issues but do not stop the submission, so
        // progress alone cannot tell whether a status may proceed.
        QTest::newRow("optional items, count 2") << CompletionStatus::hasOptionalItems(2) << true << 0.8;
        QTest::newRow("not started") << CompletionStatus::notStarted() << false << 0.0;
        QTest::newRow("ready") << CompletionStatus::readyForSubmission() << true << 1.0;
    }
    void completionStatusDerivations()
    {
        QFETCH(CompletionStatus, status);
        QFETCH(bool, canProceed);
        QFETCH(double, percentage);
        QCOMPARE(status.canProceed(), canProceed);
        // QCOMPARE compares doubles with a small relative tolerance, so literals such as 0.8 need
        // not match to the last bit.
        QCOMPARE(status.progressPercentage(), percentage);
    }

    void statusEqualityComparesPayloads()
    {
        QCOMPARE(CompletionStatus::inProgress(1, 2), CompletionStatus::inProgress(1, 2));
        QVERIFY(CompletionStatus::inProgress(1, 2) != CompletionStatus::inProgress(1, 3));
        // Both have progress 0.0 and cannot proceed, yet they are different statuses: equality
        // looks at the kind, not at the derived values.
        QVERIFY(CompletionStatus::inProgress(0, 0) != CompletionStatus::notStarted());
        // The same count under another kind is unequal too.
        QVERIFY(CompletionStatus::hasBlockingIssues(1) != CompletionStatus::hasOptionalItems(1));
        using ItemStatus = CompletionItem::CompletionStatus;
        QVERIFY(ItemStatus::blocked(QStringLiteral("a")) != ItemStatus::blocked(QStringLiteral("b")));
        // A blocked item with a null reason is still blocked and does not collapse into missing.
        QVERIFY(ItemStatus::blocked(QString()) != ItemStatus::missing());
        QCOMPARE(ItemStatus::blocked(QStringLiteral("a")), ItemStatus::blocked(QStringLiteral("a")));
    }

    void completionProgressDerivations_data()
    {
        QTest::addColumn<QList<qint64>>("counts"); // completed, total, required, optional, blocked
        QTest::addColumn<double>("percentage");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("blocking");
        // Nothing to do counts as complete although the percentage is 0.0, so completeness must
        // not be derived from a percentage of 1.0.
        QTest::newRow("all zero") << QList<qint64>{0, 0, 0, 0, 0} << 0.0 << true << false;
        QTest::newRow("2 of 4") << QList<qint64>{2, 4, 3, 1, 0} << 0.5 << false << false;
        // Completion and blocking are independent: 4 of 4 gives 1.0 and complete while one blocked
        // item still reports blocking.
        QTest::newRow("4 of 4, one blocked") << QList<qint64>{4, 4, 3, 1, 1} << 1.0 << false << true;
    }
    void completionProgressDerivations()
    {
        QFETCH(QList<qint64>, counts);
        QFETCH(double, percentage);
        QFETCH(bool, complete);
        QFETCH(bool, blocking);
        // The counts are passed by position, so the lists in the rows must keep the order of the
        // aggregate's fields.
        const CompletionProgress progress{counts[0], counts[1], counts[2], counts[3], counts[4]};
        QCOMPARE(progress.progressPercentage(), percentage);
        QCOMPARE(progress.isComplete(), complete);
        QCOMPARE(progress.hasBlockingIssues(), blocking);
    }

    void validationStateCanProceed_data()
    {
        QTest::addColumn<SubmissionValidationState>("state");
        QTest::addColumn<bool>("canProceed");
        const auto warning = issue(QStringLiteral("w"), Severity::warning);
        const auto error = issue(QStringLiteral("e"), Severity::error);
        const auto info = issue(QStringLiteral("i"), Severity::info);
        // An invalid state is stopped by an issue of severity error, not by being invalid. With no
        // issues, or with just warnings and infos, it may proceed.
        QTest::newRow("invalid, no issues") << SubmissionValidationState::invalid({}) << true;
        QTest::newRow("invalid, one warning") << SubmissionValidationState::invalid({warning}) << true;
        QTest::newRow("invalid, warning and info") << SubmissionValidationState::invalid({warning, info}) << true;
        // The error sits between two warnings, so a check of the first or last issue alone would
        // miss it.
        QTest::newRow("invalid, error among warnings")
            << SubmissionValidationState::invalid({warning, error, warning}) << false;
        QTest::newRow("valid") << SubmissionValidationState::valid() << true;
        // Without a finished validation the answer is no, both while it runs and before it is
        // known.
        QTest::newRow("validating") << SubmissionValidationState::validating() << false;
        QTest::newRow("unknown") << SubmissionValidationState::unknown() << false;
    }
    void validationStateCanProceed()
    {
        QFETCH(SubmissionValidationState, state);
        QFETCH(bool, canProceed);
        QCOMPARE(state.canProceed(), canProceed);
    }

    void readyMadeResults()
    {
        // The anchors make the whole id match: upper-case hexadecimal in groups of 8, 4, 4, 4 and
        // 12, without braces.
        const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

        const auto warning = SubmissionValidationResult::warning(QStringLiteral("Check this"));
        // A warning leaves the result valid and is listed under warnings, not under errors.
        QVERIFY(warning.isValid);
        QCOMPARE(warning.warnings().size(), 1);
        QVERIFY(warning.errors().isEmpty());
        const auto &warningIssue = warning.issues.constFirst();
        QCOMPARE(warningIssue.title, QStringLiteral("Validation Warning"));
        QCOMPARE(warningIssue.description, QStringLiteral("Check this"));
        QVERIFY(!warningIssue.entityId);
        QVERIFY(!warningIssue.propertyKey && !warningIssue.suggestedAction);
        QVERIFY2(uuid.match(warningIssue.id).hasMatch(), qPrintable(warningIssue.id));
        // The same text gives a new id on a second call, so ids identify an issue and not its
        // message.
        QVERIFY(SubmissionValidationResult::warning(QStringLiteral("Check this")).issues.constFirst().id !=
                warningIssue.id);

        const auto invalid = SubmissionValidationResult::invalid(QStringLiteral("Broken"), QStringLiteral("e1"));
        QVERIFY(!invalid.isValid);
        QCOMPARE(invalid.errors().size(), 1);
        QCOMPARE(invalid.issues.constFirst().title, QStringLiteral("Validation Error"));
        QCOMPARE(invalid.issues.constFirst().entityId, QStringLiteral("e1"));

        const auto first = SubmissionValidationResult::valid();
        // QDateTime resolves milliseconds, so after 2 ms a freshly taken time would differ. Equal
        // times show that valid() reports one fixed time on both calls.
        QTest::qWait(2);
        QCOMPARE(SubmissionValidationResult::valid().validatedAt, first.validatedAt);
        QVERIFY(first.isValid && first.issues.isEmpty());
    }

    void errorsAndWarningsKeepIssueOrder()
    {
        const SubmissionValidationResult result{
            false,
            {issue(QStringLiteral("1"), Severity::error), issue(QStringLiteral("2"), Severity::info),
             issue(QStringLiteral("3"), Severity::warning), issue(QStringLiteral("4"), Severity::error)},
            QDateTime::currentDateTime()};
        // Filtering keeps the original order, so errors are the issues at 0 and 3. The info issue
        // at 1 appears in neither list.
        QCOMPARE(result.errors(), (QList<SubmissionValidationIssue>{result.issues[0], result.issues[3]}));
        QCOMPARE(result.warnings(), QList<SubmissionValidationIssue>{result.issues[2]});
    }

    void defaultConfiguration()
    {
        // These defaults are what callers get without choosing, so a change to one of them has to
        // be made here as well.
        const auto &configuration = SubmissionConfiguration::defaultConfiguration();
        QVERIFY(configuration.enableChangeTracking && configuration.enableValidation &&
                configuration.enableCompletionGuide);
        QCOMPARE(configuration.autoSubmitStrategy, SubmissionConfiguration::AutoSubmitStrategy::manual);
        QCOMPARE(configuration.validationStrategy.kind(), SubmissionConfiguration::ValidationStrategy::Kind::debounced);
        QCOMPARE(configuration.validationStrategy.milliseconds(), 300);
        QCOMPARE(configuration.maxConcurrentValidations, 3);
    }

    void changeTrackerHandleForwardsToItsEntity()
    {
        auto entity = std::make_shared<FakeFeature>(QStringLiteral("first-id"));
        const auto tracker = entity->createChangeTracker();
        QVERIFY(!tracker.canSubmit());
        // The entity changes after the handle was made, and the handle sees it: both queries read
        // the live entity and not a snapshot.
        entity->changed = true;
        QVERIFY(tracker.canSubmit());
        QVERIFY(tracker.hasUnsavedChanges());

        // The id is a copy taken when the handle was made.
        entity->id = QStringLiteral("second-id");
        QCOMPARE(tracker.entityId(), QStringLiteral("first-id"));

        entity->failSave = true;
        try {
            // The failure travels through the awaited task and is thrown again here. Should no
            // exception arrive, QFAIL records the failure and leaves the slot.
            testing::waitFor(tracker.submit());
            QFAIL("the save error did not reach the caller");
        } catch (const SaveFailure &failure) {
            // The tag holds the entity's present id while the handle still reports the first one,
            // so the save ran on the live entity.
            QCOMPARE(failure.tag, QStringLiteral("second-id"));
        }
        // Discarding works after a failed save and reaches the entity exactly once.
        tracker.discard();
        QCOMPARE(entity->discards, 1);
    }
};

// Runs the slots under a QCoreApplication, which gives the waits an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestSubmissionValues)
#include "tst_submission_values.moc"
