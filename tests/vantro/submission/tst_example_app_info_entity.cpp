/*
 * Qt Test cases for a field that tracks changes against its saved value, for an entity built from
 * three such fields, and for that entity inside the submission coordinator. They drive state
 * through the field setters, then compare flags, generated rules and items, and the exact console
 * text. Tasks returned by the code under test are run to their end with testing::waitFor. Where an
 * edit or a cancellation has to overlap a save, it is placed between obtaining the task and
 * waiting for it. The cases build their own objects, so none relies on another having run first.
 */
#include "console.h"
#include "default_submission_coordinator.h"
#include "example_app_info_entity.h"
#include "submission_fakes.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantro;
using namespace std::chrono_literals;
using ItemStatus = CompletionItem::CompletionStatus;

class TestExampleAppInfoEntity : public QObject {
    Q_OBJECT
private slots:
    void fieldPrintsEveryAssignment()
    {
        // Capturing begins before the field is built, so the empty list below shows that
        // construction prints nothing.
        tessaro::ConsoleCapture console;
        ChangeTrackingField<QString> field(QStringLiteral("x"));
        QVERIFY(!field.hasUnsavedChanges());
        QVERIFY(console.lines().isEmpty());

        // Three assignments (y, x, x) must give three notifications, even though the flag itself
        // only flips twice, to true and back to false.
        QSignalSpy flag(&field, &ChangeTrackingFieldBase::hasUnsavedChangesChanged);
        field.setValue(QStringLiteral("y"));
        QVERIFY(field.hasUnsavedChanges());
        field.setValue(QStringLiteral("x"));
        QVERIFY(!field.hasUnsavedChanges());
        field.setValue(QStringLiteral("x")); // equal value: still a line and a notification
        QCOMPARE(flag.count(), 3);
        QCOMPARE(console.lines(),
                 (QStringList{QStringLiteral("🔄 ChangeTrackingField changed: y (hasUnsavedChanges: true)"),
                              QStringLiteral("🔄 ChangeTrackingField changed: x (hasUnsavedChanges: false)"),
                              QStringLiteral("🔄 ChangeTrackingField changed: x (hasUnsavedChanges: false)")}));

        // The saved value moves here: it starts at 1, and markAsSaved makes it 2. Setting 1 again
        // therefore counts as a change, although the field was built with 1, and discarding goes
        // back to 2.
        ChangeTrackingField<int> number(1);
        console.clear();
        number.setValue(2);
        // Marking as saved prints nothing, whereas discarding prints a line as an assignment does.
        // That is why four calls leave three lines.
        number.markAsSaved();
        QVERIFY(!number.hasUnsavedChanges());
        number.setValue(1);
        QVERIFY(number.hasUnsavedChanges());
        number.discardChanges();
        QCOMPARE(number.value(), 2);
        QVERIFY(!number.hasUnsavedChanges());
        QCOMPARE(console.lines(),
                 (QStringList{QStringLiteral("🔄 ChangeTrackingField changed: 2 (hasUnsavedChanges: true)"),
                              QStringLiteral("🔄 ChangeTrackingField changed: 1 (hasUnsavedChanges: true)"),
                              QStringLiteral("🔄 ChangeTrackingField changed: 2 (hasUnsavedChanges: false)")}));
    }

