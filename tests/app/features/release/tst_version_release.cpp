/*
 * Tests the editing and saving of a version's release settings, from single validation rules up to
 * requests sent to a fake server. The rules are called directly with a fixed time. The entity is
 * then loaded from an app's selected version, edited through its fields and saved through a
 * repository: a recording one where the model and the unsaved changes matter, the real one where
 * the request does. A save passes a snapshot to the repository and writes to the model only after
 * that succeeds. The last tests lose the answer to a save and confirm it by reading the version
 * back.
 */
#include "asc_fixture.h"
#include "asc_requests.h"
#include "mock_app.h"
#include "model_fixtures.h"
#include "release_type_text.h"
#include "version_release.h"
#include "version_release_rules.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

using namespace tessaro;
using fixtures::AscFixture;

// Qt Test keeps column values in QVariant, which needs these types declared as metatypes. The
// macro has to stand outside the namespaces and before the first addColumn or QFETCH that uses the
// type.
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(tessaro::ReleaseType)
Q_DECLARE_METATYPE(vantro::ValidationSeverity)
Q_DECLARE_METATYPE(tessaro::VersionReleaseSnapshot)

namespace {

// The minutes and seconds are not zero on purpose: a date derived from this time shows whether it
// was cut to the hour, as 14:37:52 becomes 14:00.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 37, 52));

// The state is VALID, so a build made here can be chosen unless a test changes its state, expiry
// or audience afterwards.
AppStore::Build build(const QString &id, const QString &number, bool primary)
{
    AppStore::Build b;
    b.id = id;
    b.version = number;
    b.isPrimary = primary;
    b.processingState = QStringLiteral("VALID");
    return b;
}

// Gives an app whose selected version is scheduled for two days before kNow, so a loaded entity
// starts with a date that already warns. The list may be empty, or mark several builds as primary.
AppStore::AppPtr appWithVersion(QList<AppStore::Build> builds)
{
    auto version = std::make_shared<AppStore::AppStoreVersion>(
        QStringLiteral("v-1"), QStringLiteral("1.1"), QStringLiteral("IOS"), QStringLiteral("2026 Example"),
        QStringLiteral("PREPARE_FOR_SUBMISSION"), ReleaseType::Scheduled, kNow.addDays(-2),
        QList<AppStore::AppStoreVersionLocalization>{}, builds, std::nullopt);
    AppStore::AppPtr app = fixtures::app({version});
    // The entity works on the selected version; without this line there is none, and a save is an
    // error.
    app->setSelectedVersion(version);
    return app;
}

// Passing the time in keeps the entity's date checks independent of the day the tests run.
Clock fixedClock()
{
    return [] { return kNow; };
}

// Records what it was asked to send; can be made to fail.
class RecordingRepository final : public VersionReleaseRepository {
public:
    // The co_return makes this a coroutine, so an exception thrown inside is kept in the task and
    // reaches the caller when the task is awaited. The parameters are taken by value and so stay
    // alive in the coroutine's frame.
    QCoro::Task<void> update(QString appStoreVersionId, VersionReleaseSnapshot snapshot) override
    {
        // Recorded before the failure is raised, so a refused attempt is in the lists too. An
        // empty list therefore proves that the repository was not called at all.
        ids << appStoreVersionId;
        sent << snapshot;
        if (fail)
            throw std::runtime_error("refused");
        co_return;
    }
    QStringList ids;
    QList<VersionReleaseSnapshot> sent;
    bool fail = false;
};

// Text that does not parse gives an empty object. A typo in an expected body then fails the
// comparison, since each body compared here has at least a "data" member.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// Each test builds its own app, repository and entity, so they can run alone or in another order.
// What they share is the process-wide time zone set in initTestCase().
class TstVersionRelease : public QObject {
    Q_OBJECT

private slots:
    // Dates go on the wire cut to the local hour; a fixed zone keeps the expected texts fixed.
    void initTestCase()
    {
        // Changing the variable is not enough once the C library has read its zone; tzset() makes
        // it read the new value. Both have to happen before a test converts a local time, and Qt
        // Test runs this function first.
        qputenv("TZ", "UTC");
        tzset();
    }

