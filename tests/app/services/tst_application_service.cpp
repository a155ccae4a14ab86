/*
 * Runs the default application service against a fake App Store Connect server and checks what it
 * reads: the catalogue load, the detail load for one app, and the refresh of review states. Tests
 * put resources into the server, build a service on the fixture's provider, load the catalogue
 * and, where needed, select a version before details are read. Failures and delays are set up on
 * the server just ahead of the call they should hit. Results are judged by the objects' contents,
 * their change signals, the log and the requests the server recorded. The fixture is started and
 * stopped around each test, so no seeded data carries over.
 */
#include "asc_error.h"
#include "asc_fixture.h"
#include "default_application_service.h"
#include "log_capture.h"
#include "service_errors.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;
using fixtures::AscFixture;

namespace {

// The ids keep the app's own order, so comparing with a written list checks the order of the
// versions as well as their presence.
QStringList versionIds(const AppStore::AppPtr &app)
{
    QStringList ids;
    for (const AppStore::AppStoreVersionPtr &version : app->versions())
        ids.append(version->id());
    return ids;
}

// Returns null for an id that is not in the catalogue. The callers here dereference the result at
// once, so they must ask for ids they have put into the server, or the test crashes instead of
// failing.
AppStore::AppPtr appWithId(const ApplicationService &service, const QString &id)
{
    for (const AppStore::AppPtr &app : service.apps()) {
        if (app->id() == id)
            return app;
    }
    return nullptr;
}

} // namespace

class TstApplicationService : public QObject {
    Q_OBJECT

    AscFixture m_asc;