    void entityReportsItsStateOnTheConsole()
    {
        ExampleAppInfoEntity entity(0ms);
        tessaro::ConsoleCapture console;
        // These getters print as a side effect. The order of the calls fixes the order of the
        // expected lines, and one extra call would break the comparison.
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(entity.changeDescription(), QString());
        QCOMPARE(
            console.lines(),
            (QStringList{QStringLiteral(
                             "📊 Entity hasUnsavedChanges: false (appName: false, subtitle: false, description: false)"),
                         QStringLiteral("📝 changedPropertiesDescription: ''")}));

        entity.subtitle()->setValue(QStringLiteral("Sub"));
        entity.appDescription()->setValue(QStringLiteral("Desc"));
        // Drops the lines printed by the two assignments above, so that only the entity's own
        // output is compared.
        console.clear();
        QCOMPARE(entity.changeDescription(), QStringLiteral("Subtitle, Description"));
        // This call accounts for two of the expected lines: the entity's change state comes first,
        // then the hasUpdates line.
        QVERIFY(entity.hasUpdates());
        QCOMPARE(
            console.lines(),
            (QStringList{
                QStringLiteral("📝 changedPropertiesDescription: 'Subtitle, Description'"),
                QStringLiteral("📊 Entity hasUnsavedChanges: true (appName: false, subtitle: true, description: true)"),
                QStringLiteral("🔄 Entity hasUpdates: true - SwiftUI will auto-update!")}));
    }

