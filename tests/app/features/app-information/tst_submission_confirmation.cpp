/*
 * Tests a checklist of three submission requirements, from its entity through its stored form to
 * its view. Tests build the entity over a settings file in a temporary directory, which is opened
 * before each test and removed after it, so no ticks carry over. Ticking sets a tracked field,
 * saving writes one JSON entry per app, and a second entity for the same app reads that entry
 * back. The view tests click real rows, and one of them holds a save open to see what the bar says
 * meanwhile.
 */
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "settings_store.h"
#include "submission_confirmation.h"
#include "submission_confirmation_section.h"
#include "submission_manager.h"
#include "tinted_button.h"
#include "tracked_form_container.h"
#include "wait_for.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tessaro;

namespace {

// The id also ends the bundle id, so "app-1" gives "com.app.app-1". The app info has no
// localizations and leaves its optional arguments empty.
AppStore::AppPtr makeApp(const QString &id)
{
    auto info =
        std::make_shared<AppStore::AppInfo>(QStringLiteral("info"), QList<AppStore::AppInfoLocalization>{},
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return std::make_shared<AppStore::App>(id, QStringLiteral("App"), QStringLiteral("com.app.") + id,
                                           QStringLiteral("SKU"), QStringLiteral("en-US"), std::nullopt, info);
}

// The settings file as a busy disk writes it: each save is held until released.
class LateConfirmations final : public QObject, public SubmissionConfirmationRepository {
    Q_OBJECT
public:
    // The inner repository works on the store passed in, so a test holding the same store can read
    // what was finally written.
    explicit LateConfirmations(std::shared_ptr<SettingsStore> defaults)
        : m_inner(std::move(defaults))
    {
    }
    QCoro::Task<void> saveState(QString appId, bool hasValidScreenshots, bool hasPricingConfigured,
                                bool hasDataUsageAnswers) override
    {
        // The save suspends here until released() is emitted. A signal emitted before this point
        // is not remembered, so a test has to see the save under way before releasing it. The
        // arguments are taken by value, which keeps them alive in the coroutine across the wait.
        co_await qCoro(this, &LateConfirmations::released);
        co_await m_inner.saveState(std::move(appId), hasValidScreenshots, hasPricingConfigured, hasDataUsageAnswers);
    }
    // Loading is not held back; only saves wait for the signal.
    QCoro::Task<std::optional<SubmissionConfirmationState>> loadState(QString appId) override
    {
        return m_inner.loadState(std::move(appId));
    }

signals:
    void released();

private:
    // Does the real reading and writing, so a released save leaves the same entry as an undelayed
    // one.
    LocalSubmissionConfirmationRepository m_inner;
};

} // namespace

class TstSubmissionConfirmation : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<SettingsStore> m_defaults;

