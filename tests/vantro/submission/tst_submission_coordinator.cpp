/*
 * Qt Test cases for the parts that coordinate submission: the aggregate validator, the coordinator
 * that registers features with it, and the change tracker and completion guide that work on a list
 * of features. Fake features with public counters and switches stand in for real ones, so the
 * tests can see which calls reached them and make a save fail. The validator and the coordinator
 * differ on duplicates: the validator keeps each registration, while the coordinator refuses an id
 * it already holds. Several cases compare the complete log, so the order of the calls is part of
 * what they check.
 */
#include "completion_error.h"
#include "default_submission_coordinator.h"
#include "log_capture.h"
#include "submission_fakes.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantro;
using testing::FakeFeature;
using testing::item;
using testing::SaveFailure;
using Priority = CompletionItem::Priority;
using ItemStatus = CompletionItem::CompletionStatus;
using Severity = SubmissionValidationIssue::Severity;

namespace {

// Only log messages of this category are of interest to the captures below, so it has to match the
// one the coordinator logs under.
const QString kCategory = QStringLiteral("Vantro.SimpleCoordination");

std::shared_ptr<FakeFeature> feature(const QString &id, QList<CompletionItem> items = {})
{
    return std::make_shared<FakeFeature>(id, std::move(items));
}

// Issues made with the same id and severity have equal contents, which lets the tests compare
// whole lists with freshly built ones.
SubmissionValidationIssue issue(const QString &id, Severity severity)
{
    return {id, severity, QStringLiteral("t"), QStringLiteral("d"), std::nullopt, std::nullopt, std::nullopt};
}

// Keeps the order of the list and any repeated ids, since the tests check both.
QStringList entityIds(const QList<std::shared_ptr<SubmissionFeature>> &features)
{
    QStringList ids;
    for (const auto &registered : features)
        ids.append(registered->entityId());
    return ids;
}

} // namespace

class TestSubmissionCoordinator : public QObject {
    Q_OBJECT
private slots:
    // ---- AggregateValidator ----

