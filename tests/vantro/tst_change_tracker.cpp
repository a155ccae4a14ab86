/*
 * Tests how a tracker gathers the unsaved changes and validation results of registered entities,
 * and how it submits or discards them together. A typical test builds a tracker, registers
 * entities, edits their tracked fields and then reads the tracker's answers, its state version,
 * its signals or its console log. Saves are coroutines, so a test hands the returned task to
 * testing::waitFor(), which gives back the result or rethrows the error. Warnings are announced
 * with QTest::ignoreMessage() before the call that emits them, and a test fails if an announced
 * warning does not come. The shared validation cache and FakeEntity::sharedInFlight outlive a
 * single test, so tests that rely on them bring them to a known state first.
 */
#include "console.h"
#include "fake_entity.h"
#include "unified_change_tracker.h"
#include "validation_cache.h"
#include "vantro_test_types.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantro;

namespace {

// Without a name the id doubles as the name, which keeps expected texts short. The shared pointer
// lets a test keep its own handle and go on editing the entity after the tracker has it.
std::shared_ptr<FakeEntity> entity(const QString &id, const QString &name = QString())
{
    return std::make_shared<FakeEntity>(id, name.isEmpty() ? id : name);
}

// The parameters stand in the reverse order of the fields they fill: tests mostly choose logging,
// so it comes first here, while the braces below pass the limit first. config(false, 2) therefore
// means no log and at most two entities.
UnifiedChangeTracker::Configuration config(bool logging = false, qint64 maxEntities = 10000)
{
    return {maxEntities, logging};
}

// Runs `task` and returns the ChangeTrackingError it throws.
template<typename Task> ChangeTrackingError trackingError(Task &&task)
{
    // Only ChangeTrackingError is caught. Another exception, such as a save's own
    // std::runtime_error, passes through to the calling test and is not turned into a tracking
    // error.
    try {
        testing::waitFor(std::forward<Task>(task));
    } catch (const ChangeTrackingError &error) {
        return error;
    }
    // Reached when the task ends without throwing. qFatal() does not return, so the function needs
    // no value here, but it ends the whole test program and not just the current test.
    qFatal("expected a ChangeTrackingError");
}

// Shared by several tests as an override result, so that an entity is invalid whatever its fields
// hold. Its message is part of expected texts such as "Bad 0: Bad title".
const ValidationResult invalidTitle = ValidationResult::failure(ValidationSeverity::error, QStringLiteral("Bad title"));

// An entity that declares four fields without rules and attaches them later.
class LateRulesEntity : public TrackableEntity {
    Q_OBJECT
public:
    // The fields are built by their in-class initialisers before this body runs, so the rules
    // always come after the initial values. With revalidate false the fields keep the results they
    // had before a rule existed.
    explicit LateRulesEntity(bool revalidate)
    {
        // All four fields get the same rule, but only name starts empty. After revalidation
        // exactly one field fails, which is why the test expects a single issue.
        for (Tracked<QString> *field : {&name, &subtitle, &copyright, &version})
            field->addValidation([](const QString &v) {
                return v.isEmpty() ? ValidationResult::required(QStringLiteral("Value")) : ValidationResult::valid();
            });
        if (revalidate)
            revalidateTrackedFields();
    }
    QString entityId() const override { return QStringLiteral("late"); }
    QString entityName() const override { return QStringLiteral("Late"); }
    bool hasUnsavedChanges() const override { return name.hasChanged(); }
    QString changeDescription() const override { return name.changeDescription(); }
    // Returns the first failing field's result in declaration order, so an entity with several bad
    // fields still reports one. It reads the stored results and runs no rule itself.
    ValidationResult validationResult() const override
    {
        for (const auto *field : {&name, &subtitle, &copyright, &version}) {
            if (!field->validationResult().isValid())
                return field->validationResult();
        }
        return ValidationResult::valid();
    }

    Tracked<QString> name{this, QStringLiteral("_name"), QString()};
    Tracked<QString> subtitle{this, QStringLiteral("_subtitle"), QStringLiteral("s")};
    Tracked<QString> copyright{this, QStringLiteral("_copyright"), QStringLiteral("c")};
    Tracked<QString> version{this, QStringLiteral("_version"), QStringLiteral("1.0")};
};

// A change-detecting field that is not validatable.
class Flag : public ChangeDetectable {
public:
    bool hasChanged() const override { return false; }
    QString changeDescription() const override { return QString(); }
    std::optional<QString> propertyName() const override { return name; }
    void setPropertyName(const std::optional<QString> &n) override { name = n; }
    void markSaved() override {}
    void discardChanges() override {}
    // Empty until someone names the flag. The listing tests use this to tell a name given by
    // discovery ("unknown") from one that was set beforehand and must survive ("kept").
    std::optional<QString> name;
};

// Records the order of the save and discard hooks in calls. It overrides neither saveChanges() nor
// discardChanges(), so the base class defaults are what the tests run.
class HookedEntity : public TrackableEntity {
    Q_OBJECT
public:
    QString entityId() const override { return QStringLiteral("hooked"); }
    QString entityName() const override { return QStringLiteral("Hooked"); }
    bool hasUnsavedChanges() const override { return field.hasChanged() || other.hasChanged(); }
    QString changeDescription() const override { return QString(); }
    ValidationResult validationResult() const override { return ValidationResult::valid(); }
    QCoro::Task<void> willSave() override
    {
        // Recorded before the possible throw, so a refused save still shows that the hook was
        // entered: calls then holds "willSave" and no "didSave".
        calls << QStringLiteral("willSave");
        // Throwing inside the coroutine stores the exception in the task. It surfaces when the
        // task is awaited, as a std::runtime_error out of testing::waitFor().
        if (failWillSave)
            throw std::runtime_error("not now");
        co_return;
    }
    QCoro::Task<void> didSave() override
    {
        calls << QStringLiteral("didSave");
        co_return;
    }
    void willDiscard() override { calls << QStringLiteral("willDiscard"); }
    void didDiscard() override { calls << QStringLiteral("didDiscard"); }

    Tracked<QString> field{this, QStringLiteral("_field"), QStringLiteral("a")};
    Tracked<QString> other{this, QStringLiteral("_other"), QStringLiteral("o")};
    QStringList calls;
    bool failWillSave = false;
};

// Whether the shared cache still answers `key` without computing.
bool sharedCacheHolds(const QString &key)
{
    bool computed = false;
    ValidationCache::shared().getOrCompute(key, QString(), [&] {
        // The lambda runs only when the cache has no usable entry, so this flag is the sign of a
        // miss. The result it returns matters only as something to store.
        computed = true;
        return ValidationResult::valid();
    });
    return !computed;
}

} // namespace