    // Each call makes a new entity and a new repository over the current store. A second call with
    // the same id therefore stands for reopening the checklist.
    std::shared_ptr<SubmissionConfirmation> checklist(const QString &appId)
    {
        return std::make_shared<SubmissionConfirmation>(
            makeApp(appId), std::make_unique<LocalSubmissionConfirmationRepository>(m_defaults));
    }

private slots:
    // Qt Test runs init before, and cleanup after, each test function and each data row.
    void init() { m_defaults = std::make_shared<SettingsStore>(m_dir.filePath(QStringLiteral("defaults.ini"))); }
    void cleanup()
    {
        // The entities are locals of the test and are gone by now, so the fixture lets go of its
        // own reference before the file is removed.
        m_defaults.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("defaults.ini")));
    }

    void aNewChecklistIsUnconfirmedAndUnchanged()
    {
        const auto entity = checklist(QStringLiteral("app-1"));
        QVERIFY(entity->entityId().startsWith(QStringLiteral("submission_confirmation_")));
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(entity->confirmedCount(), 0);
        QCOMPARE(entity->changeDescription(), QStringLiteral("3 submission requirements need confirmation"));
        // Every field reports its requirement; the entity itself stays savable.
        QVERIFY(!entity->hasValidScreenshots.validationResult().isValid());
        QCOMPARE(entity->hasPricingConfigured.validationResult().message(),
                 QStringLiteral("Pricing and Availability is required"));
        // The two answers are independent: the result is valid, which lets the entity be saved,
        // and at the same time it blocks submission.
        QVERIFY(entity->validationResult().isValid());
        QVERIFY(entity->validationResult().blocksSubmission());
    }

    // What an unconfirmed requirement says agrees with its name in number.
    void anOpenRequirementSaysSoInItsOwnNumber_data()
    {
        // The enum travels as an int and is cast back in the test, so it needs no metatype of its
        // own.
        QTest::addColumn<int>("requirement");
        QTest::addColumn<QString>("message");
        QTest::newRow("screenshots") << int(SubmissionRequirementType::screenshots) << "App Screenshots are required";
        QTest::newRow("pricing") << int(SubmissionRequirementType::pricing) << "Pricing and Availability is required";
        QTest::newRow("privacy") << int(SubmissionRequirementType::privacy) << "App Privacy is required";
    }
    void anOpenRequirementSaysSoInItsOwnNumber()
    {
        QFETCH(int, requirement);
        QFETCH(QString, message);
        const auto entity = checklist(QStringLiteral("app-1"));
        const vantro::ValidationResult result =
            entity->field(SubmissionRequirementType(requirement)).validationResult();
        QVERIFY(!result.isValid());
        QCOMPARE(result.message(), message);
        // Only the words change: it still blocks the submission, for the same reason.
        QVERIFY(result.blocksSubmission());
        // The reason may be absent, so its presence is checked before it is read.
        QVERIFY(result.businessReason() && result.businessReason()->startsWith(QStringLiteral("Please confirm")));
    }

    void theDescriptionCountsWhatIsOpen()
    {
        const auto entity = checklist(QStringLiteral("app-1"));
        // Each tick lowers the open count, 3 to 2 to 1 to 0. The wording turns singular at 1 and
        // changes altogether at 0.
        entity->hasValidScreenshots.setWrappedValue(true);
        QCOMPARE(entity->changeDescription(), QStringLiteral("2 submission requirements need confirmation"));
        entity->hasPricingConfigured.setWrappedValue(true);
        QCOMPARE(entity->changeDescription(), QStringLiteral("1 submission requirement needs confirmation"));
        entity->hasDataUsageAnswers.setWrappedValue(true);
        QCOMPARE(entity->changeDescription(), QStringLiteral("All submission requirements confirmed"));
        QVERIFY(entity->unmetSubmissionRequirements().isEmpty());
        entity->hasDataUsageAnswers.setWrappedValue(false);
        const QList<UnmetRequirement> unmet = entity->unmetSubmissionRequirements();
        QCOMPARE(unmet.size(), 1);
        // The unmet entry points at the entity's own field, so this compares addresses. The cast
        // gives both sides the same base pointer type.
        QCOMPARE(unmet.first().field, static_cast<const vantro::TrackedBase *>(&entity->hasDataUsageAnswers));
        QCOMPARE(unmet.first().result.message(), QStringLiteral("App Privacy not confirmed"));
        // Ticking and unticking again leaves nothing to save.
        entity->hasValidScreenshots.setWrappedValue(false);
        // With the privacy box already unticked above, all three fields are back at their starting
        // values. Changes are judged against those values, not by whether a field was ever
        // touched.
        entity->hasPricingConfigured.setWrappedValue(false);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    void savedStatePersistsPerApp()
    {
        const auto first = checklist(QStringLiteral("app-1"));
        first->hasValidScreenshots.setWrappedValue(true);
        first->hasDataUsageAnswers.setWrappedValue(true);
        // The second of slack covers rounding: the stored time is a double and is cut to whole
        // milliseconds below, so it could land just under the true moment.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        // An unticked box does not stop the save.
        testing::waitFor(first->saveChanges());
        QVERIFY(!first->hasUnsavedChanges());

        // Reads the raw entry rather than going through the repository, so the key and the JSON
        // layout are pinned and not just the round trip.
        const QByteArray stored = m_defaults->value(QStringLiteral("submission_confirmation_app-1")).toByteArray();
        const QJsonObject json = QJsonDocument::fromJson(stored).object();
        // QJsonObject returns its keys sorted, hence the alphabetical list.
        QCOMPARE(json.keys(),
                 (QStringList{"hasDataUsageAnswers", "hasPricingConfigured", "hasValidScreenshots", "lastUpdated"}));
        QCOMPARE(json.value("hasValidScreenshots"), QJsonValue(true));
        QCOMPARE(json.value("hasPricingConfigured"), QJsonValue(false));
        // Seconds since the first moment of 2001, UTC.
        const double seconds = json.value("lastUpdated").toDouble();
        // A stored 1.5 would become 1500 ms, one and a half seconds after this reference.
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        QVERIFY(reference.addMSecs(qint64(seconds * 1000)) >= before);

        const auto reopened = checklist(QStringLiteral("app-1"));
        QVERIFY(reopened->hasValidScreenshots.wrappedValue());
        QVERIFY(!reopened->hasPricingConfigured.wrappedValue());
        QVERIFY(reopened->hasDataUsageAnswers.wrappedValue());
        // Loaded values are the new baseline, so two ticked boxes do not count as changes here.
        QVERIFY(!reopened->hasUnsavedChanges());
        const auto other = checklist(QStringLiteral("app-2"));
        QCOMPARE(other->confirmedCount(), 0);
    }

    void unreadableEntriesCountAsNone_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("not json") << QByteArray("confirmed");
        QTest::newRow("no lastUpdated") << QByteArray(
            R"({"hasValidScreenshots":true,"hasPricingConfigured":true,"hasDataUsageAnswers":true})");
        // One flag of the wrong type voids the whole entry: the other two are true, yet the
        // expected count is 0 and not 2.
        QTest::newRow("text flag") << QByteArray(
            R"({"hasValidScreenshots":"yes","hasPricingConfigured":true,"hasDataUsageAnswers":true,"lastUpdated":1})");
    }

    void unreadableEntriesCountAsNone()
    {
        QFETCH(QByteArray, stored);
        // The entry has to be in place before the entity is made, because the test makes no
        // separate load call.
        m_defaults->setValue(QStringLiteral("submission_confirmation_app-1"), stored);
        const auto entity = checklist(QStringLiteral("app-1"));
        QCOMPARE(entity->confirmedCount(), 0);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    void extraMembersAreIgnored()
    {
        // An unknown member does not void the entry, and lastUpdated may have a fraction.
        m_defaults->setValue(
            QStringLiteral("submission_confirmation_app-1"),
            QByteArray(R"({"hasValidScreenshots":true,"hasPricingConfigured":true,"hasDataUsageAnswers":true,)"
                       R"("lastUpdated":788918400.5,"note":"x"})"));
        const auto entity = checklist(QStringLiteral("app-1"));
        QVERIFY(entity->allConfirmed());
    }

    void anUnconfirmedChecklistBlocksSubmissionNotSaving()
    {
        SubmissionManager manager;
        const auto entity = checklist(QStringLiteral("app-1"));
        manager.registerEntity(entity);
        entity->hasPricingConfigured.setWrappedValue(true);
        QVERIFY(manager.isValid());
        // Saving first leaves nothing unsaved, so the refusal below can only come from the open
        // requirements.
        testing::waitFor(manager.changeTracker()->submitAll());
        QVERIFY(!manager.hasUnsavedChanges());

        try {
            testing::waitFor(manager.submitToAppStore());
            QFAIL("a submission with unconfirmed requirements went ahead");
        } catch (const vantro::ChangeTrackingError &error) {
            QCOMPARE(error.kind(), vantro::ChangeTrackingError::Kind::submissionBlocked);
            // One line per open requirement, with the entity's title in front. Pricing was ticked,
            // so 3 - 1 = 2 lines remain.
            QCOMPARE(error.details(),
                     (QStringList{QStringLiteral("Submission Confirmation: App Screenshots not confirmed"),
                                  QStringLiteral("Submission Confirmation: App Privacy not confirmed")}));
        }
    }

    void theViewTicksInEditModeOnly()
    {
        const auto entity = checklist(QStringLiteral("app-1"));
        // The view gets a plain pointer, so the entity is declared first and outlives it.
        SubmissionConfirmationView editing(entity.get(), true);
        editing.show();
        QCOMPARE(editing.rows().size(), 3);
        QVERIFY(!editing.showsReady());
        for (TrackedRequirementRow *row : editing.rows())
            QVERIFY(testing::clickWhenReachable(row));
        QVERIFY(entity->allConfirmed());
        QVERIFY(editing.showsReady());
        // The tick replaces the circle once its motion is past halfway.
        QTRY_COMPARE(editing.rows().first()->statusSymbol(), QStringLiteral("checkmark.circle.fill"));
        // The bar offers Save even with a box unticked.
        QVERIFY(testing::clickWhenReachable(editing.rows().last()));
        QVERIFY(!editing.showsReady());
        // The bar may not exist yet, so each try checks the pointer before asking whether it is
        // visible.
        QTRY_VERIFY(editing.formContainer()->pendingChanges() &&
                    editing.formContainer()->pendingChanges()->isVisible());
        QVERIFY(editing.formContainer()->pendingChanges()->saveButton()->isEnabled());

        SubmissionConfirmationView reading(entity.get(), false);
        reading.show();
        // Two boxes are ticked at this point. A click that took effect would make the count 1 or
        // 3, so an unchanged count shows the row ignored it.
        const int before = entity->confirmedCount();
        QVERIFY(testing::clickWhenReachable(reading.rows().first()));
        QCOMPARE(entity->confirmedCount(), before);
    }

    // The checklist is kept on this computer: its bar says so while it saves.
    void theChecklistSaysWhereItSaves()
    {
        auto late = std::make_unique<LateConfirmations>(m_defaults);
        // Ownership moves to the entity on the next line. This pointer is kept to release the save
        // later and is good only while the entity lives.
        LateConfirmations *store = late.get();
        const auto entity = std::make_shared<SubmissionConfirmation>(makeApp(QStringLiteral("app-1")), std::move(late));
        SubmissionConfirmationView editing(entity.get(), true);
        editing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editing));
        QVERIFY(testing::clickWhenReachable(editing.rows().first()));
        kit::PendingChangesIndicator *bar = nullptr;
        // The assignment inside the condition fetches the bar again on each try, until it exists,
        // is visible and offers Save.
        QTRY_VERIFY((bar = editing.formContainer()->pendingChanges()) && bar->isVisible() &&
                    bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        // Seeing the save in progress must come before the release, or the signal could be emitted
        // with nothing waiting for it.
        QTRY_VERIFY(bar->isSaving());
        QCOMPARE(bar->detail(), QStringLiteral("Saving to the settings file..."));
        emit store->released();
        QTRY_VERIFY(!entity->hasUnsavedChanges());
        QVERIFY(m_defaults->value(LocalSubmissionConfirmationRepository::key(QStringLiteral("app-1"))).isValid());
    }
};

// The classes with Q_OBJECT are defined in this .cpp, so their moc output is included after them.
QTEST_MAIN(TstSubmissionConfirmation)
#include "tst_submission_confirmation.moc"