    void validatorWithRegisteredFeaturesReportsACleanState()
    {
        AggregateValidator validator;
        auto a = feature(QStringLiteral("a"));
        auto b = feature(QStringLiteral("b"));
        validator.registerFeature(a);
        validator.registerFeature(b);
        // The same feature is registered a second time on purpose. The validator doesn't filter
        // duplicates, so "a" appears twice and its rules are requested twice.
        validator.registerFeature(a);
        QCOMPARE(entityIds(validator.entities()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(a->ruleRequests, 2);

        QVERIFY(validator.isValid());
        QVERIFY(validator.blockingIssues().isEmpty());
        QVERIFY(validator.warningIssues().isEmpty());
        QCOMPARE(validator.validationState(), SubmissionValidationState::valid());
        const auto summary = validator.getValidationSummary();
        // Counts can't be negative, so a sum of zero means that all three are zero.
        QCOMPARE(summary.totalIssues + summary.errorCount + summary.warningCount, 0);
        QVERIFY(summary.isValid);
        // The timestamp is optional and is tested before it is dereferenced. Five seconds leave
        // room for a slow machine.
        QVERIFY(summary.lastValidation && summary.lastValidation->secsTo(QDateTime::currentDateTime()) < 5);
        // The validity queries read every feature's change state.
        QVERIFY(a->changeReads > 0 && b->changeReads > 0);

        const auto result = testing::waitFor(validator.validate());
        QVERIFY(result.isValid && result.issues.isEmpty());

        // One unregister removes every feature with the id.
        validator.unregisterFeature(feature(QStringLiteral("a")));
        // Matching goes by id, not by object: a newly made feature called "a" removed both
        // registrations of the other one.
        QCOMPARE(entityIds(validator.entities()), QStringList{QStringLiteral("b")});
        QSignalSpy entitiesChanged(&validator, &AggregateValidator::entitiesChanged);
        validator.unregisterFeature(feature(QStringLiteral("never")));
        QCOMPARE(entityIds(validator.entities()), QStringList{QStringLiteral("b")});
        // The signal is sent even when no feature matched and the list stayed the same, so a
        // receiver can't take it as proof of a change.
        QCOMPARE(entitiesChanged.count(), 1);
    }

    void validatorClassifiesIssuesBySeverity()
    {
        AggregateValidator validator;
        // No feature is registered in this case. The issues come from the source alone, under the
        // id given here.
        validator.setIssueSource(QStringLiteral("a"), [] {
            return QList<SubmissionValidationIssue>{issue("e", Severity::error), issue("w1", Severity::warning),
                                                    issue("w2", Severity::warning), issue("i", Severity::info)};
        });
        QVERIFY(!validator.isValid());
        QCOMPARE(validator.blockingIssues(), QList<SubmissionValidationIssue>{issue("e", Severity::error)});
        QCOMPARE(validator.warningIssues(),
                 (QList<SubmissionValidationIssue>{issue("w1", Severity::warning), issue("w2", Severity::warning)}));
        // The state lists all four issues, including the one of info severity that neither the
        // blocking nor the warning list contains.
        QCOMPARE(validator.validationState().issues().size(), 4);
        const auto summary = validator.getValidationSummary();
        // The total is 1 error, 2 warnings and 1 info. As info issues have no count checked here,
        // errors and warnings together make 3, not 4.
        QCOMPARE(summary.totalIssues, 4);
        QCOMPARE(summary.errorCount, 1);
        QCOMPARE(summary.warningCount, 2);
        QVERIFY(!summary.isValid);

        // Warnings alone: valid, yet the state lists them.
        validator.setIssueSource(QStringLiteral("a"), [] {
            return QList<SubmissionValidationIssue>{issue("w", Severity::warning), issue("i", Severity::info)};
        });
        QVERIFY(validator.isValid());
        QVERIFY(validator.blockingIssues().isEmpty());
        // The kind is invalid although isValid() returns true, because warnings are present. Code
        // that wants to know whether a submission may go on should ask canProceed().
        QCOMPARE(validator.validationState().kind(), SubmissionValidationState::Kind::invalid);
        QVERIFY(validator.validationState().canProceed());
    }

    void typeErasedRuleRunsAgainstItsEntity()
    {
        auto entity = feature(QStringLiteral("bound"));
        // The lambda captures nothing, so the coroutine it starts doesn't depend on the closure
        // staying alive. The entity id goes into the result to show which object the rule ran on.
        const SubmissionValidationRule<FakeFeature> rule{
            QStringLiteral("rule-1"), [](const FakeFeature &f) -> QCoro::Task<SubmissionValidationResult> {
                co_return SubmissionValidationResult::invalid(QStringLiteral("bad"), f.entityId());
            }};
        // From here on the caller no longer supplies an entity: validate() takes no argument and
        // uses the one bound here.
        const AnySubmissionValidationRule erased(rule, entity);
        entity.reset(); // the erased rule keeps the entity alive
        QCOMPARE(erased.id(), QStringLiteral("rule-1"));
        const auto result = testing::waitFor(erased.validate());
        QVERIFY(!result.isValid);
        QCOMPARE(result.issues.constFirst().entityId, QStringLiteral("bound"));
    }

    // ---- DefaultSubmissionCoordinator ----

    void duplicateRegistrationIsRefused()
    {
        DefaultSubmissionCoordinator coordinator(SubmissionConfiguration::defaultConfiguration());
        auto first = feature(QStringLiteral("app"));
        // Capturing starts after the coordinator was built, so its construction line is not in the
        // expected log.
        LogCapture log(kCategory);
        coordinator.registerFeature(first);
        // A different object with the same id, so the refusal goes by id. The first object must
        // stay in place, and the validator must not be given the second one.
        coordinator.registerFeature(feature(QStringLiteral("app")));
        QCOMPARE(coordinator.entityCount(), 1);
        QCOMPARE(coordinator.aggregateValidator()->entities().size(), 1);
        QVERIFY(coordinator.aggregateValidator()->entities().constFirst() == first);
        // The refused call leaves only the warning, with no "Registering" line, so the duplicate
        // check comes before anything else is logged.
        QCOMPARE(log.messages(), (QStringList{QStringLiteral("📝 Registering entity: app"),
                                              QStringLiteral("✅ Entity app registered with validator"),
                                              QStringLiteral("⚠️ Entity app already registered")}));
    }

    void unregisterAndTeardown()
    {
        // Created before the coordinator, so that the line logged on construction is captured as
        // well.
        LogCapture log(kCategory);
        DefaultSubmissionCoordinator coordinator(SubmissionConfiguration::defaultConfiguration());
        auto app = feature(QStringLiteral("app"));
        coordinator.registerFeature(app);
        coordinator.registerFeature(feature(QStringLiteral("user")));
        QCOMPARE(coordinator.registeredEntityIds(), (QStringList{QStringLiteral("app"), QStringLiteral("user")}));
        // A new object with the right id is enough to unregister, because the id decides.
        coordinator.unregisterFeature(feature(QStringLiteral("user")));
        QCOMPARE(coordinator.registeredEntityIds(), QStringList{QStringLiteral("app")});
        QVERIFY(!coordinator.isRegistered(QStringLiteral("user")));

        testing::waitFor(coordinator.initialize());
        testing::waitFor(coordinator.initialize()); // a no-op, logs nothing
        QVERIFY(coordinator.isInitialized());
        // Teardown resets the initialized flag and also empties the list of registered features,
        // so the count falls from 1 to 0.
        testing::waitFor(coordinator.teardown());
        QVERIFY(!coordinator.isInitialized());
        QCOMPARE(coordinator.entityCount(), 0);
        coordinator.unregisterFeature(app); // gone from the coordinator, still in the validator

        // Registering again after the teardown: the validator was never told.
        coordinator.registerFeature(app);
        QCOMPARE(coordinator.entityCount(), 1);
        QCOMPARE(entityIds(coordinator.aggregateValidator()->entities()),
                 (QStringList{QStringLiteral("app"), QStringLiteral("app")}));

        // The lines with the wrench and the check mark look alike but come from different steps:
        // the first from construction, the other from initialize(). The latter stands here once
        // although initialize() was called twice.
        QCOMPARE(
            log.messages(),
            (QStringList{
                QStringLiteral("🔧 SimpleSubmissionCoordinator initialized"),
                QStringLiteral("📝 Registering entity: app"), QStringLiteral("✅ Entity app registered with validator"),
                QStringLiteral("📝 Registering entity: user"), QStringLiteral("✅ Entity user registered with validator"),
                QStringLiteral("🗑️ Unregistering entity: user"), QStringLiteral("✅ Entity user unregistered"),
                QStringLiteral("🚀 Initializing SimpleSubmissionCoordinator"),
                QStringLiteral("✅ SimpleSubmissionCoordinator initialized"),
                QStringLiteral("🧹 Tearing down SimpleSubmissionCoordinator"), QStringLiteral("✅ Teardown complete"),
                QStringLiteral("⚠️ Entity app not found"), QStringLiteral("📝 Registering entity: app"),
                QStringLiteral("✅ Entity app registered with validator")}));
    }

    void companionsAreSnapshots()
    {
        DefaultSubmissionCoordinator coordinator(SubmissionConfiguration::defaultConfiguration());
        // Taken while no feature is registered. It must go on reporting no changes after one is
        // added, since it works on the list as it was at this moment.
        auto before = coordinator.changeTracker();
        auto later = feature(QStringLiteral("later"));
        later->changed = true;
        coordinator.registerFeature(later);
        auto after = coordinator.changeTracker();
        QVERIFY(before != after);
        QVERIFY(!before->hasUnsavedChanges());
        QVERIFY(after->hasUnsavedChanges());
        // The validator is one object that is handed out again on every call, whereas trackers and
        // guides are built anew each time.
        QVERIFY(coordinator.validator() == coordinator.validator());
        QVERIFY(coordinator.completionGuide() != coordinator.completionGuide());
    }

    // ---- DefaultChangeTracker ----

    void changeDescriptionJoinsNonEmptyDescriptions_data()
    {
        QTest::addColumn<QStringList>("descriptions"); // one changed feature each
        QTest::addColumn<QString>("expected");
        QTest::newRow("no features") << QStringList{} << QStringLiteral("No changes");
        QTest::newRow("one empty, one not") << QStringList{QString(), QStringLiteral("Name")} << QStringLiteral("Name");
        // Both features are changed but have nothing to say, so the text is the same as for no
        // changes at all.
        QTest::newRow("all empty") << QStringList{QString(), QString()} << QStringLiteral("No changes");
        QTest::newRow("two") << QStringList{QStringLiteral("Name"), QStringLiteral("Price")}
                             << QStringLiteral("Name, Price");
    }
    void changeDescriptionJoinsNonEmptyDescriptions()
    {
        QFETCH(QStringList, descriptions);
        QFETCH(QString, expected);
        QList<std::shared_ptr<SubmissionFeature>> features;
        // Present in every row, including the one named "no features". Its text must never show
        // up, because only changed features may contribute.
        auto unchanged = feature(QStringLiteral("unchanged"));
        unchanged->description = QStringLiteral("stale");
        features.append(unchanged);
        for (const QString &description : descriptions) {
            auto changed = feature(description);
            changed->changed = true;
            changed->description = description;
            features.append(changed);
        }
        DefaultChangeTracker tracker(features);
        QCOMPARE(tracker.changeDescription(), expected);
        // The flag looks at the features and not at the text: with all descriptions empty it is
        // true while the description reads "No changes".
        QCOMPARE(tracker.hasUnsavedChanges(), !descriptions.isEmpty());
    }

    void submitSavesInOrderAndStopsAtTheFirstFailure()
    {
        // Declared before the features that keep a pointer to it, so it is destroyed after them.
        QStringList saves;
        auto a = feature(QStringLiteral("a"));
        auto skipped = feature(QStringLiteral("skipped"));
        auto failing = feature(QStringLiteral("failing"));
        auto after = feature(QStringLiteral("after"));
        for (const auto &f : {a, skipped, failing, after}) {
            f->saveLog = &saves;
            // All but one feature are marked as changed. The odd one out shows that submit passes
            // over features with nothing to save.
            f->changed = f != skipped;
        }
        failing->failSave = true;
        DefaultChangeTracker tracker({a, skipped, failing, after});
        try {
            testing::waitFor(tracker.submit());
            // Reached only if submit ends without throwing. An exception of another type is not
            // caught here and also fails the test.
            QFAIL("a failed save was reported as success");
        } catch (const SaveFailure &failure) {
            QCOMPARE(failure.tag, QStringLiteral("failing"));
        }
        // The failing feature is in the log because its save was attempted. The skipped one had no
        // changes, and the last one was never reached.
        QCOMPARE(saves, (QStringList{QStringLiteral("a"), QStringLiteral("failing")}));
        // What was saved before the failure stays saved, as there is no rollback, and the feature
        // behind the failure keeps its changes for another attempt.
        QVERIFY(!a->changed);
        QVERIFY(after->changed);

        tracker.discard();
        // Discarding doesn't look at the change state: the four calls include the feature that
        // never had a change.
        QCOMPARE(a->discards + skipped->discards + failing->discards + after->discards, 4);

        // With no features the task simply completes. The temporary tracker lives until the end of
        // the whole expression and so outlasts the wait.
        testing::waitFor(DefaultChangeTracker({}).submit());
    }

    // ---- PureSwiftUICompletionGuide ----

    void simpleGuideCountsOnlyRequiredItemsForItsStatus()
    {
        PureSwiftUICompletionGuide empty({feature(QStringLiteral("none"))});
        // Without items the status is "not started", yet completion is allowed and succeeds,
        // because no required item is open.
        QCOMPARE(empty.completionStatus(), CompletionStatus::notStarted());
        QCOMPARE(empty.completionProgress().totalItems, 0);
        QVERIFY(empty.canComplete());
        testing::waitFor(empty.executeCompletion());

        // Required and critical items form the required group, here r1 and r2. Optional and
        // recommended ones form the other, here opt and rec.
        auto first = feature(QStringLiteral("a"), {item("r1", ItemStatus::completed(), Priority::required),
                                                   item("opt", ItemStatus::completed(), Priority::optional),
                                                   item("rec", ItemStatus::missing(), Priority::recommended)});
        auto second =
            feature(QStringLiteral("b"), {item("r2", ItemStatus::blocked(QStringLiteral("x")), Priority::critical)});
        PureSwiftUICompletionGuide guide({first, second});
        // Of the required items r1 is completed and r2 is blocked, which makes 1 of 2. The
        // completed optional item doesn't raise the figure.
        QCOMPARE(guide.completionStatus(), CompletionStatus::inProgress(1, 2));
        QCOMPARE(testing::ids(guide.requiredItems()), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
        QCOMPARE(testing::ids(guide.optionalItems()), (QStringList{QStringLiteral("opt"), QStringLiteral("rec")}));
        const auto progress = guide.completionProgress();
        // Unlike the status, the progress counts both groups: r1 and opt are done, 2 out of 4
        // items.
        QCOMPARE(progress.completedItems, 2);
        QCOMPARE(progress.totalItems, 4);
        QCOMPARE(progress.requiredItems, 2);
        QCOMPARE(progress.optionalItems, 2);
        QCOMPARE(progress.blockedItems, 0);
        QVERIFY(!guide.canComplete());
        // Trying to complete while a required item is open ends in an exception from the task, so
        // callers should ask canComplete() first.
        QVERIFY_THROWS_EXCEPTION(CompletionError, testing::waitFor(guide.executeCompletion()));

        // The items are exchanged after the guide was built. It asks the features again and finds
        // 2 of 2 required items done, and the recommended item that is still missing doesn't hold
        // it back.
        second->items = {item("r2", ItemStatus::completed(), Priority::critical)};
        QCOMPARE(guide.completionStatus(), CompletionStatus::readyForSubmission());
        QVERIFY(guide.canComplete());
        testing::waitFor(guide.executeCompletion());
    }
};

QTEST_GUILESS_MAIN(TestSubmissionCoordinator)
#include "tst_submission_coordinator.moc"