class TstChangeTracker : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function and each data row. The counter is static, so a
    // test that stopped early with saves still running would otherwise raise the maxInFlight
    // readings of later ones.
    void init() { FakeEntity::sharedInFlight = 0; }

    void emptyTracker()
    {
        UnifiedChangeTracker tracker(config());
        QVERIFY(!tracker.hasUnsavedChanges());
        QVERIFY(tracker.isValid());
        // With no entities the tracker counts as valid, since nothing fails, yet it cannot submit:
        // validity alone is not enough, there must also be a change.
        QVERIFY(!tracker.canSubmit());
        QCOMPARE(tracker.changeDescription(), QStringLiteral("No changes to submit"));
        QCOMPARE(tracker.statusText(), QStringLiteral("No changes to submit"));
        const ChangeTrackingError error = trackingError(tracker.submitAll());
        QCOMPARE(error.kind(), ChangeTrackingError::Kind::nothingToSubmit);
        // The error's text is longer than the tracker's status text for the same situation, so the
        // two strings are checked apart. what() carries the same text as errorDescription(),
        // encoded as UTF-8.
        QCOMPARE(error.errorDescription(), QStringLiteral("No changes to submit to App Store"));
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("No changes to submit to App Store"));
    }

    void registryVersionsAndLog()
    {
        tessaro::ConsoleCapture console;
        // Logging has to be on here, because the last check compares the complete list of console
        // lines.
        UnifiedChangeTracker tracker(config(true));
        QSignalSpy versions(&tracker, &UnifiedChangeTracker::stateVersionChanged);
        auto first = entity(QStringLiteral("a"));
        tracker.registerEntity(first);
        // The same id again replaces the earlier entity and does not add a second one. It still
        // counts as a registration: the version goes from 1 to 2, the signal fires again, and the
        // same line is logged twice.
        tracker.registerEntity(entity(QStringLiteral("a"), QStringLiteral("Second")));
        QCOMPARE(tracker.registeredEntities().size(), 1);
        QCOMPARE(tracker.registeredEntities().first()->entityName(), QStringLiteral("Second"));
        QCOMPARE(tracker.stateVersion(), 2);
        QCOMPARE(versions.count(), 2);

        // The replaced entity no longer moves the tracker.
        first->m_title.setWrappedValue(QStringLiteral("edited"));
        QVERIFY(!tracker.hasUnsavedChanges());

        // Removing an unknown id is no error. It still raises the version from 2 to 3 and writes a
        // log line, unlike discard() with an unknown id, which leaves the version alone.
        tracker.unregisterEntity(QStringLiteral("nobody"));
        QCOMPARE(tracker.stateVersion(), 3);
        // reset() sets the version back to 0 and does not count on from 3, so versions can only be
        // compared between two resets.
        tracker.reset();
        QCOMPARE(tracker.stateVersion(), 0);
        QVERIFY(tracker.registeredEntities().isEmpty());
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("ChangeTracker: Registered entity 'a'"),
                                               QStringLiteral("ChangeTracker: Registered entity 'a'"),
                                               QStringLiteral("ChangeTracker: Unregistered entity 'nobody'"),
                                               QStringLiteral("ChangeTracker: Reset change tracker state")}));
    }

    void registrationBeyondTheLimitIsRefused()
    {
        tessaro::ConsoleCapture console;
        UnifiedChangeTracker tracker(config(false, 2));
        QVERIFY(tracker.registerEntity(entity(QStringLiteral("a"))));
        QVERIFY(tracker.registerEntity(entity(QStringLiteral("b"))));
        // The pattern needs the quotes around the id, as the warning prints the id quoted. It is a
        // Qt warning and not a console line, so it appears even though logging is off and
        // console.lines() stays empty.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refused to register entity \"c\"")));
        QVERIFY(!tracker.registerEntity(entity(QStringLiteral("c"))));
        QCOMPARE(tracker.registeredEntities().size(), 2);
        // Two accepted registrations give version 2; the refused third one does not count as a
        // change of state.
        QCOMPARE(tracker.stateVersion(), 2);
        QVERIFY(console.lines().isEmpty());
    }

    void getEntityChecksTheType()
    {
        UnifiedChangeTracker tracker(config());
        tracker.registerEntity(entity(QStringLiteral("a")));
        QVERIFY(tracker.getEntity<FakeEntity>(QStringLiteral("a")));
        // The id exists but belongs to another type, and the answer is the same empty one as for
        // an id that is not registered. A caller cannot tell the two cases apart from this result.
        QVERIFY(!tracker.getEntity<HookedEntity>(QStringLiteral("a")));
        QVERIFY(!tracker.getEntity<FakeEntity>(QStringLiteral("b")));
    }

    // What a save button binds to: the tracker's answers follow every
    // keystroke without anyone calling notifyChange().
    void answersFollowEditsAsTheyHappen()
    {
        UnifiedChangeTracker tracker(config());
        auto a = entity(QStringLiteral("a"));
        tracker.registerEntity(a);
        // The spy is attached after registration, so it counts only the signals caused by the
        // edits below.
        QSignalSpy changed(&tracker, &UnifiedChangeTracker::changed);
        a->m_title.setWrappedValue(QStringLiteral("New"));
        // The lower bound is deliberate slack: one edit may lead to more than one signal, and the
        // rule under test is only that the tracker speaks up at all.
        QVERIFY(changed.count() >= 1);
        QVERIFY(tracker.hasUnsavedChanges());
        QVERIFY(tracker.canSubmit());
        // 31 characters is more than the title's rule accepts. The title is then changed and
        // invalid at once, so hasUnsavedChanges() alone would say yes while canSubmit() must say
        // no.
        a->m_title.setWrappedValue(QString(31, QLatin1Char('x')));
        QVERIFY(!tracker.isValid());
        QVERIFY(!tracker.canSubmit());
        // "Title" is the value the field started with. A field counts as changed by comparison
        // with its original value, so typing the old text back clears the change without a save or
        // a discard.
        a->m_title.setWrappedValue(QStringLiteral("Title"));
        QVERIFY(!tracker.hasUnsavedChanges());
        QVERIFY(tracker.isValid());
    }

    // An entity whose answer changes without its changed() signal is
    // re-read by notifyChange().
    void notifyChangeRereadsSilentChanges()
    {
        UnifiedChangeTracker tracker(config());
        auto a = entity(QStringLiteral("a"));
        tracker.registerEntity(a);
        // A plain member assignment that emits no signal. The tracker therefore still gives its
        // earlier answer in the next check, which shows that it keeps answers and does not ask the
        // entity on each call.
        a->overrideResult = invalidTitle;
        QVERIFY(tracker.isValid());
        tracker.notifyChange();
        QVERIFY(!tracker.isValid());
        // One step for the registration and one for notifyChange().
        QCOMPARE(tracker.stateVersion(), 2);
    }

    void changeDescriptionNamesUpToTwoEntities_data()
    {
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << QStringLiteral("No changes to submit");
        QTest::newRow("one") << 1 << QStringLiteral("Alpha has changes");
        QTest::newRow("two") << 2 << QStringLiteral("Alpha and Beta have changes");
        // From three changed entities on the names give way to a number. The fourth row checks
        // that the number is the real count and not a fixed text.
        QTest::newRow("three") << 3 << QStringLiteral("3 entities have changes");
        QTest::newRow("four") << 4 << QStringLiteral("4 entities have changes");
    }

    void changeDescriptionNamesUpToTwoEntities()
    {
        QFETCH(int, changed);
        QFETCH(QString, expected);
        UnifiedChangeTracker tracker(config());
        // There is one name more than the largest row edits, so even with four changes one
        // registered entity stays unchanged and must not be counted. The order matters too: "Alpha
        // and Beta" follows the order of registration.
        const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                                QStringLiteral("Delta"), QStringLiteral("Unchanged")};
        QList<std::shared_ptr<FakeEntity>> entities;
        for (const QString &name : names)
            entities << entity(name.toLower(), name);
        tracker.registerEntities(entities);
        for (int i = 0; i < changed; ++i)
            entities[i]->m_title.setWrappedValue(QStringLiteral("changed"));
        QCOMPARE(tracker.changeDescription(), expected);
        QCOMPARE(tracker.entitiesWithChanges().size(), changed);
    }

    void statusTexts_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("invalid");
        QTest::addColumn<QString>("status");
        // Missing changes win over validation issues: two invalid entities are present, yet the
        // status speaks only of there being nothing to submit. The next row has an edit, and only
        // then does the issue count show.
        QTest::newRow("no changes, invalid") << false << 2 << QStringLiteral("No changes to submit");
        QTest::newRow("changes, one issue") << true << 1 << QStringLiteral("1 issue to fix");
        QTest::newRow("changes, three issues") << true << 3 << QStringLiteral("3 issues to fix");
        QTest::newRow("changes, valid") << true << 0 << QStringLiteral("Ready to submit");
    }

    void statusTexts()
    {
        QFETCH(bool, edit);
        QFETCH(int, invalid);
        QFETCH(QString, status);
        UnifiedChangeTracker tracker(config());
        auto edited = entity(QStringLiteral("edited"));
        tracker.registerEntity(edited);
        for (int i = 0; i < invalid; ++i) {
            // Each entity needs its own id, since a repeated id would replace the one before and
            // the issue count would stay at 1.
            auto bad = entity(QStringLiteral("bad%1").arg(i));
            bad->overrideResult = invalidTitle;
            tracker.registerEntity(bad);
        }
        if (edit)
            edited->m_title.setWrappedValue(QStringLiteral("New"));
        QCOMPARE(tracker.statusText(), status);
        // The invalid entities are listed even in the row where the status text does not mention
        // them. The lists depend on validity alone, not on changes.
        QCOMPARE(tracker.validationErrors().size(), invalid);
        QCOMPARE(tracker.entitiesWithErrors().size(), invalid);
    }

    void perEntityAnswers()
    {
        UnifiedChangeTracker tracker(config());
        auto changedInvalid = entity(QStringLiteral("ci"));
        auto unchangedInvalid = entity(QStringLiteral("ui"));
        auto changedValid = entity(QStringLiteral("cv"));
        // These edits are made before registration, so the checks below also show that the tracker
        // picks up the state an entity already has when it joins.
        changedInvalid->m_title.setWrappedValue(QString(31, QLatin1Char('x')));
        unchangedInvalid->overrideResult = invalidTitle;
        changedValid->m_title.setWrappedValue(QStringLiteral("New"));
        tracker.registerEntities(QList{changedInvalid, unchangedInvalid, changedValid});

        QCOMPARE(tracker.getStatusText(QStringLiteral("nobody")), QStringLiteral("Entity not found"));
        // This entity is invalid but unchanged, and the text says "No changes": the per-entity
        // status looks at changes first and at validity second, as statusText() does for the whole
        // tracker.
        QCOMPARE(tracker.getStatusText(QStringLiteral("ui")), QStringLiteral("No changes"));
        QCOMPARE(tracker.getStatusText(QStringLiteral("ci")), QStringLiteral("Has validation issues"));
        QCOMPARE(tracker.getStatusText(QStringLiteral("cv")), QStringLiteral("Ready to submit"));
        QCOMPARE(tracker.getChangeDescription(QStringLiteral("nobody")), QStringLiteral("Entity not found"));
        QCOMPARE(tracker.getChangeDescription(QStringLiteral("cv")), QStringLiteral("Changed from 'Title' to 'New'"));
        QVERIFY(!tracker.hasChanges(QStringLiteral("nobody")));
        // An unknown id is neither changed nor valid. Code that reads false from isValid() as "has
        // issues" would be wrong for such an id; the empty optional from getValidationResult() is
        // what sets the two apart.
        QVERIFY(!tracker.isValid(QStringLiteral("nobody")));
        QVERIFY(!tracker.getValidationResult(QStringLiteral("nobody")));
        QCOMPARE(tracker.getValidationResult(QStringLiteral("ui")), invalidTitle);
    }

    void submitAllIsBlockedByAnyInvalidEntity_data()
    {
        QTest::addColumn<int>("invalid");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("description");
        // With a single issue the description shows the issue itself, "Bad 0: Bad title", and
        // leaves the reason out. With two it shows the reason followed by the count, so "Fix 2
        // issues" and "(2 issues)" both appear.
        QTest::newRow("one") << 1 << QStringLiteral("Fix this issue")
                             << QStringLiteral("Cannot submit: Bad 0: Bad title");
        QTest::newRow("two") << 2 << QStringLiteral("Fix 2 issues")
                             << QStringLiteral("Cannot submit: Fix 2 issues (2 issues)");
    }

    void submitAllIsBlockedByAnyInvalidEntity()
    {
        QFETCH(int, invalid);
        QFETCH(QString, reason);
        QFETCH(QString, description);
        UnifiedChangeTracker tracker(config());
        auto good = entity(QStringLiteral("good"));
        good->m_title.setWrappedValue(QStringLiteral("New"));
        tracker.registerEntity(good);
        for (int i = 0; i < invalid; ++i) {
            auto bad = entity(QStringLiteral("bad%1").arg(i), QStringLiteral("Bad %1").arg(i));
            bad->overrideResult = invalidTitle; // unchanged, yet it blocks
            tracker.registerEntity(bad);
        }
        QVERIFY(!tracker.canSubmit());
        const ChangeTrackingError error = trackingError(tracker.submitAll());
        QCOMPARE(error.kind(), ChangeTrackingError::Kind::submissionBlocked);
        QCOMPARE(error.reason(), reason);
        QCOMPARE(error.details(), tracker.validationErrors());
        QCOMPARE(error.errorDescription(), description);
        // The valid, changed entity is not saved either. Validation is checked for the whole set
        // before the first save starts, so a blocked submission sends nothing.
        QCOMPARE(good->savesStarted, 0);
    }

    void errorDescriptions_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("description");
        // The reason with a count is the general form, also for zero details. Exactly one detail
        // is the special case in which that detail replaces both.
        QTest::newRow("blocked without details") << 0 << QStringLiteral("Cannot submit: Stop (0 issues)");
        QTest::newRow("blocked with one detail") << 1 << QStringLiteral("Cannot submit: A: broken");
        QTest::newRow("not found") << 2 << QStringLiteral("Could not find entity 'x'");
        QTest::newRow("failed") << 3 << QStringLiteral("Submission failed: network down");
        QTest::newRow("in progress") << 4 << QStringLiteral("A submission is already in progress");
    }

    void errorDescriptions()
    {
        QFETCH(int, which);
        QFETCH(QString, description);
        // The order must match the numbers in the `which` column of the data function, as the row
        // only carries an index into this array.
        const ChangeTrackingError errors[] = {
            ChangeTrackingError::submissionBlocked(QStringLiteral("Stop"), {}),
            ChangeTrackingError::submissionBlocked(QStringLiteral("Stop"), {QStringLiteral("A: broken")}),
            ChangeTrackingError::entityNotFound(QStringLiteral("x")),
            ChangeTrackingError::submissionFailed(std::make_exception_ptr(std::runtime_error("network down"))),
            ChangeTrackingError::submissionInProgress(),
        };
        QCOMPARE(errors[which].errorDescription(), description);
    }

    // Three saves run side by side on the main thread; the one that fails
    // last does not cut the others short, and its own error comes back.
    void submitAllRunsEverySaveAndRethrowsTheFailure()
    {
        tessaro::ConsoleCapture console;
        UnifiedChangeTracker tracker(config(true));
        auto fast = entity(QStringLiteral("fast"));
        auto late = entity(QStringLiteral("late"));
        auto middle = entity(QStringLiteral("middle"));
        // The three lengths are far enough apart to fix the finishing order: fast after 5 ms,
        // middle after 25 ms, late after 60 ms. The failing one sits in the middle of the
        // registration order but finishes last.
        fast->saveDuration = std::chrono::milliseconds(5);
        late->saveDuration = std::chrono::milliseconds(60);
        late->failure = QStringLiteral("store said no");
        middle->saveDuration = std::chrono::milliseconds(25);
        tracker.registerEntities(QList{fast, late, middle});
        for (const auto &e : {fast, late, middle})
            e->m_title.setWrappedValue(QStringLiteral("New"));
        // Read after the registrations and edits, so the later comparison covers the submission
        // alone. The console is cleared for the same reason, as registering wrote lines of its
        // own.
        const qint64 version = tracker.stateVersion();
        console.clear();

        try {
            testing::waitFor(tracker.submitAll());
            QFAIL("the failing save must surface");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("store said no"));
        }
        for (const auto &e : {fast, late, middle}) {
            // Every save ran to its end before the error was rethrown, the failing one included;
            // savesFinished counts ended saves, not successful ones.
            QCOMPARE(e->savesFinished, 1);
            QVERIFY(e->onMainThread);
        }
        // The last save started while the other two were still running.
        QCOMPARE(std::max({fast->maxInFlight, late->maxInFlight, middle->maxInFlight}), 3);
        QVERIFY(!fast->hasUnsavedChanges());
        QVERIFY(!middle->hasUnsavedChanges());
        QVERIFY(late->hasUnsavedChanges());
        // A partly failed submission leaves the version where it was, although two of the three
        // entities were saved. The log agrees: it has the starting line and no success line.
        QCOMPARE(tracker.stateVersion(), version);
        QVERIFY(!tracker.isSubmitting());
        QCOMPARE(console.lines(), QStringList{QStringLiteral("ChangeTracker: Submitting 3 entities")});
    }

    void theFirstFailureToFinishIsReported()
    {
        UnifiedChangeTracker tracker(config());
        // Registration order and finishing order are opposed on purpose: a-slow is registered
        // first but fails after 40 ms, b-quick after 5 ms. Reporting by registration order would
        // give "slow failure".
        auto slow = entity(QStringLiteral("a-slow"));
        auto quick = entity(QStringLiteral("b-quick"));
        slow->saveDuration = std::chrono::milliseconds(40);
        slow->failure = QStringLiteral("slow failure");
        quick->saveDuration = std::chrono::milliseconds(5);
        quick->failure = QStringLiteral("quick failure");
        tracker.registerEntities(QList{slow, quick});
        slow->m_title.setWrappedValue(QStringLiteral("x"));
        quick->m_title.setWrappedValue(QStringLiteral("y"));
        // A failed save leaves its title changed, so the second submitAll() below has the same two
        // entities to send and meets the same two failures.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::waitFor(tracker.submitAll()));
        try {
            testing::waitFor(tracker.submitAll());
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("quick failure"));
        }
    }

    void submitAllSuccessBumpsTheVersion()
    {
        tessaro::ConsoleCapture console;
        UnifiedChangeTracker tracker(config(true));
        auto a = entity(QStringLiteral("a"));
        auto untouched = entity(QStringLiteral("untouched"));
        tracker.registerEntities(QList{a, untouched});
        a->m_title.setWrappedValue(QStringLiteral("New"));
        console.clear();
        QSignalSpy submitting(&tracker, &UnifiedChangeTracker::submittingChanged);
        testing::waitFor(tracker.submitAll());
        // Two registrations and one successful submission. The whole submission counts as one
        // step, however many entities it saves.
        QCOMPARE(tracker.stateVersion(), 3);
        QVERIFY(!tracker.hasUnsavedChanges());
        // Only changed entities are sent, which is also why the log line says 1 although two are
        // registered.
        QCOMPARE(untouched->savesStarted, 0);
        // One signal when the submission starts and one when it ends.
        QCOMPARE(submitting.count(), 2);
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("ChangeTracker: Submitting 1 entities"),
                                               QStringLiteral("ChangeTracker: Successfully submitted all entities")}));
    }

    // Regression: a second save request while one runs must not save twice.
    void aSecondSubmissionWhileOneRunsIsRefused()
    {
        UnifiedChangeTracker tracker(config());
        auto a = entity(QStringLiteral("a"));
        a->saveDuration = std::chrono::milliseconds(30);
        tracker.registerEntity(a);
        a->m_title.setWrappedValue(QStringLiteral("New"));

        // The task starts running at the call, not when it is awaited, so the tracker is busy by
        // the next line. The task is kept in a variable because the first submission must still be
        // alive while the others are tried.
        auto running = tracker.submitAll();
        QVERIFY(tracker.isSubmitting());
        // One announced message covers one warning, so the line is repeated for the second
        // attempt. submit() and submitAll() share the same busy state: each is refused while the
        // other's kind of submission runs.
        QTest::ignoreMessage(QtWarningMsg, "Refused a submission while another one runs");
        QCOMPARE(trackingError(tracker.submitAll()).kind(), ChangeTrackingError::Kind::submissionInProgress);
        QTest::ignoreMessage(QtWarningMsg, "Refused a submission while another one runs");
        QCOMPARE(trackingError(tracker.submit(QStringLiteral("a"))).kind(),
                 ChangeTrackingError::Kind::submissionInProgress);
        // The task can only be moved, not copied. Waiting for it here lets the save finish before
        // the entity and the tracker go out of scope.
        testing::waitFor(std::move(running));
        QCOMPARE(a->savesStarted, 1);
        QVERIFY(!tracker.isSubmitting());
    }

    // A submission held past the saves (a read-back after a save that got no
    // answer) keeps the tracker busy, refuses every other submission, and
    // tells each entity's outcome, not the first failure alone.
    void aHeldSubmissionTellsEachSaveAndRefusesOthersUntilDropped()
    {
        auto tracker = std::make_shared<UnifiedChangeTracker>(config());
        auto a = entity(QStringLiteral("a"));
        auto b = entity(QStringLiteral("b"));
        auto c = entity(QStringLiteral("c"));
        // The first failure comes after 1 ms and the other after 30 ms, so an early stop at the
        // first error would lose the "timed out" result. The success of b lies between them in
        // registration order.
        a->failure = QStringLiteral("refused");
        a->saveDuration = std::chrono::milliseconds(1);
        c->failure = QStringLiteral("timed out");
        c->saveDuration = std::chrono::milliseconds(30);
        tracker->registerEntities(QList{a, b, c});
        for (const auto &changed : {a, b, c})
            changed->m_title.setWrappedValue(QStringLiteral("New"));
        QCOMPARE(a->tracker(), tracker);

        QSignalSpy entitySubmitting(b.get(), &vantro::TrackableEntity::trackerSubmittingChanged);
        // The returned object stands for the right to submit: while it exists the tracker is busy,
        // and destroying it frees the tracker. A null pointer means that another submission
        // already holds that right.
        std::unique_ptr<UnifiedChangeTracker::Submission> held = tracker->beginSubmission();
        QVERIFY(held);
        QVERIFY(tracker->isSubmitting());
        QVERIFY(b->isTrackerSubmitting());
        // The entity passes the busy state on, so something bound to a single entity can react
        // without knowing the tracker. The count becomes 2 when the submission is dropped.
        QCOMPARE(entitySubmitting.count(), 1);
        const QList<UnifiedChangeTracker::SaveResult> results = testing::waitFor(tracker->submitEach(*held));
        QCOMPARE(results.size(), 3);
        // Call this only with an error that is set, as std::rethrow_exception() must not be given
        // a null pointer. A null error is how a SaveResult reports success.
        const auto message = [](const std::exception_ptr &error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what());
            }
        };
        // Results come in registration order, whatever order the saves finish in. Each one names
        // its entity, so a caller need not match them by position.
        QCOMPARE(results[0].entity, a);
        QCOMPARE(message(results[0].error), QStringLiteral("refused"));
        QVERIFY(!results[1].error);
        QCOMPARE(message(results[2].error), QStringLiteral("timed out"));
        QVERIFY(!b->hasUnsavedChanges());

        // Still held: nothing else is sent meanwhile.
        QVERIFY(tracker->isSubmitting());
        QTest::ignoreMessage(QtWarningMsg, "Refused a submission while another one runs");
        QTest::ignoreMessage(QtWarningMsg, "Refused a submission while another one runs");
        // beginSubmission() reports a refusal by returning null, whereas submitAll() throws. Both
        // write the same warning, hence the two announced messages.
        QVERIFY(!tracker->beginSubmission());
        QCOMPARE(trackingError(tracker->submitAll()).kind(), ChangeTrackingError::Kind::submissionInProgress);
        QCOMPARE(a->savesStarted, 1);
        // Nor discarded, nor moved off what was sent.
        QTest::ignoreMessage(QtWarningMsg, "Refused a discard while a submission runs");
        QTest::ignoreMessage(QtWarningMsg, "Refused a discard while a submission runs");
        QTest::ignoreMessage(QtWarningMsg, "Refused a change of the entities while a submission runs");
        QVERIFY(!tracker->discardAll());
        QVERIFY(!tracker->discard(QStringLiteral("a")));
        bool changed = false;
        // The callback must not run at all while the submission is held. The flag proves that,
        // since a false return value alone would not rule out that the change had been made.
        QVERIFY(!tracker->changeUnlessSubmitting([&changed] { changed = true; }));
        QVERIFY(!changed);
        QCOMPARE(a->discards, 0);
        QVERIFY(a->hasUnsavedChanges());
        held.reset();
        // The same call succeeds as soon as the submission is dropped, so the refusal came from
        // the held object and not from the failed saves, which left a and c unsaved.
        QVERIFY(tracker->changeUnlessSubmitting([&changed] { changed = true; }));
        QVERIFY(changed);
        QVERIFY(!tracker->isSubmitting());
        QCOMPARE(entitySubmitting.count(), 2);

        // Only the listed entities are saved.
        held = tracker->beginSubmission();
        // Only a is allowed to succeed now. c still has its unsaved title and would be sent again
        // without the list of ids, so savesStarted staying at 1 shows that the list is respected.
        a->failure.clear();
        const auto only = testing::waitFor(tracker->submitEach(*held, QStringList{QStringLiteral("a")}));
        QCOMPARE(only.size(), 1);
        QVERIFY(!only[0].error);
        QCOMPARE(c->savesStarted, 1);
        held.reset();
        // Unregistering also cuts the entity's link to its tracker, which was checked against the
        // same tracker right after registration.
        tracker->unregisterEntity(QStringLiteral("a"));
        QVERIFY(!a->tracker());
    }

    // Regression: text typed while the save is in flight stays unsaved.
    void anEditDuringTheSaveStaysAChange()
    {
        UnifiedChangeTracker tracker(config());
        auto a = entity(QStringLiteral("a"));
        a->saveDuration = std::chrono::milliseconds(30);
        tracker.registerEntity(a);
        a->m_title.setWrappedValue(QStringLiteral("Sent"));
        auto running = tracker.submitAll();
        // The save began with the call above and took "Sent" with it. This edit falls within its
        // 30 ms, before the entity marks anything as saved.
        a->m_title.setWrappedValue(QStringLiteral("Sent, then more"));
        testing::waitFor(std::move(running));
        // The original value becomes the text that was sent, not the text now in the field. Taking
        // the current value would make "Sent, then more" look saved and the added words would
        // never go out.
        QCOMPARE(a->m_title.originalValue(), QStringLiteral("Sent"));
        QVERIFY(a->hasUnsavedChanges());
        QVERIFY(tracker.hasUnsavedChanges());
        QCOMPARE(tracker.statusText(), QStringLiteral("Ready to submit"));
    }

    void submitOneEntity()
    {
        UnifiedChangeTracker tracker(config());
        auto a = entity(QStringLiteral("a"), QStringLiteral("Alpha"));
        auto b = entity(QStringLiteral("b"));
        tracker.registerEntities(QList{a, b});

        // The checks run from the outside in: an unknown id first, then an entity without changes,
        // then an invalid one, and only after that does a save start.
        const ChangeTrackingError notFound = trackingError(tracker.submit(QStringLiteral("x")));
        QCOMPARE(notFound.kind(), ChangeTrackingError::Kind::entityNotFound);
        QCOMPARE(notFound.errorDescription(), QStringLiteral("Could not find entity 'x'"));
        QCOMPARE(trackingError(tracker.submit(QStringLiteral("a"))).kind(), ChangeTrackingError::Kind::nothingToSubmit);

        a->m_title.setWrappedValue(QString());
        const ChangeTrackingError blocked = trackingError(tracker.submit(QStringLiteral("a")));
        // The reason for one entity is a fixed text, while the details name the entity: "Alpha:
        // Title is required". As there is one detail, the description shows that and drops the
        // reason.
        QCOMPARE(blocked.reason(), QStringLiteral("Fix validation issue"));
        QCOMPARE(blocked.details(), QStringList{QStringLiteral("Alpha: Title is required")});
        QCOMPARE(blocked.errorDescription(), QStringLiteral("Cannot submit: Alpha: Title is required"));

        a->m_title.setWrappedValue(QStringLiteral("Good"));
        a->failure = QStringLiteral("offline");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::waitFor(tracker.submit(QStringLiteral("a"))));
        // Still the two registrations: a failed save does not raise the version, and the
        // successful retry below brings it to 3.
        QCOMPARE(tracker.stateVersion(), 2);
        a->failure.clear();
        testing::waitFor(tracker.submit(QStringLiteral("a")));
        QCOMPARE(tracker.stateVersion(), 3);
        QVERIFY(!a->hasUnsavedChanges());
        QCOMPARE(b->savesStarted, 0);
    }

    void discarding()
    {
        tessaro::ConsoleCapture console;
        UnifiedChangeTracker tracker(config(true));
        auto a = entity(QStringLiteral("a"));
        auto b = entity(QStringLiteral("b"));
        tracker.registerEntities(QList{a, b});
        console.clear();

        // Nothing has changed yet, but the call still counts: no entity is asked to discard, while
        // the version goes from 2 to 3 and both log lines are written with a count of 0.
        tracker.discardAll();
        QCOMPARE(a->discards + b->discards, 0);
        QCOMPARE(tracker.stateVersion(), 3);
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("ChangeTracker: Discarding changes in 0 entities"),
                                               QStringLiteral("ChangeTracker: Successfully discarded all changes")}));

        a->m_title.setWrappedValue(QStringLiteral("New"));
        tracker.discardAll();
        // Only entities with changes are asked to discard, so b is left alone although the call
        // concerns the whole tracker.
        QCOMPARE(a->discards, 1);
        QCOMPARE(b->discards, 0);
        QCOMPARE(a->m_title.wrappedValue(), QStringLiteral("Title"));
        QVERIFY(!tracker.hasUnsavedChanges());

        // An unknown id leaves the version at 4, the value the second discardAll() gave it. The
        // discard of b afterwards brings it to 5.
        tracker.discard(QStringLiteral("nobody"));
        QCOMPARE(tracker.stateVersion(), 4);
        b->m_subtitle.setWrappedValue(QStringLiteral("x"));
        tracker.discard(QStringLiteral("b"));
        QCOMPARE(tracker.stateVersion(), 5);
        QVERIFY(!tracker.hasUnsavedChanges());
    }

    // Regression: rules attached after construction must show at once once
    // the entity re-validates, so readiness sees the empty required field.
    void rulesAttachedLateReportAfterRevalidation()
    {
        UnifiedChangeTracker tracker(config());
        // Serves as the contrast and is never registered: its name is just as empty as the other
        // one's, yet it counts as valid because its rules have not run.
        auto stale = std::make_shared<LateRulesEntity>(false);
        QVERIFY(stale->isValid()); // addValidation alone runs no rule
        tracker.registerEntity(std::make_shared<LateRulesEntity>(true));
        QVERIFY(!tracker.isValid());
        // The tracker puts the entity's name in front of the rule's message, "Late" and "Value is
        // required". The other three fields are filled, so they add nothing.
        QCOMPARE(tracker.validationErrors(), QStringList{QStringLiteral("Late: Value is required")});
        QCOMPARE(tracker.getValidationSummary().allValidationIssues.size(), 1);
    }

    void fieldListingsInRegistrationAndDeclarationOrder()
    {
        UnifiedChangeTracker tracker(config());
        // The ids sort the other way round from the registration order, so a listing sorted by id
        // would fail the comparison of names.
        auto second = entity(QStringLiteral("z-second"));
        auto first = entity(QStringLiteral("a-first"));
        Flag flag;
        first->registerTrackedField(&flag, QString());
        tracker.registerEntities(QList{second, first});
        // An empty title breaks the required rule on one entity only. The title of the other stays
        // valid, which gives the summary one satisfied and one failing required field.
        second->m_title.setWrappedValue(QString());

        const auto pairs = tracker.allFieldValidationResults();
        QStringList names;
        for (const auto &pair : pairs)
            names << pair.fieldName;
        QCOMPARE(names, (QStringList{QStringLiteral("title"), QStringLiteral("_subtitle"), QStringLiteral("title"),
                                     QStringLiteral("_subtitle")}));
        QCOMPARE(pairs[0].result.message(), QStringLiteral("Title is required"));
        // Two entities with a title and a subtitle each make four, and the flag is the fifth. The
        // four names above leave the flag out, because that list needs a validation result.
        QCOMPARE(tracker.totalTrackedFieldCount(), 5); // the flag counts, though it is not validatable
        // The flag was registered without a name and had none of its own, so the listing gave it
        // this placeholder.
        QCOMPARE(flag.name, QStringLiteral("unknown"));
        QCOMPARE(tracker.validatedFieldNames(),
                 (QStringList{QStringLiteral("_subtitle"), QStringLiteral("title"), QStringLiteral("_subtitle")}));

        const auto summary = tracker.getValidationSummary();
        // The titles are the required fields, one for each entity; the subtitles do not count.
        // validRequiredFields holds the single title that still has text.
        QCOMPARE(summary.totalRequiredFields, 2);
        QCOMPARE(summary.validRequiredFields, QStringList{QStringLiteral("title")});
        QCOMPARE(summary.allValidationIssues.size(), 1);
        QCOMPARE(summary.allValidationIssues[0].fieldName, QStringLiteral("title"));

        // Listing named the fields, so descriptions use the named form.
        QCOMPARE(second->m_title.changeDescription(), QStringLiteral("title: 'Title' → ''"));
    }

    void discoveryLeavesUnnamedFieldsAlone()
    {
        FakeEntity a(QStringLiteral("a"), QStringLiteral("A"));
        Flag flag;
        flag.name = QStringLiteral("kept");
        a.registerTrackedField(&flag, QString());
        QCOMPARE(PropertyDiscovery::findTrackedProperties(a).size(), 3);
        // Discovery fills in a name only where there is none, so one that was set by hand stays.
        // The title gets its name by the same pass.
        QCOMPARE(flag.name, QStringLiteral("kept"));
        QCOMPARE(a.m_title.propertyName(), QStringLiteral("title"));
        {
            // A tracked field registers itself with its owner when it is built and removes itself
            // when it is destroyed. The inner block ends the field's life early, so the count goes
            // from 3 to 4 and back; without the removal the entity would keep a pointer to a dead
            // field.
            Tracked<int> temporary(&a, QStringLiteral("_temporary"), 1);
            QCOMPARE(a.registeredFields().size(), 4);
        }
        QCOMPARE(a.registeredFields().size(), 3);
    }

    // Regression: reading the listings again emits no name change, so a view
    // that refreshes on it does not loop.
    void listingsTwiceEmitNoNameChanges()
    {
        UnifiedChangeTracker tracker(config());
        auto a = entity(QStringLiteral("a"));
        tracker.registerEntity(a);
        QSignalSpy names(&a->m_title, &TrackedBase::propertyNameChanged);
        tracker.allFieldValidationResults();
        // The first listing names the title, and that is the one change of name. The later calls
        // find the name already set and emit nothing.
        QCOMPARE(names.count(), 1);
        tracker.allFieldValidationResults();
        tracker.getValidationSummary();
        tracker.totalTrackedFieldCount();
        QCOMPARE(names.count(), 1);
    }

    void impactGroupsInDisplayOrder()
    {
        using RS = BusinessImpact::RejectionSeverity;
        // Builds a result with just the parts that grouping and sorting look at. A priority is
        // given through a display behaviour, so a result made without one has no display behaviour
        // at all.
        auto make = [](bool valid, ValidationSeverity severity, const QString &message,
                       std::optional<BusinessImpact> impact, std::optional<qint64> priority = std::nullopt) {
            std::optional<DisplayBehavior> display;
            if (priority)
                display = DisplayBehavior{DisplayBehavior::DisplayTiming::onBlur(), *priority, std::nullopt};
            return ValidationResult(valid, severity, message, std::nullopt, std::nullopt, impact, std::nullopt,
                                    display);
        };
        // Each result covers one case of the grouping: the impacts, a valid result with a blocker
        // impact, a critical one whose impact is only suboptimal, and two that have no impact and
        // must appear in no group.
        const QList<ValidationResult> results{
            make(false, ValidationSeverity::error, QStringLiteral("risk 800"),
                 BusinessImpact::rejectionRisk(RS::medium), 800),
            make(true, ValidationSeverity::info, QStringLiteral("chance 900"),
                 BusinessImpact::opportunity(QStringLiteral("b")), 900),
            make(false, ValidationSeverity::error, QStringLiteral("risk 1000"), BusinessImpact::rejectionRisk(RS::low),
                 1000),
            make(false, ValidationSeverity::error, QStringLiteral("blocker 1000"),
                 BusinessImpact::blocker(QStringLiteral("r")), 1000),
            ValidationResult::valid(),
            make(true, ValidationSeverity::none, QStringLiteral("filled required"),
                 BusinessImpact::blocker(QStringLiteral("Required field"))),
            make(false, ValidationSeverity::critical, QStringLiteral("critical suboptimal"),
                 BusinessImpact::suboptimal(QStringLiteral("a"))),
            make(false, ValidationSeverity::warning, QStringLiteral("invalid warning, no impact"), std::nullopt),
        };
        UnifiedChangeTracker tracker(config());
        for (int i = 0; i < results.size(); ++i) {
            auto e = entity(QStringLiteral("e%1").arg(i));
            e->overrideResult = results[i];
            tracker.registerEntity(e);
        }
        auto messages = [](const QList<ValidationResult> &list) {
            QStringList texts;
            for (const auto &r : list)
                texts << r.message();
            return texts;
        };
        // A result gets in here by its blocker impact, even when it is valid like "filled
        // required", or by critical severity, whatever its impact.
        QCOMPARE(messages(tracker.blockers()),
                 (QStringList{QStringLiteral("blocker 1000"), QStringLiteral("filled required"),
                              QStringLiteral("critical suboptimal")}));
        // The group is not sorted by priority: the risk with 800 stands before the one with 1000.
        QCOMPARE(messages(tracker.rejectionRisks()),
                 (QStringList{QStringLiteral("risk 800"), QStringLiteral("risk 1000")}));
        // The critical result appears here as well as among the blockers, since its impact is
        // suboptimal. The groups may overlap.
        QCOMPARE(messages(tracker.optimizations()), QStringList{QStringLiteral("critical suboptimal")});
        QCOMPARE(messages(tracker.opportunities()), QStringList{QStringLiteral("chance 900")});
        // The groups are joined in the order tested above, duplicates kept, and sorted by falling
        // priority with ties left in place. The critical result has no priority of its own but
        // lands among the 1000s, twice, as it came in through two groups. The order is then 1000
        // four times, 900, 800, and last "filled required", which has neither priority nor
        // severity.
        QCOMPARE(
            messages(tracker.enhancedValidationResults()),
            (QStringList{QStringLiteral("blocker 1000"), QStringLiteral("critical suboptimal"),
                         QStringLiteral("risk 1000"), QStringLiteral("critical suboptimal"),
                         QStringLiteral("chance 900"), QStringLiteral("risk 800"), QStringLiteral("filled required")}));
    }

    void defaultSaveAndDiscardRunTheHooksAndForgetTheCacheEntry()
    {
        HookedEntity hooked;
        const QString key = QStringLiteral("hooked:validation");
        QCOMPARE(hooked.validationCacheKey(), key);

        // Plants an entry under the key; the answer is ignored. Without it the later check would
        // find the cache empty whether or not the discard had cleared it.
        sharedCacheHolds(key);
        hooked.field.setWrappedValue(QStringLiteral("b"));
        hooked.TrackableEntity::discardChanges();
        QCOMPARE(hooked.calls, (QStringList{QStringLiteral("willDiscard"), QStringLiteral("didDiscard")}));
        QCOMPARE(hooked.field.wrappedValue(), QStringLiteral("b")); // the default touches no field
        // Shows that the discard dropped the entry and, being a miss, puts a new one in. The
        // failed save below relies on that new entry.
        QVERIFY(!sharedCacheHolds(key));

        hooked.calls.clear();
        hooked.failWillSave = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::waitFor(hooked.saveChanges()));
        QCOMPARE(hooked.calls, QStringList{QStringLiteral("willSave")});
        // A save stopped in willSave() reaches neither didSave() nor the clearing of the cache, so
        // the entry planted by the previous probe is still there.
        QVERIFY(sharedCacheHolds(key));

        hooked.calls.clear();
        hooked.failWillSave = false;
        testing::waitFor(hooked.saveChanges());
        QCOMPARE(hooked.calls, (QStringList{QStringLiteral("willSave"), QStringLiteral("didSave")}));
        QVERIFY(!sharedCacheHolds(key));
        QVERIFY(hooked.hasUnsavedChanges()); // the default marks nothing saved
    }

    // A discard that keeps some fields (typed in while the service was read)
    // settles the entity around the fields it discards as the entity's own
    // discard does, and is refused, touching nothing, while a save runs.
    void aFieldWiseDiscardSettlesTheEntityAndWaitsForASave()
    {
        UnifiedChangeTracker tracker(config(false));
        auto hooked = std::make_shared<HookedEntity>();
        tracker.registerEntity(hooked);
        const QString key = hooked->validationCacheKey();
        hooked->field.setWrappedValue(QStringLiteral("b"));
        hooked->other.setWrappedValue(QStringLiteral("typed"));
        // Lists the fields to leave alone, not the ones to discard. Fields are identified by
        // address, so the pointers must belong to this very entity.
        const QList<const ChangeDetectable *> kept{&hooked->other};

        std::unique_ptr<UnifiedChangeTracker::Submission> held = tracker.beginSubmission();
        QTest::ignoreMessage(QtWarningMsg, "Refused a discard while a submission runs");
        QVERIFY(!tracker.discardFields(hooked->entityId(), kept));
        // The refusal comes before willDiscard(), so the entity is not told of a discard that does
        // not take place.
        QVERIFY(hooked->calls.isEmpty());
        QCOMPARE(hooked->field.wrappedValue(), QStringLiteral("b"));
        held.reset();

        // Plants a cache entry again, so that the check after the discard can tell whether it was
        // dropped.
        sharedCacheHolds(key);
        const int version = tracker.stateVersion();
        QVERIFY(tracker.discardFields(hooked->entityId(), kept));
        QCOMPARE(hooked->calls, (QStringList{QStringLiteral("willDiscard"), QStringLiteral("didDiscard")}));
        QCOMPARE(hooked->field.wrappedValue(), QStringLiteral("a"));
        QCOMPARE(hooked->other.wrappedValue(), QStringLiteral("typed"));
        QVERIFY(!sharedCacheHolds(key));
        QVERIFY(tracker.stateVersion() > version);
        // The kept field still differs from its original "o", so the tracker goes on reporting
        // unsaved changes after a successful discard.
        QVERIFY(tracker.hasUnsavedChanges());
    }
};

// Runs the tests under a QCoreApplication without a GUI; the timed saves need its event loop. The
// .moc include after it is required because classes with Q_OBJECT are declared in this .cpp and
// not in a header.
QTEST_GUILESS_MAIN(TstChangeTracker)
#include "tst_change_tracker.moc"
