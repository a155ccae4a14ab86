/*
 * Checks what the application and language services send when they change something, and what they
 * log. Most tests are tables: a row holds a function that calls one service method with the seeded
 * ids, along with the requests, the error or the log line expected of it. init fills the server
 * with one linked set of resources and reads their ids back; the test body then runs the row's
 * function on a fresh service and compares the server's record. Together the rows fix the rules
 * for optional values, the order of requests in operations that send several, and the refusal of
 * bad input before the first request.
 */
#include "asc_error.h"
#include "asc_fixture.h"
#include "default_application_service.h"
#include "default_available_language_service.h"
#include "log_capture.h"
#include "service_errors.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace tessaro;
using fixtures::AscFixture;

// The ids of the seeded resources, each decoded from a reply (heap strings).
struct Ids {
    // The order matters: init fills this struct by position, so a field added or moved here has to
    // be added or moved there too. As all are strings, the compiler would not notice a swap.
    QString app, info, il, v, vl, build, ard;
};

using Operation = std::function<QCoro::Task<void>(ApplicationService &, const Ids &)>;
// Lets the function type be stored in a QVariant, which QTest::addColumn and QFETCH need. The
// macro has to stand outside any namespace, which is why the aliases are not in the anonymous one
// below.
Q_DECLARE_METATYPE(Operation)
using LanguageOperation = std::function<QCoro::Task<void>(AvailableLanguageService &, const Ids &)>;
// A separate type from Operation, since it takes the language service, so it needs its own
// declaration.
Q_DECLARE_METATYPE(LanguageOperation)

namespace {

// Text that is not valid JSON, or not an array, gives an empty array and no error. A typing
// mistake in a row therefore shows up as a wrong number of requests, not as a parse failure.
QJsonArray parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

// Awaits a task and drops its result, so that methods returning a value fit the void signature of
// the tables; exceptions still pass through. The task is taken by value so that it lives in this
// coroutine's frame until it is done.
template<typename T> QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace

class TstApplicationWrites : public QObject {
    Q_OBJECT