    void versionNumberRule_data()
    {
        // An invalid number has one of two severities: "error" for a wrong format and "critical"
        // for no number at all, each with its own message.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<vantro::ValidationSeverity>("severity");
        QTest::addColumn<QString>("message");
        const QString format = u"Version must follow format like 1.0, 1.2.3, or 2.0.1"_qs;
        const QString required = u"Version number is required"_qs;
        QTest::newRow("1.0") << "1.0" << true << vantro::ValidationSeverity::none << QString();
        QTest::newRow("1.2.3") << "1.2.3" << true << vantro::ValidationSeverity::none << QString();
        // Spaces at the ends are ignored by the rule, so whatever sends the number has to remove
        // them itself; updateBody() checks that.
        QTest::newRow("spaces around 2.0.1") << " 2.0.1 " << true << vantro::ValidationSeverity::none << QString();
        // One number without a dot is enough, although the message names only dotted examples.
        QTest::newRow("7") << "7" << true << vantro::ValidationSeverity::none << QString();
        QTest::newRow("1.") << "1." << false << vantro::ValidationSeverity::error << format;
        QTest::newRow("1.0a") << "1.0a" << false << vantro::ValidationSeverity::error << format;
        QTest::newRow("1..2") << "1..2" << false << vantro::ValidationSeverity::error << format;
        QTest::newRow("1.0-beta") << "1.0-beta" << false << vantro::ValidationSeverity::error << format;
        // These characters are digits to Unicode, and QChar::isDigit would accept them; the rule
        // takes 0 to 9 only.
        QTest::newRow("arabic-indic digits") << "١.٠" << false << vantro::ValidationSeverity::error << format;
        // Trimming reaches the ends of the text and not its middle, so this line break stays and
        // breaks the format.
        QTest::newRow("line break inside") << "1.\n0" << false << vantro::ValidationSeverity::error << format;
        QTest::newRow("empty") << "" << false << vantro::ValidationSeverity::critical << required;
        // Trimming comes before the check for emptiness, so three spaces count as no number and
        // not as a malformed one.
        QTest::newRow("only spaces") << "   " << false << vantro::ValidationSeverity::critical << required;
    }
    void versionNumberRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(vantro::ValidationSeverity, severity);
        QFETCH(QString, message);
        // The test function has the same name as the rule and hides it inside the class, so the
        // call needs the namespace.
        const vantro::ValidationResult result = tessaro::versionNumberRule(text);
        QCOMPARE(result.isValid(), valid);
        QCOMPARE(result.severity(), severity);
        QCOMPARE(result.message(), message);
    }