    // One app with a live and a prepared version, each with its own app info,
    // as App Store Connect holds an app while its next version is prepared.
    void seedDetailedApp()
    {
        auto &s = *m_asc.server;
        // The third argument is the number of versions to make along with the app: 2 gives A the
        // versions A-v1 and A-v2 in the catalogue test. Zero leaves this app with just v-live and
        // v-next, put below.
        m_asc.putApp(u"app-1"_qs, u"com.example.one"_qs, 0, u"en-US"_qs);
        s.put(u"appStoreVersions"_qs, u"v-live"_qs,
              QJsonObject{{"platform", "IOS"}, {"versionString", "1.0"}, {"appVersionState", "READY_FOR_SALE"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        // v-next needs two links, so the build link is added to the object that already holds the
        // app link. The build b-attached itself is put further down; this link is what makes it
        // the primary build in the population test.
        QJsonObject next = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        next.insert("build", fakes::FakeAscServer::toOne(u"builds"_qs, u"b-attached"_qs));
        s.put(u"appStoreVersions"_qs, u"v-next"_qs,
              QJsonObject{{"platform", "IOS"},
                          {"versionString", "1.1"},
                          {"appVersionState", "PREPARE_FOR_SUBMISSION"},
                          {"copyright", "2026 Example"},
                          {"releaseType", "AFTER_APPROVAL"}},
              next);
        // Both localizations of v-next share this link. v-live gets none, so texts read for the
        // wrong version would show up as a wrong count.
        const QJsonObject ofNext = AscFixture::to(u"appStoreVersion"_qs, u"appStoreVersions"_qs, u"v-next"_qs);
        s.put(u"appStoreVersionLocalizations"_qs, u"vl-en"_qs,
              QJsonObject{{"locale", "en-US"},
                          {"description", "Notes, calmly."},
                          {"marketingUrl", "https://example.com"},
                          {"whatsNew", "Fixes"}},
              ofNext);
        s.put(u"appStoreVersionLocalizations"_qs, u"vl-de"_qs, QJsonObject{{"locale", "de-DE"}}, ofNext);
        // Version 1.1 exists for two platforms. A build therefore can't be matched by version
        // string alone: b-mac and b-other both lead to "1.1" and differ in the platform of their
        // pre-release version.
        s.put(u"preReleaseVersions"_qs, u"pre-1.1"_qs, QJsonObject{{"version", "1.1"}, {"platform", "IOS"}});
        s.put(u"preReleaseVersions"_qs, u"pre-1.0"_qs, QJsonObject{{"version", "1.0"}, {"platform", "IOS"}});
        s.put(u"preReleaseVersions"_qs, u"pre-mac-1.1"_qs, QJsonObject{{"version", "1.1"}, {"platform", "MAC_OS"}});
        // Puts a build and its beta detail. Without changes the build is one that can be attached;
        // a caller names just the attributes that differ. The build's version string is not an
        // attribute of its own but comes through the linked preReleaseVersion, while "version"
        // holds the build number.
        const auto build = [&](const QString &id, const QString &number, const QString &preRelease,
                               const QJsonObject &changes = {}) {
            QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
            relationships.insert("preReleaseVersion",
                                 fakes::FakeAscServer::toOne(u"preReleaseVersions"_qs, preRelease));
            // The detail's id is derived from the build's, for example bd-b-old for b-old, so link
            // and resource must use the same prefix.
            relationships.insert("buildBetaDetail",
                                 fakes::FakeAscServer::toOne(u"buildBetaDetails"_qs, u"bd-"_qs + id));
            s.put(u"buildBetaDetails"_qs, u"bd-"_qs + id,
                  QJsonObject{{"internalBuildState", "IN_BETA_TESTING"},
                              {"externalBuildState", "READY_FOR_BETA_SUBMISSION"}});
            QJsonObject attributes{
                {"version", number},
                {"uploadedDate", "2026-03-01T10:15:00Z"},
                {"expired", false},
                {"processingState", "VALID"},
                {"buildAudienceType", "APP_STORE_ELIGIBLE"},
                {"iconAssetToken", QJsonObject{{"templateUrl", "https://is1.example/a/{w}x{h}bb.{f}"},
                                               {"width", 1024},
                                               {"height", 1024}}}};
            // Inserting an existing key replaces its value, so {"expired", true} turns the default
            // false into true and leaves the other attributes as they are.
            for (auto it = changes.begin(); it != changes.end(); ++it)
                attributes.insert(it.key(), it.value());
            s.put(u"builds"_qs, id, attributes, relationships);
        };
        // Three builds that would each be attachable by their attributes. b-old belongs to 1.0, so
        // for v-next (1.1) it has to be dropped by version, leaving b-attached and b-other.
        build(u"b-attached"_qs, u"7"_qs, u"pre-1.1"_qs);
        build(u"b-other"_qs, u"8"_qs, u"pre-1.1"_qs);
        build(u"b-old"_qs, u"3"_qs, u"pre-1.0"_qs);
        // Builds of 1.1 that cannot be attached to the iOS version.
        build(u"b-expired"_qs, u"4"_qs, u"pre-1.1"_qs, {{"expired", true}});
        // Unlike the others in this group, b-processing is still expected in the list offered for
        // v-next, since it can become attachable when processing ends.
        build(u"b-processing"_qs, u"9"_qs, u"pre-1.1"_qs, {{"processingState", "PROCESSING"}});
        build(u"b-failed"_qs, u"5"_qs, u"pre-1.1"_qs, {{"processingState", "FAILED"}});
        build(u"b-invalid"_qs, u"6"_qs, u"pre-1.1"_qs, {{"processingState", "INVALID"}});
        build(u"b-internal"_qs, u"10"_qs, u"pre-1.1"_qs, {{"buildAudienceType", "INTERNAL_ONLY"}});
        build(u"b-mac"_qs, u"11"_qs, u"pre-mac-1.1"_qs);
        // This submission names an app and a platform but no version. The population test expects
        // it on the selected iOS version; the review state test adds the version link and expects
        // it on v-next alone.
        s.put(u"reviewSubmissions"_qs, u"rs-1"_qs,
              QJsonObject{
                  {"platform", "IOS"}, {"state", "WAITING_FOR_REVIEW"}, {"submittedDate", "2026-03-02T09:00:00Z"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        for (const char *category : {"GAMES", "BUSINESS", "PRODUCTIVITY"})
            s.put(u"appCategories"_qs, QString::fromLatin1(category), QJsonObject{{"platforms", QJsonArray{"IOS"}}});
        s.put(u"ageRatingDeclarations"_qs, u"ard-1"_qs, QJsonObject{{"violenceCartoonOrFantasy", "NONE"}});
        // Puts an app info with its categories, the shared age rating declaration and the list of
        // its localizations. The localizations themselves are put separately below.
        const auto appInfo = [&](const QString &id, const QString &state, const QString &primary,
                                 const QStringList &localizations, bool withSecondary) {
            QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
            relationships.insert("primaryCategory", fakes::FakeAscServer::toOne(u"appCategories"_qs, primary));
            if (withSecondary)
                relationships.insert("secondaryCategory",
                                     fakes::FakeAscServer::toOne(u"appCategories"_qs, u"PRODUCTIVITY"_qs));
            relationships.insert("ageRatingDeclaration",
                                 fakes::FakeAscServer::toOne(u"ageRatingDeclarations"_qs, u"ard-1"_qs));
            // Each localization is reachable two ways: from this list on the app info, and through
            // its own link back to the app info. A reader that merged both without care would hold
            // a locale twice, which the count of 2 in the population test would reveal.
            QJsonArray listed;
            for (const QString &localization : localizations)
                listed.append(QJsonObject{{"type", "appInfoLocalizations"}, {"id", localization}});
            relationships.insert("appInfoLocalizations", QJsonObject{{"data", listed}});
            s.put(u"appInfos"_qs, id, QJsonObject{{"state", state}, {"appStoreAgeRating", "FOUR_PLUS"}}, relationships);
        };
        // The two app infos differ in state, primary category and name, so loading the live one in
        // place of the prepared one changes several checked values: GAMES for BUSINESS, "Live
        // Name" for "Next Name".
        appInfo(u"info-live"_qs, u"READY_FOR_DISTRIBUTION"_qs, u"GAMES"_qs, {u"il-live-en"_qs}, false);
        appInfo(u"info-next"_qs, u"PREPARE_FOR_SUBMISSION"_qs, u"BUSINESS"_qs, {u"il-next-en"_qs, u"il-next-fr"_qs},
                true);
        s.put(u"appInfoLocalizations"_qs, u"il-live-en"_qs, QJsonObject{{"locale", "en-US"}, {"name", "Live Name"}},
              AscFixture::to(u"appInfo"_qs, u"appInfos"_qs, u"info-live"_qs));
        s.put(u"appInfoLocalizations"_qs, u"il-next-en"_qs,
              QJsonObject{{"locale", "en-US"}, {"name", "Next Name"}, {"subtitle", "Calm"}},
              AscFixture::to(u"appInfo"_qs, u"appInfos"_qs, u"info-next"_qs));
        s.put(u"appInfoLocalizations"_qs, u"il-next-fr"_qs, QJsonObject{{"locale", "fr-FR"}, {"name", "Nom"}},
              AscFixture::to(u"appInfo"_qs, u"appInfos"_qs, u"info-next"_qs));
    }

private slots:
    // Qt Test runs this before each test function and each data row. If the server can't start,
    // the check fails and that test body is skipped.
    void init() { QVERIFY(m_asc.start()); }
    void cleanup() { m_asc.stop(); }

    // Loads three apps in one go to cover the three ways an app gets its versions: A from its own
    // request, B from the apps reply after its request fails, and C with none at all.
    void catalogueFallsBackOnlyToTheAppsOwnVersions()
    {
        m_asc.putApp(u"A"_qs, u"com.a"_qs, 2, u"de-DE"_qs);
        m_asc.putApp(u"B"_qs, u"com.b"_qs, 1);
        m_asc.putApp(u"C"_qs, u"com.c"_qs, 0);
        // The error is tied to B's path, so the requests for A and C are answered normally and the
        // load as a whole must still succeed.
        m_asc.server->failNext(u"GET"_qs, u"/v1/apps/B/appStoreVersions"_qs, 500);
        DefaultApplicationService service(m_asc.provider);
        // The spies and the log capture have to exist before the load, as they record just what
        // happens after they are made.
        QSignalSpy apps(&service, &ApplicationService::appsChanged);
        QSignalSpy loading(&service, &ApplicationService::isLoadingChanged);
        LogCapture log;

        testing::waitFor(service.loadApps());

        QCOMPARE(apps.size(), 1);
        // The catalogue load leaves the busy flag alone; populateAppDetails is what toggles it, as
        // the later tests show.
        QCOMPARE(loading.size(), 0);
        QCOMPARE(service.apps().size(), 3);
        const AppStore::AppPtr a = appWithId(service, u"A"_qs);
        QCOMPARE(versionIds(a), (QStringList{u"A-v1"_qs, u"A-v2"_qs}));
        QCOMPARE(a->primaryLanguage(), u"de-DE"_qs);
        QCOMPARE(a->versions().first()->appVersionState(), u"READY_FOR_SALE"_qs);
        QCOMPARE(a->versions().first()->releaseType(), ReleaseType::Manual);
        // The app info object exists from the start but has no id until details are populated.
        // Later tests use the empty id as the sign that nothing was loaded.
        QVERIFY(a->appInfo()->appInfoId().isEmpty());
        // The failed request falls back to B's own version in the apps reply.
        const AppStore::AppPtr b = appWithId(service, u"B"_qs);
        QCOMPARE(versionIds(b), QStringList{u"B-v1"_qs});
        QCOMPARE(b->versions().first()->version(), u"1.1"_qs);
        QCOMPARE(b->primaryLanguage(), u"en-US"_qs);
        // C has no version of its own: it gets none, never another app's.
        QCOMPARE(versionIds(appWithId(service, u"C"_qs)), QStringList{});
        QVERIFY(log.messages().filter(u"Failed to fetch versions for app B: "_qs).size() == 1);
        QVERIFY(log.contains(u"Fetched versions for 3 apps"_qs));
        // One request for the apps and one for the versions of each of the three apps make 4. A
        // retry after B's failure would make it 5.
        QCOMPARE(m_asc.server->requests().size(), 4);
    }

    void rejectedCatalogueKeepsEarlierAppsAndSurfacesTheError()
    {
        m_asc.putApp(u"A"_qs, u"com.a"_qs, 1);
        DefaultApplicationService service(m_asc.provider);
        testing::waitFor(service.loadApps());
        // Holds the pointers from the first load, so the comparison at the end asks for the very
        // same objects and not just equal ids.
        const QList<AppStore::AppPtr> before = service.apps();
        QCOMPARE(before.size(), 1);

        // Set after the first load so that it hits the second; set earlier, it would leave no apps
        // to keep.
        m_asc.server->failNext(u"GET"_qs, u"/v1/apps"_qs, 401);
        std::exception_ptr failure;
        // The exception is kept as a pointer because it is looked at twice: mapped to an
        // AppStoreError case, then rethrown to read the HTTP status from the concrete type.
        try {
            testing::waitFor(service.loadApps());
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        QCOMPARE(AppStoreError::from(failure).errorCase(), AppStoreError::Case::Unauthorized);
        // An exception of a type other than AscError is not caught here and would end the test as
        // a failure.
        try {
            std::rethrow_exception(failure);
        } catch (const AscError &error) {
            QCOMPARE(error.httpStatus(), 401);
        }
        QCOMPARE(service.apps(), before);
    }

    void stalledVersionsRequestTimesOutIntoTheFallback()
    {
        // init has already started the fixture with its default timing, so it is stopped and
        // started again with a limit of one second. The apps and the service come after the
        // restart because they use the new server and provider.
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(1000)));
        m_asc.putApp(u"A"_qs, u"com.a"_qs, 1);
        m_asc.putApp(u"B"_qs, u"com.b"_qs, 1);
        // The path ends in a slash so that it covers the requests below app B and leaves the list
        // of apps and the requests for A undelayed.
        m_asc.server->setLatency(std::chrono::milliseconds(6000), u"/v1/apps/B/"_qs);
        DefaultApplicationService service(m_asc.provider);
        QElapsedTimer timer;
        timer.start();
        testing::waitFor(service.loadApps());
        // B's reply takes 6000 ms, so a load that ends in under 5000 ms can't have waited for it.
        // The gap above the one-second limit leaves room for a slow machine.
        QVERIFY2(timer.elapsed() < 5000, "the load waited for the stalled request");
        QCOMPARE(versionIds(appWithId(service, u"B"_qs)), QStringList{u"B-v1"_qs});
    }

    void populationUpdatesTheSameObjectsInPlace()
    {
        seedDetailedApp();
        DefaultApplicationService service(m_asc.provider);
        testing::waitFor(service.loadApps());
        const AppStore::AppPtr app = service.apps().first();
        // populateAppDetails reads the selected version, so v-next is chosen first. With no
        // selection it would take the first version, v-live.
        QVERIFY(app->switchVersion(u"v-next"_qs));
        const AppStore::AppStoreVersionPtr version = app->selectedVersion();
        // The spies hang on objects that exist before the population. If the service replaced the
        // version or the app info instead of updating it, they would stay at zero.
        QSignalSpy copyright(version.get(), &AppStore::AppStoreVersion::copyrightChanged);
        QSignalSpy localizationsSpy(app->appInfo().get(), &AppStore::AppInfo::appInfoLocalizationsChanged);
        QSignalSpy loading(&service, &ApplicationService::isLoadingChanged);
        // Drops the catalogue's requests, so the search for the review submissions request below
        // sees just those of the population.
        m_asc.server->clearRequests();

        // The id as the catalogue decoded it: a heap string, as the screens pass it.
        QCOMPARE(app->id(), u"app-1"_qs);
        const AppStore::AppPtr populated = testing::waitFor(service.populateAppDetails(app->id()));

        // Equal pointers, not equal contents: a screen holding the app or its version must see the
        // new values without fetching the object again.
        QCOMPARE(populated, app);
        QCOMPARE(app->selectedVersion(), version);
        QVERIFY(app->versions().contains(version));
        QCOMPARE(copyright.size(), 1);
        QCOMPARE(version->copyright(), u"2026 Example"_qs);
        QCOMPARE(version->releaseType(), ReleaseType::AfterApproval);
        QCOMPARE(version->appStoreVersionLocalizations().size(), 2);
        // Taking the first entry also pins the order, with en-US ahead of de-DE as they were
        // seeded.
        const auto english = version->appStoreVersionLocalizations().first();
        QCOMPARE(english.locale, u"en-US"_qs);
        QCOMPARE(english.marketingURL, u"https://example.com"_qs);
        QCOMPARE(english.whatsNew, u"Fixes"_qs);
        // Only builds of this iOS version that can be attached, or will be
        // once processed, are offered.
        QStringList buildIds;
        for (const AppStore::Build &build : version->builds()) {
            buildIds.append(build.id);
            // The flag comes from the build link on v-next, so of the three builds offered only
            // b-attached carries it.
            QCOMPARE(build.isPrimary, build.id == u"b-attached"_qs);
            // The icon's template is filled in with the asset's width and height and the format
            // png: {w}x{h}bb.{f} becomes 1024x1024bb.png.
            QCOMPARE(build.iconAssetToken, u"https://is1.example/a/1024x1024bb.png"_qs);
            QCOMPARE(build.processingState, build.id == u"b-processing"_qs ? u"PROCESSING"_qs : u"VALID"_qs);
            QCOMPARE(build.internalBuildState, u"IN_BETA_TESTING"_qs);
            QCOMPARE(build.externalBuildState, u"READY_FOR_BETA_SUBMISSION"_qs);
        }
        // Sorted because the check is about which builds are offered, not their order.
        buildIds.sort();
        QCOMPARE(buildIds, (QStringList{u"b-attached"_qs, u"b-other"_qs, u"b-processing"_qs}));
        QVERIFY(version->reviewSubmission());
        // The version's own state is PREPARE_FOR_SUBMISSION; a pending submission takes precedence
        // over it in effectiveState.
        QCOMPARE(version->effectiveState(), u"WAITING_FOR_REVIEW"_qs);
        QVERIFY(version->reviewSubmission()->canCancel());

        // The app info being prepared is the one loaded, each locale once.
        const AppStore::AppInfoPtr info = app->appInfo();
        QCOMPARE(info->appInfoId(), u"info-next"_qs);
        QCOMPARE(info->primaryCategory(), u"BUSINESS"_qs);
        QCOMPARE(info->secondaryCategory(), u"PRODUCTIVITY"_qs);
        QCOMPARE(info->appStoreAgeRating(), u"FOUR_PLUS"_qs);
        QCOMPARE(info->ageRatingDeclaration()->id, u"ard-1"_qs);
        QCOMPARE(info->appInfoLocalizations().size(), 2);
        QCOMPARE(info->currentLocale(), u"en-US"_qs);
        // The display name follows the current locale of the loaded app info, so it is the en-US
        // name of info-next and neither "Live Name" nor the French "Nom".
        QCOMPARE(app->displayName(), u"Next Name"_qs);
        QCOMPARE(localizationsSpy.size(), 1);
        // Two changes are the flag going up at the start and down at the end. More would mean that
        // it flickered between the single requests.
        QCOMPARE(loading.size(), 2);
        QVERIFY(!service.isLoading());

        // Review submissions were asked for the selected version's platform.
        const auto requests = m_asc.server->requests();
        const auto submissions = std::find_if(requests.cbegin(), requests.cend(), [](const fakes::RecordedRequest &r) {
            return r.path.endsWith(u"/reviewSubmissions"_qs);
        });
        QVERIFY(submissions != requests.cend());
        // Brackets may reach the server percent-encoded or as they are; both forms name the same
        // filter.
        QVERIFY(submissions->query.contains(u"filter%5Bplatform%5D=IOS"_qs) ||
                submissions->query.contains(u"filter[platform]=IOS"_qs));
    }

    // A read of the version shown ends after the user chose another: their
    // choice stands, and the read only updates the version it read.
    void aReadEndingAfterAnotherVersionIsChosenLeavesTheChoice()
    {
        seedDetailedApp();
        DefaultApplicationService service(m_asc.provider);
        testing::waitFor(service.loadApps());
        const AppStore::AppPtr app = service.apps().first();
        QVERIFY(app->switchVersion(u"v-next"_qs));
        m_asc.server->clearRequests();
        // Holds back the reply for v-next, which opens a gap between the request and its answer in
        // which the selection can change.
        m_asc.server->setLatency(std::chrono::milliseconds(300), u"/v1/appStoreVersions/v-next"_qs);
        // A QCoro task starts running when it is called, so the read is under way while the test
        // goes on. The task is kept and awaited later.
        QCoro::Task<AppStore::AppPtr> reading = service.populateAppDetails(app->id());
        const auto versionAsked = [this] {
            const auto requests = m_asc.server->requests();
            return std::any_of(requests.cbegin(), requests.cend(), [](const fakes::RecordedRequest &r) {
                return r.path == u"/v1/appStoreVersions/v-next"_qs;
            });
        };
        // Runs the event loop until the server has seen the request. Switching earlier could make
        // the service read v-live from the start, which would not test a late reply.
        QTRY_VERIFY(versionAsked());
        QVERIFY(app->switchVersion(u"v-live"_qs));
        testing::waitFor(std::move(reading));
        QCOMPARE(app->selectedVersion()->id(), u"v-live"_qs);
        // The reply still lands in v-next although it is no longer selected, so its data is not
        // lost and is not written into v-live either.
        QCOMPARE(app->version(u"v-next"_qs)->copyright(), u"2026 Example"_qs);
    }

    // Each row fails one request that the population can't do without. Builds are absent because
    // their failure is tolerated, as the last test shows.
    void failedPopulationChangesNothingAndClearsTheBusyFlag_data()
    {
        QTest::addColumn<QString>("failingPath");
        QTest::newRow("version") << u"/v1/appStoreVersions/v-next"_qs;
        QTest::newRow("app infos") << u"/v1/apps/app-1/appInfos"_qs;
        QTest::newRow("review submissions") << u"/v1/apps/app-1/reviewSubmissions"_qs;
    }

    void failedPopulationChangesNothingAndClearsTheBusyFlag()
    {
        QFETCH(QString, failingPath);
        seedDetailedApp();
        DefaultApplicationService service(m_asc.provider);
        testing::waitFor(service.loadApps());
        const AppStore::AppPtr app = service.apps().first();
        app->switchVersion(u"v-next"_qs);
        QSignalSpy loading(&service, &ApplicationService::isLoadingChanged);
        m_asc.server->failNext(u"GET"_qs, failingPath, 500);

        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(service.populateAppDetails(u"app-1"_qs)));
        QVERIFY(!service.isLoading());
        // The flag must fall on the error path too; one change would mean that it stayed up.
        QCOMPARE(loading.size(), 2);
        QCOMPARE(app->selectedVersion()->copyright(), std::nullopt);
        QVERIFY(app->appInfo()->appInfoId().isEmpty());
    }

    // A pending review belongs to the version it names; after a submission
    // or a cancellation every listed version's state is read back.
    void reviewStatesBelongToTheirOwnVersion()
    {
        seedDetailedApp();
        auto &s = *m_asc.server;
        s.put(u"appStoreVersions"_qs, u"v-rejected"_qs,
              QJsonObject{{"platform", "IOS"}, {"versionString", "1.0.1"}, {"appVersionState", "REJECTED"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        // The submission is tied to v-next in two places, by this item and by the link on the
        // submission added below, so that the fake data agrees with itself.
        QJsonObject item = AscFixture::to(u"reviewSubmission"_qs, u"reviewSubmissions"_qs, u"rs-1"_qs);
        item.insert("appStoreVersion", fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, u"v-next"_qs));
        s.put(u"reviewSubmissionItems"_qs, u"rsi-1"_qs, QJsonObject{{"state", "READY_FOR_REVIEW"}}, item);
        // The submission names the version it is for, as the service names it once the
        // version is one of its items.
        QJsonObject submission = *s.resource(u"reviewSubmissions"_qs, u"rs-1"_qs);
        // QJsonObject hands out nested objects as copies. The relationships are taken out,
        // changed, inserted again and the whole resource put back; changing the copy alone would
        // have no effect on the server.
        QJsonObject relationships = submission["relationships"].toObject();
        relationships.insert("appStoreVersionForReview",
                             fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, u"v-next"_qs));
        submission.insert("relationships", relationships);
        s.put(submission);
        DefaultApplicationService service(m_asc.provider);
        testing::waitFor(service.loadApps());
        const AppStore::AppPtr app = service.apps().first();

        // v-rejected shares app and platform with the pending submission, so a match on those two
        // alone would wrongly show it as waiting for review.
        QVERIFY(app->switchVersion(u"v-rejected"_qs));
        testing::waitFor(service.populateAppDetails(app->id()));
        // Kept across the switch to v-next, so that the refresh at the end can be checked on a
        // version that is no longer selected.
        const AppStore::AppStoreVersionPtr rejected = app->selectedVersion();
        QCOMPARE(rejected->version(), u"1.0.1"_qs);
        QCOMPARE(rejected->reviewSubmission(), std::nullopt);
        QCOMPARE(rejected->effectiveState(), u"REJECTED"_qs);

        QVERIFY(app->switchVersion(u"v-next"_qs));
        testing::waitFor(service.populateAppDetails(app->id()));
        QCOMPARE(app->selectedVersion()->reviewSubmission()->id, u"rs-1"_qs);

        // App Store Connect moved the states on (a review ended, another
        // version was withdrawn): each version takes its own.
        for (const auto &[id, state] :
             {std::pair{"v-next", "IN_REVIEW"}, std::pair{"v-rejected", "DEVELOPER_REJECTED"}}) {
            // The same copy, change and put back as for the submission, now giving each version a
            // new state so that a mix-up between the two would show.
            QJsonObject version = *s.resource(u"appStoreVersions"_qs, QString::fromLatin1(id));
            QJsonObject attributes = version.value("attributes").toObject();
            attributes.insert("appVersionState", state);
            version.insert("attributes", attributes);
            s.put(version);
        }
        QSignalSpy states(app.get(), &AppStore::App::versionStateChanged);
        // One call has to update both the selected version and the rejected one, in the objects
        // the test already holds.
        testing::waitFor(service.refreshReviewStates(app->id()));
        QCOMPARE(app->selectedVersion()->appVersionState(), u"IN_REVIEW"_qs);
        QCOMPARE(rejected->appVersionState(), u"DEVELOPER_REJECTED"_qs);
        QVERIFY(!states.isEmpty());
    }

    void populationRefusesUnknownAppsAndSurvivesMissingBuilds()
    {
        seedDetailedApp();
        DefaultApplicationService service(m_asc.provider);
        testing::waitFor(service.loadApps());
        // An id outside the catalogue is refused with the service's own error type, not an
        // AscError, and the busy flag must not be left up.
        QVERIFY_THROWS_EXCEPTION(BasicInfoError, testing::waitFor(service.populateAppDetails(u"nope"_qs)));
        QVERIFY(!service.isLoading());

        // No version selected: the first is refreshed and becomes selected;
        // a failed builds request leaves it without builds.
        m_asc.server->failNext(u"GET"_qs, u"/v1/builds"_qs, 500);
        const AppStore::AppPtr app = testing::waitFor(service.populateAppDetails(u"app-1"_qs));
        QCOMPARE(app->selectedVersion()->id(), u"v-live"_qs);
        QVERIFY(app->selectedVersion()->builds().isEmpty());
        // An empty list alone would look like a version without builds. The stored failure lets a
        // caller tell the two apart.
        QVERIFY(app->selectedVersion()->buildsFailure());
    }
};

// Runs the tests on a QCoreApplication, which gives the event loop that waiting and QTRY_VERIFY
// need without a display.
QTEST_GUILESS_MAIN(TstApplicationService)
#include "tst_application_service.moc"