    AscFixture m_asc;
    // Filled again by init for each test and row. It outlives the tasks, as the tests wait for
    // them before they return.
    Ids m_ids;

private slots:
    // Seeds one of each resource, linked from the app down to its localizations, then reads the
    // ids back through the API so that the tests pass strings decoded from replies instead of
    // literals.
    void init()
    {
        QVERIFY(m_asc.start());
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app"_qs, QJsonObject{{"name", "App"}});
        QJsonObject infoRelationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app"_qs);
        infoRelationships.insert("ageRatingDeclaration",
                                 fakes::FakeAscServer::toOne(u"ageRatingDeclarations"_qs, u"ard"_qs));
        // The app info has no attributes on purpose of the last test, which expects no age rating
        // from it; its one localization is en-US, so requests for ja and fr-FR find nothing.
        s.put(u"appInfos"_qs, u"info"_qs, QJsonObject{}, infoRelationships);
        s.put(u"appInfoLocalizations"_qs, u"il"_qs, QJsonObject{{"locale", "en-US"}, {"name", "Old"}},
              AscFixture::to(u"appInfo"_qs, u"appInfos"_qs, u"info"_qs));
        s.put(u"appStoreVersions"_qs, u"v"_qs, QJsonObject{{"versionString", "1.0"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app"_qs));
        s.put(u"appStoreVersionLocalizations"_qs, u"vl"_qs, QJsonObject{{"locale", "en-US"}},
              AscFixture::to(u"appStoreVersion"_qs, u"appStoreVersions"_qs, u"v"_qs));
        // The build is not linked to the version, so attaching it is a real change.
        s.put(u"builds"_qs, u"b2"_qs, QJsonObject{{"version", "2"}});
        s.put(u"ageRatingDeclarations"_qs, u"ard"_qs, QJsonObject{});
        for (const char *category : {"GAMES", "BOOKS", "PRODUCTIVITY"})
            s.put(u"appCategories"_qs, QString::fromLatin1(category), QJsonObject{});

        // The relationship is included in the request so that the reply carries the id of the
        // declaration, which is read from it further down.
        const ApiResource info =
            m_asc.fetched(u"appInfos"_qs, u"info"_qs, {{u"include"_qs, u"ageRatingDeclaration"_qs}});
        // The tests compare the server's full record with their own requests and don't clear it
        // first. They depend on these reads leaving nothing in it; a read added here has to keep
        // to that.
        m_ids = Ids{m_asc.fetched(u"apps"_qs, u"app"_qs).id,
                    info.id,
                    m_asc.fetched(u"appInfoLocalizations"_qs, u"il"_qs).id,
                    m_asc.fetched(u"appStoreVersions"_qs, u"v"_qs).id,
                    m_asc.fetched(u"appStoreVersionLocalizations"_qs, u"vl"_qs).id,
                    m_asc.fetched(u"builds"_qs, u"b2"_qs).id,
                    info.relatedId(u"ageRatingDeclaration"_qs).value_or(QString())};
        // A missing link would turn into an empty string through value_or. This check stops the
        // test there, before a row can fail with a puzzling path.
        QCOMPARE(m_ids.ard, u"ard"_qs);
    }
    void cleanup() { m_asc.stop(); }

    // Each row lists the complete requests in the order they must arrive. A value of nullopt means
    // "not given" and leaves its key out of the document, while an empty string means "clear this"
    // and does appear in it.
    void writesSendExactlyTheirDocuments_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QJsonArray>("expected");

        QTest::newRow("privacy: choices only")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateAppPrivacy(id.il, std::nullopt, u"https://example.com/choices"_qs);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appInfoLocalizations/"
                     "il\",\"body\":{\"data\":{\"type\":\"appInfoLocalizations\",\"id\":\"il\",\"attributes\":{"
                     "\"privacyChoicesUrl\":\"https://example.com/choices\"}}}}]");
        // The policy URL is cleared with null, as an empty string is not a URL. The choices URL is
        // not given and so is absent, which leaves the stored one untouched.
        QTest::newRow("privacy: clearing sends null")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateAppPrivacy(id.il, QString(), std::nullopt);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appInfoLocalizations/"
                     "il\",\"body\":{\"data\":{\"type\":\"appInfoLocalizations\",\"id\":\"il\",\"attributes\":{"
                     "\"privacyPolicyUrl\":null}}}}]");
        QTest::newRow("content rights")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateContentRights(id.app, ContentRightsDeclaration::UsesThirdPartyContent);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/apps/"
                     "app\",\"body\":{\"data\":{\"type\":\"apps\",\"id\":\"app\",\"attributes\":{"
                     "\"contentRightsDeclaration\":\"USES_THIRD_PARTY_CONTENT\"}}}}]");
        // The subtitle is left out of the document altogether; sending it as null or empty would
        // ask for it to be removed.
        QTest::newRow("name without subtitle") << Operation([](ApplicationService &s, const Ids &id) {
            return s.updateBasicAppInformation(id.il, u"New Name"_qs, std::nullopt);
        })
                                               << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appInfoLocalizations/"
                                                        "il\",\"body\":{\"data\":{\"type\":\"appInfoLocalizations\","
                                                        "\"id\":\"il\",\"attributes\":{\"name\":\"New Name\"}}}}]");
        QTest::newRow("version: empty copyright, lower-case release type")
            << Operation(
                   [](ApplicationService &s, const Ids &id) { return s.updateVersion(id.v, QString(), u"manual"_qs); })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appStoreVersions/"
                     "v\",\"body\":{\"data\":{\"type\":\"appStoreVersions\",\"id\":\"v\",\"attributes\":{\"copyright\":"
                     "\"\"}}}}]");
        // The counterpart to the row above: the release type in its exact upper-case spelling is
        // passed on.
        QTest::newRow("version: both")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateVersion(id.v, u"2026 Example"_qs, u"AFTER_APPROVAL"_qs);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appStoreVersions/"
                     "v\",\"body\":{\"data\":{\"type\":\"appStoreVersions\",\"id\":\"v\",\"attributes\":{\"copyright\":"
                     "\"2026 Example\",\"releaseType\":\"AFTER_APPROVAL\"}}}}]");
        // Even with nothing to change, one request with empty attributes goes to the version
        // localization. No request goes to the app info localization, as that one depends on a
        // privacy URL.
        QTest::newRow("localization: nothing given")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateLocalization(id.il, id.vl, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appStoreVersionLocalizations/"
                     "vl\",\"body\":{\"data\":{\"type\":\"appStoreVersionLocalizations\",\"id\":\"vl\",\"attributes\":{"
                     "}}}}]");
        // Six values are split over two resources. The empty promotional text goes out as "", the
        // empty marketing URL as null, and the privacy URL goes to the app info localization in a
        // second request, after the texts.
        QTest::newRow("localization: texts, cleared and set URLs, privacy URL")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateLocalization(id.il, id.vl, u"Notes, calmly."_qs, QString(), u"notes"_qs, QString(),
                                               u"https://example.com/support"_qs, u"https://example.com/privacy"_qs);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appStoreVersionLocalizations/"
                     "vl\",\"body\":{\"data\":{\"type\":\"appStoreVersionLocalizations\",\"id\":\"vl\",\"attributes\":{"
                     "\"description\":\"Notes, "
                     "calmly.\",\"promotionalText\":\"\",\"keywords\":\"notes\",\"marketingUrl\":null,\"supportUrl\":"
                     "\"https://example.com/support\"}}}}, "
                     "{\"method\":\"PATCH\",\"path\":\"/v1/appInfoLocalizations/"
                     "il\",\"body\":{\"data\":{\"type\":\"appInfoLocalizations\",\"id\":\"il\",\"attributes\":{"
                     "\"privacyPolicyUrl\":\"https://example.com/privacy\"}}}}]");
        // Categories are links to other resources, so they travel under relationships and the
        // document has no attributes. The secondary one is not mentioned, which is different from
        // unlinking it.
        QTest::newRow("categories without secondary")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateAppInformation(id.info, u"GAMES"_qs, std::nullopt);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appInfos/"
                     "info\",\"body\":{\"data\":{\"type\":\"appInfos\",\"id\":\"info\",\"relationships\":{"
                     "\"primaryCategory\":{\"data\":{\"type\":\"appCategories\",\"id\":\"GAMES\"}}}}}}]");
        // A secondary category can be changed without repeating the primary, so neither is
        // required by the other.
        QTest::newRow("categories: the secondary alone")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateAppInformation(id.info, std::nullopt, u"BOOKS"_qs);
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appInfos/"
                     "info\",\"body\":{\"data\":{\"type\":\"appInfos\",\"id\":\"info\",\"relationships\":{"
                     "\"secondaryCategory\":{\"data\":{\"type\":\"appCategories\",\"id\":\"BOOKS\"}}}}}}]");
        QTest::newRow("categories: a listed id outside the name table")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateAppInformation(id.info, u"BOOKS"_qs, u"PRODUCTIVITY"_qs);
               })
            << parse(
                   "[{\"method\":\"PATCH\",\"path\":\"/v1/appInfos/"
                   "info\",\"body\":{\"data\":{\"type\":\"appInfos\",\"id\":\"info\",\"relationships\":{"
                   "\"primaryCategory\":{\"data\":{\"type\":\"appCategories\",\"id\":\"BOOKS\"}},\"secondaryCategory\":"
                   "{\"data\":{\"type\":\"appCategories\",\"id\":\"PRODUCTIVITY\"}}}}}}]");
        QTest::newRow("primary locale") << Operation([](ApplicationService &s, const Ids &id) {
            return s.updatePrimaryLocale(id.app, u"de-DE"_qs);
        })
                                        << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/apps/"
                                                 "app\",\"body\":{\"data\":{\"type\":\"apps\",\"id\":\"app\","
                                                 "\"attributes\":{\"primaryLocale\":\"de-DE\"}}}}]");
        // The null body has to be written out. An absent key would read as undefined, which is not
        // equal to the null recorded for a request without a body.
        QTest::newRow("delete language") << Operation([](ApplicationService &s, const Ids &id) {
            return s.deleteAppStoreVersionLocalization(id.vl);
        }) << parse("[{\"method\":\"DELETE\",\"path\":\"/v1/appStoreVersionLocalizations/vl\",\"body\":null}]");
        // updateBuild returns a value that this table has no use for; what counts here is the
        // request, so the result is dropped.
        QTest::newRow("attach build")
            << Operation([](ApplicationService &s, const Ids &id) { return discard(s.updateBuild(id.v, id.build)); })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/appStoreVersions/"
                     "v\",\"body\":{\"data\":{\"type\":\"appStoreVersions\",\"id\":\"v\",\"relationships\":{\"build\":{"
                     "\"data\":{\"type\":\"builds\",\"id\":\"b2\"}}}}}}]");
        // The given resource supplies the answers as attributes. Its empty remaining members add
        // nothing to the document.
        QTest::newRow("age rating answers")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateAgeRatingDeclaration(
                       id.ard, ApiResource{u"ageRatingDeclarations"_qs,
                                           id.ard,
                                           QJsonObject{{"violenceCartoonOrFantasy", "INFREQUENT_OR_MILD"}},
                                           {},
                                           {}});
               })
            << parse("[{\"method\":\"PATCH\",\"path\":\"/v1/ageRatingDeclarations/"
                     "ard\",\"body\":{\"data\":{\"type\":\"ageRatingDeclarations\",\"id\":\"ard\",\"attributes\":{"
                     "\"violenceCartoonOrFantasy\":\"INFREQUENT_OR_MILD\"}}}}]");
        // Three requests in a fixed order: the version's texts are created, the app info's
        // localizations are listed, and as the seeded info has just en-US, a new one is created
        // for fr-FR. The name goes to the app info and the description and support URL to the
        // version; fields left unset appear in neither.
        QTest::newRow("add language: version texts, then the new app info texts")
            << Operation([](ApplicationService &s, const Ids &id) {
                   // This object is gone when the lambda returns, while the task may still be
                   // waiting for replies. The row therefore also relies on the service keeping its
                   // own copy of what it needs for the later requests.
                   LocalizationContent content;
                   content.appStoreVersionId = id.v;
                   content.appInfoId = id.info;
                   content.name = u"Nom"_qs;
                   content.description = u"Des notes."_qs;
                   content.supportURL = u"https://example.com/fr"_qs;
                   return discard(s.createAppStoreVersionLocalization(u"fr-FR"_qs, content));
               })
            << parse(
                   "[{\"method\":\"POST\",\"path\":\"/v1/"
                   "appStoreVersionLocalizations\",\"body\":{\"data\":{\"type\":\"appStoreVersionLocalizations\","
                   "\"attributes\":{\"locale\":\"fr-FR\",\"description\":\"Des "
                   "notes.\",\"supportUrl\":\"https://example.com/"
                   "fr\"},\"relationships\":{\"appStoreVersion\":{\"data\":{\"type\":\"appStoreVersions\",\"id\":\"v\"}"
                   "}}}}}, {\"method\":\"GET\",\"path\":\"/v1/appInfos/info/appInfoLocalizations\",\"body\":null}, "
                   "{\"method\":\"POST\",\"path\":\"/v1/"
                   "appInfoLocalizations\",\"body\":{\"data\":{\"type\":\"appInfoLocalizations\",\"attributes\":{"
                   "\"locale\":\"fr-FR\",\"name\":\"Nom\"},\"relationships\":{\"appInfo\":{\"data\":{\"type\":"
                   "\"appInfos\",\"id\":\"info\"}}}}}}]");
    }

    void writesSendExactlyTheirDocuments()
    {
        QFETCH(Operation, operation);
        QFETCH(QJsonArray, expected);
        DefaultApplicationService service(m_asc.provider);
        testing::waitFor(operation(service, m_ids));

        const auto requests = m_asc.server->requests();
        // Compared before the loop, which indexes both lists with the same number. A mismatch ends
        // the test here, so the loop can't run past the end of the expected list.
        QCOMPARE(requests.size(), expected.size());
        for (int i = 0; i < requests.size(); ++i) {
            const QJsonObject want = expected.at(i).toObject();
            QCOMPARE(requests.at(i).method, want.value("method").toString());
            QCOMPARE(requests.at(i).path, want.value("path").toString());
            // The whole body is compared, so an attribute that should have been left out fails the
            // row just as a missing one does.
            QCOMPARE(requests.at(i).body, want.value("body"));
            // Integer division keeps the first digit: 200 and 204 both give 2, 409 gives 4. This
            // makes sure the server accepted the document and did not merely record it.
            QCOMPARE(requests.at(i).status / 100, 2);
        }
    }

    // Each row pairs one bad value with the start of the log line expected for it. The line names
    // the operation, so it shows which method refused the input.
    void malformedInputIsRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("failureLine");
        // An empty string clears a text or a URL, but a category can't be cleared this way: it
        // would make a link with an empty id.
        QTest::newRow("empty primary category") << Operation([](ApplicationService &s, const Ids &id) {
            return s.updateAppInformation(id.info, QString(), std::nullopt);
        }) << u"❌ Failed to update app information: "_qs;
        // A placeholder text is not a category id, so it must not be sent as one.
        QTest::newRow("placeholder primary category") << Operation([](ApplicationService &s, const Ids &id) {
            return s.updateAppInformation(id.info, u"Not Specified"_qs, std::nullopt);
        }) << u"❌ Failed to update app information: "_qs;
        // The primary category is valid, so the refusal is due to the secondary one. Both have to
        // be checked before the single request is built.
        QTest::newRow("display name instead of id") << Operation([](ApplicationService &s, const Ids &id) {
            return s.updateAppInformation(id.info, u"GAMES"_qs, u"Photo & Video"_qs);
        }) << u"❌ Failed to update app information: "_qs;
        QTest::newRow("marketing URL that is no URL") << Operation([](ApplicationService &s, const Ids &id) {
            return s.updateLocalization(id.il, id.vl, u"text"_qs, std::nullopt, std::nullopt, u"not a url"_qs,
                                        std::nullopt, std::nullopt);
        }) << u"❌ Failed to update localization: "_qs;
        // The privacy URL belongs to the second request, yet it must be checked before the first.
        // Checked later, the text would already be saved when the call reports bad input.
        QTest::newRow("privacy URL that is no URL, after valid texts")
            << Operation([](ApplicationService &s, const Ids &id) {
                   return s.updateLocalization(id.il, id.vl, u"text"_qs, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, u"example dot com"_qs);
               })
            << u"❌ Failed to update localization: "_qs;
        // The value looks like an address but has no scheme, so a check for mere non-emptiness or
        // for a dot would let it pass.
        QTest::newRow("choices URL without scheme") << Operation([](ApplicationService &s, const Ids &id) {
            return s.updateAppPrivacy(id.il, std::nullopt, u"example.com/choices"_qs);
        }) << u"❌ Failed to update app privacy: "_qs;
    }

    void malformedInputIsRefusedBeforeAnythingIsSent()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, failureLine);
        DefaultApplicationService service(m_asc.provider);
        LogCapture log;
        // The type tells the two kinds of failure apart: InvalidInputError for input refused
        // locally, AscError for a request the server turned down.
        QVERIFY_THROWS_EXCEPTION(InvalidInputError, testing::waitFor(operation(service, m_ids)));
        QCOMPARE(m_asc.server->requests().size(), 0);
        // Exactly one line: a failure logged both where it is found and where it is passed on
        // would count twice.
        QCOMPARE(log.messages().filter(failureLine).size(), 1);
    }

    // The editors refuse a category the store does not have before it reaches
    // the service; the service, asked directly, refuses it in the same words.
    void anUnknownCategoryIsRefusedInTheEditorsWords()
    {
        DefaultApplicationService service(m_asc.provider);
        // Stays empty if nothing is thrown, so the comparison below fails in that case too and no
        // separate check is needed.
        QString message;
        try {
            testing::waitFor(service.updateAppInformation(m_ids.info, u"GAMES"_qs, u"Photo & Video"_qs));
        } catch (const InvalidInputError &error) {
            message = error.message();
        }
        // The message quotes the value as it was given, in typographic quotation marks, so any
        // change to the wording shared with the editors has to be made here as well.
        QCOMPARE(message, u"“Photo & Video” is not an App Store category; choose one from the list"_qs);
        QCOMPARE(m_asc.server->requests().size(), 0);
    }

    void failedPrivacyRequestLogsBothFailuresAndKeepsTheTexts()
    {
        // Hits the second of the two requests. The first, with the description, goes to the
        // version localization and is accepted.
        m_asc.server->failNext(u"PATCH"_qs, u"/v1/appInfoLocalizations/il"_qs, 409);
        DefaultApplicationService service(m_asc.provider);
        LogCapture log;
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(service.updateLocalization(
                                               m_ids.il, m_ids.vl, u"Saved"_qs, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, u"https://example.com/p"_qs)));
        // The failed inner step logs its line first and the operation as a whole logs its own
        // after it, so two lines are expected in that order.
        const QStringList failures = log.messages().filter(u"❌"_qs);
        QCOMPARE(failures.size(), 2);
        QVERIFY(failures.at(0).startsWith(u"❌ Failed to update app info localization privacy policy URL: "_qs));
        QVERIFY(failures.at(1).startsWith(u"❌ Failed to update localization: "_qs));
        // Read from the server's stored resource, not from the service: the two requests are not
        // undone together, and texts that were accepted stay saved when the privacy URL fails.
        QCOMPARE(m_asc.server->resource(u"appStoreVersionLocalizations"_qs, u"vl"_qs)
                     ->value("attributes")
                     .toObject()
                     .value("description")
                     .toString(),
                 u"Saved"_qs);
        QVERIFY(log.contains(u"🌐 API: Updating localization vl"_qs));
        // A value that was not given is logged as 'nil', which keeps it apart from an empty one.
        QVERIFY(log.contains(u"📝 Promotional Text: 'nil'"_qs));
        QVERIFY(!log.contains(u"✅ Successfully updated localization"_qs));
    }

    // The language service's own lines: one for each outcome, naming the
    // locale or id; a failure is passed on after its line.
    void languageOperationsLogTheirOutcome_data()
    {
        // An empty failPath marks a row that should succeed. An empty line marks a failure that
        // should reach the caller without any log entry. The test body branches on both.
        QTest::addColumn<LanguageOperation>("operation");
        QTest::addColumn<QString>("failPath");
        QTest::addColumn<QString>("failMethod");
        QTest::addColumn<QString>("line");
        // The app info has no ja localization, and the row still expects the success line: an
        // empty result is an answer, not an error.
        const LanguageOperation fetch = [](AvailableLanguageService &s, const Ids &id) {
            return discard(s.fetchAppInfoLocalization(id.info, u"ja"_qs));
        };
        const LanguageOperation primary = [](AvailableLanguageService &s, const Ids &id) {
            return s.updatePrimaryLocale(id.app, u"de-DE"_qs);
        };
        const LanguageOperation remove = [](AvailableLanguageService &s, const Ids &id) {
            return s.deleteAppStoreVersionLocalization(id.vl);
        };
        QTest::newRow("fetch") << fetch << QString() << QString()
                               << u"🌐 API: Successfully retrieved app info localization for locale ja"_qs;
        // Lines for failures end in a colon and a space because the reason is appended; the test
        // compares just the start of the message and then its length.
        QTest::newRow("fetch fails") << fetch << u"/v1/appInfos/info/appInfoLocalizations"_qs << u"GET"_qs
                                     << u"❌ Failed to retrieve app info localization for locale ja: "_qs;
        QTest::newRow("primary locale") << primary << QString() << QString()
                                        << u"✅ Successfully updated primary locale"_qs;
        QTest::newRow("primary locale fails")
            << primary << u"/v1/apps/app"_qs << u"PATCH"_qs << u"❌ Failed to update primary locale: "_qs;
        QTest::newRow("delete") << remove << QString() << QString()
                                << u"Deleted app store version localization with ID: vl"_qs;
        // A refused deletion logs nothing and is passed on as it is, unlike the other two
        // operations, which write a line first.
        QTest::newRow("delete fails") << remove << u"/v1/appStoreVersionLocalizations/vl"_qs << u"DELETE"_qs
                                      << QString();
    }

    void languageOperationsLogTheirOutcome()
    {
        QFETCH(LanguageOperation, operation);
        QFETCH(QString, failPath);
        QFETCH(QString, failMethod);
        QFETCH(QString, line);
        DefaultAvailableLanaugeService service(m_asc.provider);
        if (!failPath.isEmpty())
            m_asc.server->failNext(failMethod, failPath, 409);
        // Made after the service and the set-up failure, so it holds just what the operation
        // itself logs.
        LogCapture log;
        if (failPath.isEmpty()) {
            testing::waitFor(operation(service, m_ids));
            // Compares the full list, so an extra line on success fails the row as much as a wrong
            // one.
            QCOMPARE(log.messages(), QStringList{line});
            return;
        }
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(operation(service, m_ids)));
        if (line.isEmpty()) {
            QCOMPARE(log.messages(), QStringList());
            return;
        }
        QCOMPARE(log.messages().size(), 1);
        QVERIFY2(log.messages().first().startsWith(line), qPrintable(log.messages().first()));
        // The reason follows the line.
        QVERIFY(log.messages().first().size() > line.size());
    }

    void readsGoThroughTheInformationService()
    {
        DefaultApplicationService service(m_asc.provider);
        LogCapture log;
        // A locale that doesn't exist gives an empty list, not an exception, so callers have to
        // look at the data before they take its first entry.
        const ApiListDocument missing = testing::waitFor(service.fetchAppInfoLocalization(m_ids.info, u"ja"_qs));
        QVERIFY(missing.data.isEmpty());
        QVERIFY(log.contains(u"🌐 API: Successfully retrieved app info localization for locale ja"_qs));
        // The same call for a locale that exists returns that one localization, which shows that
        // the empty result above came from the locale and not from the app info.
        const ApiListDocument english = testing::waitFor(service.fetchAppInfoLocalization(m_ids.info, u"en-US"_qs));
        QCOMPARE(english.data.size(), 1);
        QCOMPARE(english.data.first().id, u"il"_qs);

        // The seeded app info has no age rating, so a second one with a rating is put for this
        // check and its id is read back like the others.
        m_asc.server->put(u"appInfos"_qs, u"rated"_qs, QJsonObject{{"appStoreAgeRating", "NINE_PLUS"}});
        const QString rated = m_asc.fetched(u"appInfos"_qs, u"rated"_qs).id;
        QCOMPARE(testing::waitFor(service.fetchAgeRatingDeclaration(rated)), u"NINE_PLUS"_qs);
        // Without the attribute the result is nullopt and not an empty string, so "no rating"
        // can't be mistaken for a rating.
        QCOMPARE(testing::waitFor(service.fetchAgeRatingDeclaration(m_ids.info)), std::nullopt);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc file has to be
// included after it, below this line; without it the test would not link.
QTEST_GUILESS_MAIN(TstApplicationWrites)
#include "tst_application_writes.moc"