    void copyrightRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<vantro::ValidationSeverity>("severity");
        QTest::addColumn<QString>("message");
        // The text is 4003 characters long as typed: two spaces, 4000 letters and a line break.
        // The limit applies to the 4000 left after trimming, and 4000 itself is allowed.
        QTest::newRow("4000 after trimming")
            << u"  "_qs + QString(4000, u'x') + u"\n"_qs << true << vantro::ValidationSeverity::none << QString();
        QTest::newRow("4001") << QString(4001, u'x') << false << vantro::ValidationSeverity::error
                              << u"Copyright text is too long (4001/4000 characters)"_qs;
        // One user-perceived character each, two code units each.
        QTest::newRow("4000 combined accents")
            << QString(u"e\u0301"_qs).repeated(4000) << true << vantro::ValidationSeverity::none << QString();
        // These are 8002 code units, and the message must say 4001: the number reported is counted
        // the same way as the limit.
        QTest::newRow("4001 emoji") << QString(u"\U0001F600"_qs).repeated(4001) << false
                                    << vantro::ValidationSeverity::error
                                    << u"Copyright text is too long (4001/4000 characters)"_qs;
        QTest::newRow("only spaces is missing, not too long")
            << u"     "_qs << true << vantro::ValidationSeverity::warning << u"No copyright notice added"_qs;
        QTest::newRow("empty") << QString() << true << vantro::ValidationSeverity::warning
                               << u"No copyright notice added"_qs;
    }
    void copyrightRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(vantro::ValidationSeverity, severity);
        QFETCH(QString, message);
        const vantro::ValidationResult result = tessaro::copyrightRule(text);
        QCOMPARE(result.isValid(), valid);
        // Validity and severity are compared separately because one does not follow from the
        // other: a warning here comes with a valid result.
        QCOMPARE(result.severity(), severity);
        QCOMPARE(result.message(), message);
    }

    void earliestReleaseDateRule_data()
    {
        // The date is optional, and the release type is a column of its own because the same date
        // can warn for one type and pass for another.
        QTest::addColumn<std::optional<QDateTime>>("date");
        QTest::addColumn<ReleaseType>("type");
        QTest::addColumn<vantro::ValidationSeverity>("severity");
        QTest::addColumn<QString>("message");
        const auto none = vantro::ValidationSeverity::none;
        const auto warning = vantro::ValidationSeverity::warning;
        const QString past = u"Release date is in the past"_qs;
        const QString far = u"Release date is more than a year away"_qs;
        QTest::newRow("no date, manual release")
            << std::optional<QDateTime>() << ReleaseType::Manual << none << QString();
        // The boundary lies exactly at the current time: 60 seconds earlier warns, while the equal
        // time in the next row does not.
        QTest::newRow("a minute ago") << std::optional(kNow.addSecs(-60)) << ReleaseType::Scheduled << warning << past;
        QTest::newRow("now") << std::optional(kNow) << ReleaseType::Scheduled << none << QString();
        // A year ahead is 10 March 2027 at 14:37:52, and that moment is still accepted. The row
        // with one second more already warns, so the limit is compared to the second and not by
        // the day.
        QTest::newRow("a year ahead") << std::optional(kNow.addYears(1)) << ReleaseType::Scheduled << none << QString();
        QTest::newRow("a year and a day ahead")
            << std::optional(kNow.addYears(1).addDays(1)) << ReleaseType::Scheduled << warning << far;
        QTest::newRow("a year and a second ahead")
            << std::optional(kNow.addYears(1).addSecs(1)) << ReleaseType::Scheduled << warning << far;
        // Dates 30 days back or three years ahead pass without a warning when the type is not
        // Scheduled, because the release does not wait for them.
        QTest::newRow("past, manual release")
            << std::optional(kNow.addDays(-30)) << ReleaseType::Manual << none << QString();
        QTest::newRow("far, released after approval")
            << std::optional(kNow.addYears(3)) << ReleaseType::AfterApproval << none << QString();
    }
    void earliestReleaseDateRule()
    {
        QFETCH(std::optional<QDateTime>, date);
        QFETCH(ReleaseType, type);
        QFETCH(vantro::ValidationSeverity, severity);
        QFETCH(QString, message);
        // The current time is an argument, so the rows can sit exactly on a boundary.
        const vantro::ValidationResult result = tessaro::earliestReleaseDateRule(date, type, kNow);
        QVERIFY2(result.isValid(), "a date never blocks a save");
        QCOMPARE(result.severity(), severity);
        QCOMPARE(result.message(), message);
    }

    // Scheduled without a date cannot be saved: it would be sent without the
    // date the release waits for.
    void aScheduledReleaseWithoutADateIsRefused()
    {
        const vantro::ValidationResult result =
            tessaro::earliestReleaseDateRule(std::nullopt, ReleaseType::Scheduled, kNow);
        // This is the one case in which the rule makes the result invalid; the dates in the rows
        // above warn at most.
        QVERIFY(!result.isValid());
        QCOMPARE(result.message(), u"Earliest release date is required"_qs);
    }

    void loadTakesTheFirstPrimaryBuildAndTheVersionsValues()
    {
        // Both b2 and b3 are marked primary, and the list order decides. b1 comes before them but
        // is not marked, so the first build is not simply taken.
        VersionRelease entity(appWithVersion({build("b1", "7", false), build("b2", "8", true), build("b3", "9", true)}),
                              std::make_shared<RecordingRepository>(), fixedClock());
        QCOMPARE(entity.availableBuilds().size(), 3);
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"b2"_qs);
        QCOMPARE(entity.versionNumber.wrappedValue(), u"1.1"_qs);
        QCOMPARE(entity.copyright.wrappedValue(), u"2026 Example"_qs);
        QCOMPARE(entity.releaseType.wrappedValue(), ReleaseType::Scheduled);
        // Filling the fields from the model must not count as editing, or a fresh entity would
        // already ask to be saved.
        QVERIFY(!entity.hasUnsavedChanges());
        // With nothing changed the description is the general title; once fields differ it lists
        // their names, as checked further down.
        QCOMPARE(entity.changeDescription(), u"Version & Release"_qs);
        QVERIFY(entity.entityId().startsWith(u"version_release_"_qs));
        // The stored date lies two days back: it warns, and the entity can still be saved.
        QCOMPARE(entity.earliestReleaseDate.validationResult().message(), u"Release date is in the past"_qs);
        QVERIFY(entity.isValid());

        // The date itself is untouched. Its warning goes away because the date field is validated
        // against the current release type, so changing one field changes the result of another.
        entity.releaseType.setWrappedValue(ReleaseType::Manual);
        QCOMPARE(entity.earliestReleaseDate.validationResult().severity(), vantro::ValidationSeverity::none);
        entity.copyright.setWrappedValue(u"2027 Example"_qs);
        // The release type was changed first but is named last, so the names follow the entity's
        // own order and not the order of the edits.
        QCOMPARE(entity.changeDescription(), u"Copyright, Release Type"_qs);
    }

    void theSampleAppLoadsItsPrimaryBuild()
    {
        VersionRelease entity(makeMockApp(), std::make_shared<MockVersionReleaseRepository>(), fixedClock());
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"1"_qs);
        QCOMPARE(entity.versionNumber.wrappedValue(), u"1.0.0"_qs);
        // A release type of None is a value the model can hold but not one that can be saved: it
        // makes its field, and with it the entity, invalid.
        QCOMPARE(entity.releaseType.wrappedValue(), ReleaseType::None);
        QCOMPARE(entity.releaseType.validationResult().message(), u"Release type is required"_qs);
        QVERIFY(!entity.isValid());
    }

    void noBuildsMeansTheBuildIsRequired()
    {
        // The empty list leaves the build field without a value, which the entity has to survive
        // on loading.
        VersionRelease entity(appWithVersion({}), std::make_shared<RecordingRepository>(), fixedClock());
        QVERIFY(!entity.hasAvailableBuilds());
        QVERIFY(!entity.primaryBuild.wrappedValue());
        const vantro::ValidationResult build = entity.primaryBuild.validationResult();
        QCOMPARE(build.message(), u"Builds is required"_qs);
        QCOMPARE(build.severity(), vantro::ValidationSeverity::critical);
        // Blocking a submission and blocking a save are two separate questions. The missing build
        // answers yes to the first, and the entity as a whole is still valid for the second.
        QVERIFY(build.blocksSubmission());
        // A version still waiting for its first build can have its other fields saved.
        QVERIFY(entity.isValid());
    }

    // A build App Store Connect will not attach is offered (so it is seen)
    // but cannot be chosen, and says why.
    void selectingABuildThatIsNotOfferedChangesNothing_data()
    {
        // Each row spoils one property and leaves the others usable, so the reason can come only
        // from that one. The expired build, for example, is still VALID.
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<QString>("audience");
        QTest::addColumn<QString>("reason");
        QTest::newRow("processing") << "PROCESSING" << false << "APP_STORE_ELIGIBLE" << "Still processing";
        QTest::newRow("invalid") << "INVALID" << false << "APP_STORE_ELIGIBLE" << "Invalid";
        QTest::newRow("failed") << "FAILED" << false << "APP_STORE_ELIGIBLE" << "Processing failed";
        QTest::newRow("expired") << "VALID" << true << "APP_STORE_ELIGIBLE" << "Expired";
        QTest::newRow("internal only") << "VALID" << false << "INTERNAL_ONLY" << "Internal testing only";
    }
    void selectingABuildThatIsNotOfferedChangesNothing()
    {
        QFETCH(QString, state);
        QFETCH(bool, expired);
        QFETCH(QString, audience);
        QFETCH(QString, reason);
        // The build is passed in with the others and so appears among the available ones; only
        // choosing it has to fail.
        AppStore::Build refused = build("b3", "9", false);
        refused.processingState = state;
        refused.expired = expired;
        refused.buildAudienceType = audience;
        VersionRelease entity(appWithVersion({build("b1", "7", true), build("b2", "8", false), refused}),
                              std::make_shared<RecordingRepository>(), fixedClock());
        // This build is VALID, but its id is not in the entity's list. Membership is checked as
        // well as the build's own state, and b1 stays chosen.
        entity.selectBuild(AppBuild::from(build("elsewhere", "99", false)));
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"b1"_qs);
        // An empty reason means that the build can be chosen, which the last selection confirms.
        QVERIFY(buildUnavailableReason(entity.availableBuilds().at(1)).isEmpty());
        const QString why = buildUnavailableReason(entity.availableBuilds().at(2));
        // Only the beginning is compared, so an explanation may follow the short reason.
        QVERIFY2(why.startsWith(reason), qPrintable(why));
        entity.selectBuild(entity.availableBuilds().at(2));
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"b1"_qs);
        // A permitted choice after two refused ones shows that the refusals left the field usable.
        entity.selectBuild(entity.availableBuilds().at(1));
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"b2"_qs);
        // Only the build is named, so the refused attempts left no other change behind.
        QCOMPARE(entity.changeDescription(), u"Build"_qs);
    }

    void saveWithoutASelectedVersionIsAnErrorAndSendsNothing()
    {
        // The app has no selected version, so the entity can be edited but has no id to send the
        // changes to.
        AppStore::AppPtr app = fixtures::app();
        auto repository = std::make_shared<RecordingRepository>();
        VersionRelease entity(app, repository, fixedClock());
        entity.copyright.setWrappedValue(u"2027"_qs);
        // The error is raised before the repository is called; its list stays empty, and the edit
        // is still there to be saved later.
        QVERIFY_THROWS_EXCEPTION(VersionReleaseError, testing::waitFor(entity.saveChanges()));
        QVERIFY(repository->sent.isEmpty());
        QVERIFY(entity.hasUnsavedChanges());
    }

    void aFailedSaveKeepsEveryChange()
    {
        auto repository = std::make_shared<RecordingRepository>();
        repository->fail = true;
        VersionRelease entity(appWithVersion({build("b1", "7", true)}), repository, fixedClock());
        entity.versionNumber.setWrappedValue(u"2.0"_qs);
        // The repository's own exception type arrives here, so the save passes the failure on
        // without wrapping it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::waitFor(entity.saveChanges()));
        QVERIFY(entity.versionNumber.hasChanged());
        // The model still holds the old number: it is written after the repository has succeeded,
        // and a failure before that leaves nothing to undo.
        QCOMPARE(entity.app()->selectedVersion()->version(), u"1.1"_qs);
    }

    void aSaveWritesTheSentValuesIntoTheModel()
    {
        auto repository = std::make_shared<RecordingRepository>();
        AppStore::AppPtr app = appWithVersion({build("b1", "7", true), build("b2", "8", false)});
        VersionRelease entity(app, repository, fixedClock());
        entity.selectBuild(entity.availableBuilds().at(1));
        entity.copyright.setWrappedValue(QString());
        // Three days after kNow is 13 March at 14:37:52. The model is expected to hold 14:00, the
        // value that was sent.
        entity.earliestReleaseDate.setWrappedValue(kNow.addDays(3));
        testing::waitFor(entity.saveChanges());
        QCOMPARE(repository->ids, QStringList{u"v-1"_qs});
        QVERIFY(!entity.hasUnsavedChanges());
        const AppStore::AppStoreVersionPtr version = app->selectedVersion();
        QCOMPARE(version->copyright(), std::nullopt);
        QCOMPARE(version->earliestReleaseDate(), std::optional(QDateTime(QDate(2026, 3, 13), QTime(14, 0))));
        // The field takes over the cut date as well. If it kept 14:37:52 it would differ from the
        // model, and the entity would look changed right after a save.
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), version->earliestReleaseDate());
        // Choosing b2 has to clear the mark on b1 too; with both marked, a reload would take the
        // first primary build and go back to b1.
        QCOMPARE(version->builds().at(1).isPrimary, true);
        QCOMPARE(version->builds().at(0).isPrimary, false);

        // A discard now reloads what was saved, not what was loaded first.
        entity.copyright.setWrappedValue(u"typed"_qs);
        entity.discardChanges();
        QCOMPARE(entity.copyright.wrappedValue(), QString());
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"b2"_qs);
    }

    void updateBody_data()
    {
        QTest::addColumn<VersionReleaseSnapshot>("snapshot");
        QTest::addColumn<QJsonObject>("expected");
        const AppBuild b2 = AppBuild::from(build("b2", "8", false));
        // The time is given in UTC and not on the hour, so the expected text 14:00:00Z shows the
        // cut without any shift of zone.
        const QDateTime date(QDate(2026, 5, 1), QTime(14, 37, 52), Qt::UTC);

        VersionReleaseSnapshot copyrightOnly{
            std::nullopt, false,        u"1.1"_qs, false, u"2027 Example"_qs, true, ReleaseType::Manual,
            false,        std::nullopt, false,     {}};
        QTest::newRow("only the copyright changed")
            << copyrightOnly
            << parse(
                   R"({"data":{"type":"appStoreVersions","id":"v-1","attributes":{"copyright":"2027 Example"}}})");
        VersionReleaseSnapshot unchanged = copyrightOnly;
        unchanged.copyrightChanged = false;
        unchanged.copyright = QString();
        // Without a changed field the "attributes" member is absent altogether, not sent as an
        // empty object.
        QTest::newRow("nothing changed, nothing sent")
            << unchanged << parse(R"({"data":{"type":"appStoreVersions","id":"v-1"}})");
        // Here the flags are set and the values are empty. That has to go out as an explicit null,
        // because a member left out means that the field is unchanged.
        VersionReleaseSnapshot cleared = copyrightOnly;
        cleared.copyright = QString();
        cleared.earliestReleaseDateChanged = true;
        QTest::newRow("copyright and date cleared send null")
            << cleared
            << parse(
                   R"({"data":{"type":"appStoreVersions","id":"v-1","attributes":{"copyright":null,"earliestReleaseDate":null}}})");
        // The build is a link to another resource, so it goes under "relationships", while the
        // type and the date are attributes. The time 14:37:52 goes out as 14:00:00.
        VersionReleaseSnapshot scheduled = unchanged;
        scheduled.releaseType = ReleaseType::Scheduled;
        scheduled.releaseTypeChanged = true;
        scheduled.earliestReleaseDate = date;
        scheduled.earliestReleaseDateChanged = true;
        scheduled.primaryBuild = b2;
        scheduled.primaryBuildChanged = true;
        QTest::newRow("release type, date to the hour and build")
            << scheduled
            << parse(
                   R"({"data":{"type":"appStoreVersions","id":"v-1","attributes":{"releaseType":"SCHEDULED","earliestReleaseDate":"2026-05-01T14:00:00Z"},
                 "relationships":{"build":{"data":{"type":"builds","id":"b2"}}}}})");
        VersionReleaseSnapshot toNone = unchanged;
        toNone.releaseType = ReleaseType::None;
        toNone.releaseTypeChanged = true;
        QTest::newRow("release type changed to none is not sent")
            << toNone << parse(R"({"data":{"type":"appStoreVersions","id":"v-1"}})");
        VersionReleaseSnapshot untrimmed = unchanged;
        untrimmed.versionNumber = u" 2.0.1 "_qs;
        untrimmed.versionNumberChanged = true;
        QTest::newRow("version string without the spaces its rule ignores")
            << untrimmed
            << parse(R"({"data":{"type":"appStoreVersions","id":"v-1","attributes":{"versionString":"2.0.1"}}})");
    }
    void updateBody()
    {
        QFETCH(VersionReleaseSnapshot, snapshot);
        QFETCH(QJsonObject, expected);
        // The whole object is compared, so a member too many fails as well as one too few. The
        // order of the members in the text does not matter.
        QCOMPARE(versionReleaseUpdateBody(u"v-1"_qs, snapshot), expected);
    }

    void removingTheBuildIsRefusedUnsent()
    {
        // The snapshot holds no build but marks it as changed, which means that the build was
        // removed. The exception comes while the body is being built, so there is nothing to send.
        VersionReleaseSnapshot snapshot;
        snapshot.versionNumber = u"1.0"_qs;
        snapshot.primaryBuildChanged = true;
        QVERIFY_THROWS_EXCEPTION(VersionReleaseError, versionReleaseUpdateBody(u"v-1"_qs, snapshot));
    }

    void releaseTypeTexts()
    {
        QCOMPARE(allReleaseTypes().size(), 4);
        QCOMPARE(releaseTypeDisplayName(ReleaseType::Scheduled), u"Scheduled Release"_qs);
        QCOMPARE(releaseTypeSummary(ReleaseType::AfterApproval), u"Release immediately after approval"_qs);
        QCOMPARE(releaseTypeIconName(ReleaseType::Manual), u"hand.raised"_qs);
        // No value here is what makes the update body leave the type out.
        QCOMPARE(releaseTypeApiValue(ReleaseType::None), std::nullopt);
        QCOMPARE(releaseTypeApiValue(ReleaseType::AfterApproval), u"AFTER_APPROVAL"_qs);
    }

    // Over loopback: the entity's save is one PATCH the contract accepts, the
    // version id decoded from the service's reply.
    void saveSendsOnePatchOverTheWire()
    {
        AscFixture asc;
        QVERIFY(asc.start());
        asc.server->put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "App"}});
        // The server has to know b2, because the save links the version to it.
        asc.server->put(u"builds"_qs, u"b2"_qs, QJsonObject{{"version", "8"}});
        asc.server->put(u"appStoreVersions"_qs, u"version-from-server"_qs,
                        QJsonObject{{"versionString", "1.1"}, {"platform", "IOS"}},
                        AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        // The version's id is taken from a reply and not written into the model by hand, so the
        // path checked below depends on the decoding too.
        const auto listed = testing::waitFor(asc.provider->send(asc::ListAppStoreVersionsOfApp{u"app-1"_qs}));
        const QString versionId = listed.data.value(0).id;

        auto version = std::make_shared<AppStore::AppStoreVersion>(
            versionId, u"1.1"_qs, u"IOS"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{},
            QList<AppStore::Build>{build("b1", "7", true), build("b2", "8", false)}, std::nullopt);
        AppStore::AppPtr app = fixtures::app({version});
        app->setSelectedVersion(version);
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(asc.provider),
                              fixedClock());
        entity.selectBuild(entity.availableBuilds().at(1));
        // Typed with spaces around it: the rule passes it, and what goes out,
        // is kept and is shown is the number without them.
        entity.versionNumber.setWrappedValue(u" 1.2 "_qs);
        QVERIFY(entity.versionNumber.validationResult().isValid());
        entity.releaseType.setWrappedValue(ReleaseType::AfterApproval);
        testing::waitFor(entity.saveChanges());
        // The field itself is rewritten to the trimmed number; with the spaces kept it would
        // differ from the model's 1.2 and still count as changed.
        QCOMPARE(entity.versionNumber.wrappedValue(), u"1.2"_qs);
        QVERIFY(!entity.hasUnsavedChanges());

        const auto requests = asc.server->requests();
        QCOMPARE(requests.last().method, u"PATCH"_qs);
        QCOMPARE(requests.last().path, u"/v1/appStoreVersions/version-from-server"_qs);
        QCOMPARE(requests.last().body.toObject(),
                 parse(R"({"data":{"type":"appStoreVersions","id":"version-from-server",
                     "attributes":{"versionString":"1.2","releaseType":"AFTER_APPROVAL"},
                     "relationships":{"build":{"data":{"type":"builds","id":"b2"}}}}})"));
        // The entity's app holds this same version object, so the write is visible through the
        // test's own pointer.
        QCOMPARE(version->version(), u"1.2"_qs);
        QCOMPARE(version->releaseType(), ReleaseType::AfterApproval);

        // The same entity is saved again and refused this time, which shows that an earlier
        // success does not weaken the rule: the edit stays and the model is not written.
        asc.server->failNext(u"PATCH"_qs, u"/v1/appStoreVersions/"_qs + versionId, 409);
        entity.copyright.setWrappedValue(u"2027"_qs);
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(entity.saveChanges()));
        QVERIFY(entity.copyright.hasChanged());
        QCOMPARE(version->copyright(), std::nullopt);
    }

    // A save whose answer never came: reading back finds the number it sent,
    // without the spaces it was typed with, and confirms it.
    void aTimedOutSaveOfASpacedNumberIsConfirmed()
    {
        AscFixture asc;
        // The one-second limit is shorter than the three-second delay set below, so the client
        // gives up while the server is still holding back its answer.
        QVERIFY(asc.start(std::chrono::milliseconds(1000)));
        asc.server->put(u"appStoreVersions"_qs, u"v-1"_qs, QJsonObject{{"versionString", "1.1"}});
        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-1"_qs, u"1.1"_qs, u"IOS"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        AppStore::AppPtr app = fixtures::app({version});
        app->setSelectedVersion(version);
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(asc.provider),
                              fixedClock());
        entity.versionNumber.setWrappedValue(u" 1.3 "_qs);
        // The delay is tied to this version's path, which both the save and the later reading back
        // use.
        asc.server->setLatency(std::chrono::seconds(3), u"/v1/appStoreVersions/v-1"_qs);
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(entity.saveChanges()));
        // Without this reset the reading back would run into the same limit and could confirm
        // nothing.
        asc.server->setLatency(std::chrono::milliseconds(0), u"/v1/appStoreVersions/v-1"_qs);
        const auto confirmation = testing::waitFor(entity.confirmUnansweredSave());
        // One field was changed and sent, so one is confirmed and none stays open.
        QCOMPARE(confirmation.confirmed, 1);
        QCOMPARE(confirmation.pending, 0);
        QVERIFY(!entity.hasUnsavedChanges());
        // The confirmed number is written to the model just as after an answered save, and without
        // the spaces.
        QCOMPARE(version->version(), u"1.3"_qs);
    }

    // A save whose answer was lost is confirmed from what the service holds: the
    // version read back names its attached build.
    void anUnansweredBuildChoiceIsConfirmedByTheReadBack()
    {
        AscFixture asc;
        QVERIFY(asc.start());
        asc.server->put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "App"}});
        asc.server->put(u"builds"_qs, u"b2"_qs, QJsonObject{{"version", "8"}});
        // The write landed; only its answer is lost.
        QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        relationships.insert("build", fakes::FakeAscServer::toOne(u"builds"_qs, u"b2"_qs));
        // The stored version already has b2 attached before the save is tried. This plays the part
        // of a write that took effect, since the PATCH below is answered with a failure.
        asc.server->put(u"appStoreVersions"_qs, u"v-1"_qs, QJsonObject{{"versionString", "1.1"}, {"platform", "IOS"}},
                        relationships);
        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-1"_qs, u"1.1"_qs, u"IOS"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{},
            QList<AppStore::Build>{build("b1", "7", true), build("b2", "8", false)}, std::nullopt);
        AppStore::AppPtr app = fixtures::app({version});
        app->setSelectedVersion(version);
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(asc.provider),
                              fixedClock());
        // In the model b1 is still primary, so choosing b2 is a real change for the entity
        // although the server already holds it.
        entity.selectBuild(entity.availableBuilds().at(1));
        // A 504 comes from a gateway that got no answer in time, so it does not tell whether the
        // write was carried out.
        asc.server->failNext(u"PATCH"_qs, u"/v1/appStoreVersions/v-1"_qs, 504);
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(entity.saveChanges()));
        // Until the reading back, the choice counts as unsaved, so nothing is lost if the write
        // did not land.
        QVERIFY(entity.primaryBuild.hasChanged());

        const auto confirmation = testing::waitFor(entity.confirmUnansweredSave());
        // The single changed field matches what the server holds. It stops counting as changed and
        // keeps b2 as its value.
        QCOMPARE(confirmation.confirmed, 1);
        QVERIFY(!entity.primaryBuild.hasChanged());
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"b2"_qs);
    }
};

// Defines main() with an event loop but no display. Since it defines main(), this source must be
// built as a test program of its own.
QTEST_GUILESS_MAIN(TstVersionRelease)
#include "tst_version_release.moc"
