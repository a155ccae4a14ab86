/*
 * Runs submitting, creating and cancelling a review submission against a fake App Store Connect
 * server and judges the service by the requests that server recorded. The two lookup functions are
 * tested first, alone, on literal JSON: one picks the submission to reuse, the other tells whether
 * its items already hold the version. The service tests then seed records or arrange a reply, run
 * a call to its end with waitFor, and compare the requests, the decoded reply or the exception.
 * The server starts before and stops after each run. A reply or failure must be arranged before
 * the call it is meant for.
 */
#include "app_release_error.h"
#include "asc_error.h"
#include "asc_fixture.h"
#include "console.h"
#include "default_app_release_service.h"
#include "review_submission_lookup.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QTest>

using namespace tessaro;
using fixtures::AscFixture;

namespace {

// Text that does not parse gives a null QJsonDocument, whose object is empty, so a typo in a row
// reaches ApiListDocument as an empty object and raises no parse error here.
ApiListDocument listDocument(const char *json)
{
    return ApiListDocument::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

// Gives the recorded requests in order as texts such as "GET /v1/apps/app-1/reviewSubmissions".
// The query is left out, so filters have to be checked on the request itself.
QStringList requestLines(const fakes::FakeAscServer &server)
{
    QStringList lines;
    for (const fakes::RecordedRequest &request : server.requests())
        lines << request.method + u' ' + request.path;
    return lines;
}

} // namespace

class TstReviewSubmission : public QObject {
    Q_OBJECT

    AscFixture m_asc;

    // The ids match the records init() seeds: "v-1" is a stored version and "app-1" the app it
    // belongs to. The fields are filled by position, so a change in the order of AppVersion's
    // members has to be followed here.
    AppVersion version(const QString &id = QStringLiteral("v-1")) const
    {
        return AppVersion{id,
                          QStringLiteral("app-1"),
                          QStringLiteral("1.1"),
                          QStringLiteral("IOS"),
                          std::nullopt,
                          QStringLiteral("NOT_APPLICABLE"),
                          QStringLiteral("PREPARE_FOR_SUBMISSION")};
    }

    // The link to "app-1" is what puts the submission under that app, where the service's first
    // request looks for it.
    void putSubmission(const QString &id, const QString &platform, const QString &state)
    {
        m_asc.server->put(u"reviewSubmissions"_qs, id, QJsonObject{{"platform", platform}, {"state", state}},
                          AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
    }

    // An item needs both links: the one to the submission places it in that submission's item
    // list, the one to the version is what the service compares with the version being submitted.
    void putItem(const QString &id, const QString &submissionId, const QString &versionId)
    {
        QJsonObject relationships = AscFixture::to(u"reviewSubmission"_qs, u"reviewSubmissions"_qs, submissionId);
        relationships.insert("appStoreVersion", fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, versionId));
        m_asc.server->put(u"reviewSubmissionItems"_qs, id, QJsonObject{{"state", "READY_FOR_REVIEW"}}, relationships);
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so a row starts
    // from one app and two versions, with no submission and no request recorded.
    void init()
    {
        QVERIFY(m_asc.start());
        m_asc.server->put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "App"}});
        // "v-other" exists so that an item can hold a version other than the one being submitted.
        for (const char *id : {"v-1", "v-other"})
            m_asc.server->put(u"appStoreVersions"_qs, QString::fromLatin1(id), QJsonObject{{"platform", "IOS"}},
                              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
    }
    void cleanup() { m_asc.stop(); }