    void validationRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("failures"); // messages of the failing rules, in rule order
        // An empty name breaks both rules and both messages are expected, so the first failure
        // must not stop the second rule.
        QTest::newRow("empty") << QString()
                               << QStringList{QStringLiteral("App name is required"),
                                              QStringLiteral("App name must be at least 3 characters")};
        QTest::newRow("two characters") << QStringLiteral("ab")
                                        << QStringList{QStringLiteral("App name must be at least 3 characters")};
        QTest::newRow("three characters") << QStringLiteral("abc") << QStringList{};
        // Blanks count as content here: three of them satisfy the required rule as well as the
        // minimum length of three.
        QTest::newRow("three spaces are not trimmed") << QStringLiteral("   ") << QStringList{};
        // Two user-perceived characters, though four code units.
        QTest::newRow("two flags") << QStringLiteral("🇩🇪🇫🇷")
                                   << QStringList{QStringLiteral("App name must be at least 3 characters")};
    }
    void validationRules()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, failures);
        auto entity = std::make_shared<ExampleAppInfoEntity>(0ms);
        entity->appName()->setValue(name);
        const auto rules = entity->createValidationRules();
        QCOMPARE(rules.size(), 2);
        QVERIFY(rules[0].id != rules[1].id);
        // Rule ids are made anew on each call, so an id from one list can't be used to find the
        // same rule in another.
        QVERIFY(entity->createValidationRules()[0].id != rules[0].id);
        QStringList messages;
        // Runs both rules regardless of failures and keeps the first error of each failing one.
        // For "ab" only the length rule fails, which leaves a single message.
        for (const auto &rule : rules) {
            const auto result = testing::waitFor(rule.validate(*entity));
            if (!result.isValid)
                messages.append(result.errors().constFirst().description);
        }
        QCOMPARE(messages, failures);
    }

    void completionItemsFollowTheValues()
    {
        ExampleAppInfoEntity entity(0ms);
        // The index checks below depend on the order name, subtitle, description, so the ids are
        // compared first.
        auto items = entity.createCompletionItems();
        QCOMPARE(testing::ids(items), (QStringList{QStringLiteral("app-name-set"), QStringLiteral("subtitle-set"),
                                                   QStringLiteral("description-set")}));
        // An empty app name is reported as missing, but an empty subtitle or description only as
        // optional.
        QCOMPARE(items[0].status, ItemStatus::missing());
        QCOMPARE(items[1].status, ItemStatus::optional());
        QCOMPARE(items[2].status, ItemStatus::optional());
        QCOMPARE(items[1].priority, CompletionItem::Priority::recommended);
        QCOMPARE(items[2].category, QStringLiteral("Basic Information"));

        entity.appName()->setValue(QStringLiteral("A"));
        entity.subtitle()->setValue(QStringLiteral("B"));
        entity.appDescription()->setValue(QStringLiteral("C"));
        // The list is requested again after the edits. One character is enough for a completed
        // item: "A" would fail the three-character rule, yet its item counts as done.
        for (const auto &entry : entity.createCompletionItems())
            QCOMPARE(entry.status, ItemStatus::completed());
    }

    void saveKeepsEditsMadeDuringItsPause()
    {
        ExampleAppInfoEntity entity(0ms);
        entity.appName()->setValue(QStringLiteral("Sent"));
        entity.subtitle()->setValue(QStringLiteral("Sub"));
        // The save takes the field values when it is called, so "Sent" is what gets stored,
        // whatever is typed before the task finishes.
        auto saving = entity.saveChanges();
        entity.appName()->setValue(QStringLiteral("Typed while saving"));
        testing::waitFor(std::move(saving));
        // The subtitle was not touched during the save and becomes clean. The app name now has
        // "Sent" as its saved value and a newer current one, so it stays changed.
        QVERIFY(!entity.subtitle()->hasUnsavedChanges());
        QVERIFY(entity.appName()->hasUnsavedChanges());
        QCOMPARE(entity.appName()->savedValue(), QStringLiteral("Sent"));
        // Discarding returns to the value just saved, not to the empty name the entity started
        // with, and so drops the text typed during the save.
        entity.discardChanges();
        QCOMPARE(entity.appName()->value(), QStringLiteral("Sent"));
    }

    void cancelledSaveChangesNothing()
    {
        // An hour's pause makes sure that the save is still waiting when it is cancelled.
        ExampleAppInfoEntity entity(1h);
        entity.appName()->setValue(QStringLiteral("Name"));
        auto saving = entity.saveChanges();
        entity.cancelPendingSave();
        // Cancellation reaches the caller as an exception from the awaited task. The saved value
        // has to remain empty and the edit has to stay pending.
        QVERIFY_THROWS_EXCEPTION(CancelledError, testing::waitFor(std::move(saving)));
        QVERIFY(entity.appName()->hasUnsavedChanges());
        QCOMPARE(entity.appName()->savedValue(), QString());

        // A later save is not affected by the earlier cancellation.
        ExampleAppInfoEntity quick(0ms);
        quick.appName()->setValue(QStringLiteral("Name"));
        // Cancelling while no save is running must leave nothing behind that would stop the save
        // started next.
        quick.cancelPendingSave();
        testing::waitFor(quick.saveChanges());
        QVERIFY(!quick.appName()->hasUnsavedChanges());
    }

    void worksAsAFeatureOfTheCoordinator()
    {
        DefaultSubmissionCoordinator coordinator(SubmissionConfiguration::defaultConfiguration());
        auto entity = std::make_shared<ExampleAppInfoEntity>(0ms);
        coordinator.registerFeature(entity);
        auto guide = coordinator.completionGuide();
        // Only the app name counts as required, hence 0 of 1. The empty subtitle and description
        // don't enter the figure.
        QCOMPARE(guide->completionStatus(), CompletionStatus::inProgress(0, 1));
        entity->appName()->setValue(QStringLiteral("Notes"));
        // The guide was obtained before the edit but reads the entity again, so it sees the new
        // name without being fetched anew.
        QCOMPARE(guide->completionStatus(), CompletionStatus::readyForSubmission());

        auto handle = entity->createChangeTracker();
        QCOMPARE(handle.entityId(), QStringLiteral("example-app-info"));
        // The handle has to point to this very entity, not to a copy of it.
        QVERIFY(handle.entity() == entity);

        auto tracker = coordinator.changeTracker();
        QCOMPARE(tracker->changeDescription(), QStringLiteral("App Name"));
        // Submitting through the tracker saves the entity, after which the tracker itself reports
        // no changes.
        testing::waitFor(tracker->submit());
        QVERIFY(!tracker->hasUnsavedChanges());
    }
};

// The guiless main creates a QCoreApplication, which supplies an event loop without needing a
// display. The moc include that follows is required because the Q_OBJECT class is declared in a
// source file, not in a header.
QTEST_GUILESS_MAIN(TestExampleAppInfoEntity)
#include "tst_example_app_info_entity.moc"