    void lookupChoosesTheReadySubmissionOfThePlatform_data()
    {
        // The lookup is asked for IOS in each row. An empty expected id means that no submission
        // may be chosen.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expectedId");

        QTest::newRow("ready")
            << QByteArray(
                   R"({"data":[{"type":"reviewSubmissions","id":"rs","attributes":{"platform":"IOS","state":"READY_FOR_REVIEW"}}]})")
            << "rs";
        QTest::newRow("only another platform is ready")
            << QByteArray(
                   R"({"data":[{"type":"reviewSubmissions","id":"rs","attributes":{"platform":"MAC_OS","state":"READY_FOR_REVIEW"}}]})")
            << QString();
        QTest::newRow("same platform, waiting for review")
            << QByteArray(
                   R"({"data":[{"type":"reviewSubmissions","id":"rs","attributes":{"platform":"IOS","state":"WAITING_FOR_REVIEW"}}]})")
            << QString();
        // Entry "a" lacks both fields and "b" is ready but names no platform. Neither may be taken
        // for IOS, since an unknown platform is not a match.
        QTest::newRow("no attributes, no platform") << QByteArray(R"({"data":[{"type":"reviewSubmissions","id":"a"},
                  {"type":"reviewSubmissions","id":"b","attributes":{"state":"READY_FOR_REVIEW"}}]})")
                                                    << QString();
        // "w" comes first but is already in review, so it is passed over. "r1" and "r2" both
        // qualify, and the earlier one wins.
        QTest::newRow("first ready one in reply order")
            << QByteArray(
                   R"({"data":[{"type":"reviewSubmissions","id":"w","attributes":{"platform":"IOS","state":"IN_REVIEW"}},
                  {"type":"reviewSubmissions","id":"r1","attributes":{"platform":"IOS","state":"READY_FOR_REVIEW"}},
                  {"type":"reviewSubmissions","id":"r2","attributes":{"platform":"IOS","state":"READY_FOR_REVIEW"}}]})")
            << "r1";
        QTest::newRow("empty") << QByteArray(R"({"data":[]})") << QString();
    }
    void lookupChoosesTheReadySubmissionOfThePlatform()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expectedId);
        const std::optional<ApiResource> chosen = chooseReviewSubmission(listDocument(reply.constData()), u"IOS"_qs);
        // No choice is turned into an empty id, which lets one comparison serve the rows with and
        // without a result.
        QCOMPARE(chosen ? chosen->id : QString(), expectedId);
    }

    // An item names its version only where its own request included it; an item
    // without linkage is not taken for the version.
    void itemsHoldTheVersionOnlyWhereTheyNameIt_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("holdsVersion");

        // The matching item is second on purpose: a check that looked at the first item alone
        // would find "v-other" and answer false.
        QTest::newRow("an item of the version")
            << QByteArray(R"({"data":[{"type":"reviewSubmissionItems","id":"i2","relationships":{
                  "appStoreVersion":{"data":{"type":"appStoreVersions","id":"v-other"}}}},
                  {"type":"reviewSubmissionItems","id":"i1","relationships":{
                  "appStoreVersion":{"data":{"type":"appStoreVersions","id":"v-1"}}}}]})")
            << true;
        QTest::newRow("an item of another version only")
            << QByteArray(R"({"data":[{"type":"reviewSubmissionItems","id":"i2","relationships":{
                  "appStoreVersion":{"data":{"type":"appStoreVersions","id":"v-other"}}}}]})")
            << false;
        // The link's address contains the item's id but no version id, and there is no "data"
        // member to read one from, so the answer is false.
        QTest::newRow("an item with links only")
            << QByteArray(R"({"data":[{"type":"reviewSubmissionItems","id":"i1","relationships":{
                  "appStoreVersion":{"links":{"related":"/v1/reviewSubmissionItems/i1/appStoreVersion"}}}}]})")
            << false;
        QTest::newRow("no items") << QByteArray(R"({"data":[]})") << false;
    }
    void itemsHoldTheVersionOnlyWhereTheyNameIt()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, holdsVersion);
        QCOMPARE(itemsHoldVersion(listDocument(reply.constData()), u"v-1"_qs), holdsVersion);
    }

    // Each road of a submit, as the requests it sends.
    void submitSendsTheRequestsOfItsRoad_data()
    {
        // The seed names the records to store before the call; an empty seed leaves the app
        // without submissions.
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QStringList>("expected");

        const QString list = u"GET /v1/apps/app-1/reviewSubmissions"_qs;
        // A submission just created holds no items, so this road does not ask for them. "fake-1"
        // is the id the fake server gave in its reply to the create request, so the last path also
        // proves that the returned id is used.
        QTest::newRow("nothing yet: create, add, submit")
            << QString()
            << QStringList{list, "POST /v1/reviewSubmissions", "POST /v1/reviewSubmissionItems",
                           "PATCH /v1/reviewSubmissions/fake-1"};
        // The items are read only on the two roads that reuse a ready submission, because there
        // the version may already be in it.
        const QString items = u"GET /v1/reviewSubmissions/rs-ready/items"_qs;
        QTest::newRow("ready and holding the version: submit only")
            << u"ready-holding"_qs << QStringList{list, items, "PATCH /v1/reviewSubmissions/rs-ready"};
        QTest::newRow("ready, holding another version: add this one first")
            << u"ready-other"_qs
            << QStringList{list, items, "POST /v1/reviewSubmissionItems", "PATCH /v1/reviewSubmissions/rs-ready"};
        // The Mac submission is left alone: "rs-mac" appears in none of these paths, and the
        // requests are the same as with nothing stored.
        QTest::newRow("ready on another platform: a new one for this platform")
            << u"mac-ready"_qs
            << QStringList{list, "POST /v1/reviewSubmissions", "POST /v1/reviewSubmissionItems",
                           "PATCH /v1/reviewSubmissions/fake-1"};
    }
    void submitSendsTheRequestsOfItsRoad()
    {
        QFETCH(QString, seed);
        QFETCH(QStringList, expected);
        // Both seeds store the same submission and the same item id. They differ in the version
        // the item names, and that alone decides whether an item is added.
        if (seed == u"ready-holding" || seed == u"ready-other") {
            putSubmission(u"rs-ready"_qs, u"IOS"_qs, u"READY_FOR_REVIEW"_qs);
            putItem(u"item-1"_qs, u"rs-ready"_qs, seed == u"ready-holding" ? u"v-1"_qs : u"v-other"_qs);
        } else if (seed == u"mac-ready") {
            putSubmission(u"rs-mac"_qs, u"MAC_OS"_qs, u"READY_FOR_REVIEW"_qs);
        }

        DefaultAppReleaseService service(m_asc.provider);
        const auto reply = testing::waitFor(service.submitForReview(version(), u"IOS"_qs));
        // The order counts here: the item must be in the submission before the PATCH that submits
        // it.
        QCOMPARE(requestLines(*m_asc.server), expected);
        // A failed check returns from the test, so the optional reply is not dereferenced when it
        // is empty.
        QVERIFY(reply.has_value());
        QCOMPARE(reply->data.attributes->state, u"WAITING_FOR_REVIEW"_qs);

        const auto requests = m_asc.server->requests();
        // Listing comes first on each road, so the first request carries the filters. They are
        // compared in percent-encoded form, where %5B and %5D are the square brackets of
        // filter[state] and filter[platform].
        const QString query = requests.first().query;
        QVERIFY2(query.contains(u"filter%5Bstate%5D=READY_FOR_REVIEW"_qs), qPrintable(query));
        QVERIFY2(query.contains(u"filter%5Bplatform%5D=IOS"_qs), qPrintable(query));
        // The last request is the submitting PATCH. Its attributes are compared as a whole, so
        // sending a platform or state along with "submitted" would fail.
        const QJsonObject submit = requests.last().body.toObject().value("data").toObject();
        QCOMPARE(submit.value("attributes").toObject(), (QJsonObject{{"submitted", true}}));
        // These checks apply to the roads that create something; on the road that only submits,
        // neither condition is met.
        for (const auto &request : requests) {
            if (request.method == u"POST" && request.path == u"/v1/reviewSubmissions")
                QCOMPARE(request.body["data"]["attributes"]["platform"].toString(), u"IOS"_qs);
            if (request.method == u"POST" && request.path == u"/v1/reviewSubmissionItems") {
                const QJsonObject relationships = request.body["data"]["relationships"].toObject();
                // QJsonObject returns its keys sorted, so the expected names stand in alphabetical
                // order. A third relationship would fail the comparison.
                QCOMPARE(relationships.keys(), (QStringList{"appStoreVersion", "reviewSubmission"}));
                QCOMPARE(relationships["appStoreVersion"]["data"]["id"].toString(), u"v-1"_qs);
            }
        }
    }

    void aSubmissionThatIsNotReadyIsAnErrorAndNothingMoreIsSent()
    {
        // The create request succeeds with 201 and a usable id, but the reply has no attributes.
        // Without a state the service cannot know that the submission is ready, and it must not
        // assume so.
        m_asc.server->replyRawNext(u"POST"_qs, u"/v1/reviewSubmissions"_qs, 201,
                                   R"({"data":{"type":"reviewSubmissions","id":"rs-new"}})");
        DefaultAppReleaseService service(m_asc.provider);
        try {
            testing::waitFor(service.submitForReview(version(), u"IOS"_qs));
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test too.
            QFAIL("a submission without a state was submitted");
        } catch (const AppReleaseError &error) {
            QCOMPARE(error.which(), AppReleaseError::Case::submissionNotReady);
        }
        // The item and the submitting PATCH are absent, so the check comes between creating the
        // submission and adding the version.
        QCOMPARE(requestLines(*m_asc.server),
                 (QStringList{"GET /v1/apps/app-1/reviewSubmissions", "POST /v1/reviewSubmissions"}));
    }

    // A submission the service names without an id is no submission to link to or submit:
    // the reply is unreadable and nothing is built on it.
    void aSubmissionWithoutAnIdIsADecodingErrorAndNothingIsBuiltOnIt_data()
    {
        // Method and path select the request that gets the prepared reply; "sent" is the complete
        // list of requests expected after it.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("sent");

        // In the create row the listing is answered normally with no submission, so two requests
        // go out. In the two "found" rows the listing itself is unreadable and is the only one.
        const QStringList both{"GET /v1/apps/app-1/reviewSubmissions", "POST /v1/reviewSubmissions"};
        QTest::newRow("created with an empty id") << u"POST"_qs << u"/v1/reviewSubmissions"_qs << 201
                                                  << QByteArray(R"({"data":{"type":"reviewSubmissions","id":"",
                   "attributes":{"platform":"IOS","state":"READY_FOR_REVIEW"}}})")
                                                  << both;
        QTest::newRow("found with an empty id") << u"GET"_qs << u"/v1/apps/app-1/reviewSubmissions"_qs << 200
                                                << QByteArray(R"({"data":[{"type":"reviewSubmissions","id":"",
                   "attributes":{"platform":"IOS","state":"READY_FOR_REVIEW"}}]})")
                                                << QStringList{"GET /v1/apps/app-1/reviewSubmissions"};
        // An id that is absent must end the same way as one that is empty.
        QTest::newRow("found without an id") << u"GET"_qs << u"/v1/apps/app-1/reviewSubmissions"_qs << 200
                                             << QByteArray(R"({"data":[{"type":"reviewSubmissions",
                   "attributes":{"platform":"IOS","state":"READY_FOR_REVIEW"}}]})")
                                             << QStringList{"GET /v1/apps/app-1/reviewSubmissions"};
    }

    void aSubmissionWithoutAnIdIsADecodingErrorAndNothingIsBuiltOnIt()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, sent);
        m_asc.server->replyRawNext(method, path, status, reply);
        DefaultAppReleaseService service(m_asc.provider);
        try {
            testing::waitFor(service.submitForReview(version(), u"IOS"_qs));
            QFAIL("a submission without an id was submitted");
        } catch (const AscError &error) {
            // This is an AscError about the reply, unlike the AppReleaseError thrown for a
            // submission that has an id but is not ready.
            QCOMPARE(error.kind(), AscError::Kind::Decoding);
        }
        QCOMPARE(requestLines(*m_asc.server), sent);
    }

    void anUnknownPlatformIsRefusedUnsent()
    {
        DefaultAppReleaseService service(m_asc.provider);
        // Platform names are matched exactly, so lower-case "ios" is refused although "IOS" is
        // accepted. Both calls are refused before the listing or the create request, which the
        // empty recording below confirms.
        QVERIFY_THROWS_EXCEPTION(AppReleaseError, testing::waitFor(service.submitForReview(version(), u"ios"_qs)));
        QVERIFY_THROWS_EXCEPTION(AppReleaseError,
                                 testing::waitFor(service.createReviewSubmission(u"app-1"_qs, u"WATCH_OS"_qs)));
        QVERIFY(m_asc.server->requests().isEmpty());
    }

    void aRefusedSubmitPrintsTheServiceErrorsAndRethrows()
    {
        putSubmission(u"rs-ready"_qs, u"IOS"_qs, u"READY_FOR_REVIEW"_qs);
        putItem(u"item-1"_qs, u"rs-ready"_qs, u"v-1"_qs);
        // Two errors in one reply show that the list is printed in full and not just its first
        // entry.
        QJsonArray errors{
            QJsonObject{{"status", "409"}, {"code", "STATE_ERROR"}, {"title", "Not ready"}, {"detail", "Add a build"}},
            QJsonObject{{"status", "409"}, {"code", "ENTITY_ERROR"}, {"title", "Missing"}, {"detail", "Screenshots"}}};
        m_asc.server->failNext(u"PATCH"_qs, u"/v1/reviewSubmissions/rs-ready"_qs, 409, errors);
        // Capturing starts before the call, since the service prints while the call is still
        // running.
        ConsoleCapture console;
        DefaultAppReleaseService service(m_asc.provider);
        try {
            testing::waitFor(service.submitForReview(version(), u"IOS"_qs));
            QFAIL("a refused submit reported success");
        } catch (const AscError &error) {
            // Printing does not replace the exception: the caller still gets the status and both
            // errors.
            QCOMPARE(error.httpStatus(), 409);
            QCOMPARE(error.errors().size(), 2);
        }
        // One heading for the reply and three lines for each of the two errors make seven lines,
        // in the order the service sent them.
        QCOMPARE(console.lines(),
                 (QStringList{"Request failed with statuscode: 409 and the following errors:",
                              "Error code: STATE_ERROR", "Error title: Not ready", "Error detail: Add a build",
                              "Error code: ENTITY_ERROR", "Error title: Missing", "Error detail: Screenshots"}));
    }

    // The item an attempt added stays in the submission when its submit fails; the retry
    // finds it there instead of adding the version a second time.
    void aRetryAfterAFailedSubmitAddsTheVersionOnce()
    {
        // The failure is arranged before the submission exists, relying on the server naming the
        // first one it creates "fake-1". It applies to the next matching request, so the retry's
        // PATCH goes through.
        m_asc.server->failNext(u"PATCH"_qs, u"/v1/reviewSubmissions/fake-1"_qs, 500);
        DefaultAppReleaseService service(m_asc.provider);
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(service.submitForReview(version(), u"IOS"_qs)));
        // Drops the first attempt's requests, so that the list below holds the retry alone.
        m_asc.server->clearRequests();

        const auto reply = testing::waitFor(service.submitForReview(version(), u"IOS"_qs));
        QVERIFY(reply.has_value());
        QCOMPARE(reply->data.attributes->state, u"WAITING_FOR_REVIEW"_qs);
        // The failed PATCH left the submission ready, so the retry finds it, reads its items and
        // has nothing to create or add.
        QCOMPARE(requestLines(*m_asc.server),
                 (QStringList{"GET /v1/apps/app-1/reviewSubmissions", "GET /v1/reviewSubmissions/fake-1/items",
                              "PATCH /v1/reviewSubmissions/fake-1"}));
        // Counts what the server stores across both attempts, which the cleared request list could
        // no longer tell.
        QCOMPARE(m_asc.server->resources(u"reviewSubmissionItems"_qs).size(), 1);
    }

    void anItemFailureStopsBeforeTheSubmit()
    {
        putSubmission(u"rs-ready"_qs, u"IOS"_qs, u"READY_FOR_REVIEW"_qs);
        // The seeded submission holds no items, so the service has to add the version and runs
        // into this refusal.
        m_asc.server->failNext(u"POST"_qs, u"/v1/reviewSubmissionItems"_qs, 409);
        DefaultAppReleaseService service(m_asc.provider);
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(service.submitForReview(version(), u"IOS"_qs)));
        // With the POST as the last request no PATCH followed, so a submission without the version
        // was not submitted.
        QCOMPARE(requestLines(*m_asc.server).last(), u"POST /v1/reviewSubmissionItems"_qs);
    }

    // The id cancelled is the one the submit's reply decoded, as the screens pass it on.
    void cancelSendsCanceledOnlyForTheSubmittedSubmission()
    {
        DefaultAppReleaseService service(m_asc.provider);
        const auto submitted = testing::waitFor(service.submitForReview(version(), u"IOS"_qs));
        QVERIFY(submitted.has_value());
        // Leaves the cancelling PATCH as the one request counted below.
        m_asc.server->clearRequests();

        const auto canceled = testing::waitFor(service.cancelReviewSubmission(submitted->data.id));
        QCOMPARE(canceled.data.id, submitted->data.id);
        QCOMPARE(canceled.data.attributes->state, u"CANCELING"_qs);
        const auto requests = m_asc.server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, u"PATCH"_qs);
        // The whole attributes object is compared, so "canceled" must go out alone.
        QCOMPARE(requests[0].body["data"]["attributes"].toObject(), (QJsonObject{{"canceled", true}}));

        ConsoleCapture console;
        // The submission is already in state CANCELING, so the server refuses a second cancel, and
        // the service prints a line of its own before throwing.
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(service.cancelReviewSubmission(submitted->data.id)));
        // The 38 characters are the fixed text up to and including the space after the colon,
        // which leaves the status number open. value(0) gives an empty string if nothing was
        // printed, so the comparison fails without reading past the list.
        QCOMPARE(console.lines().value(0).left(38), u"Cancel review failed with statuscode: "_qs);
    }

    void createUsesTheGivenPlatform()
    {
        DefaultAppReleaseService service(m_asc.provider);
        // VISION_OS is accepted here, while WATCH_OS is refused in the test of unknown platforms.
        const auto created = testing::waitFor(service.createReviewSubmission(u"app-1"_qs, u"VISION_OS"_qs));
        QCOMPARE(created.data.attributes->platform, u"VISION_OS"_qs);
        // The first request already carries the app link, so creating directly does not list
        // existing submissions first, as a submit does.
        QCOMPARE(m_asc.server->requests().value(0).body["data"]["relationships"]["app"]["data"]["id"].toString(),
                 u"app-1"_qs);
    }
};

// Defines main() with a QCoreApplication, which gives the awaited calls an event loop without a
// display. The moc file has to be included after the class because its Q_OBJECT stands in a source
// file.
QTEST_GUILESS_MAIN(TstReviewSubmission)
#include "tst_review_submission.moc"
