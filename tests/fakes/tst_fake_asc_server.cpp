#include "asc_error.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "fake_asc_server.h"
#include "network_request_executor.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tessaro;
using fakes::FakeAscServer;
using Query = QList<QPair<QString, QString>>;

Q_DECLARE_METATYPE(asc::WireRequest)

// The fake must answer as strictly as App Store Connect: a test that passes against it
// must not pass only because the fake is kinder than the service.
class TestFakeAscServer : public QObject {
    Q_OBJECT

private:
    fakes::TestKeyPair m_key;
    std::unique_ptr<FakeAscServer> m_server;
    std::shared_ptr<NetworkRequestExecutor> m_executor;
    std::unique_ptr<AscRequestProvider> m_provider;

    struct Answer {
        int status = 0;
        QJsonObject document;
        QList<AscErrorEntry> errors;
    };

    Answer send(const asc::WireRequest &wire)
    {
        try {
            const HttpResponse response = testing::waitFor(m_provider->perform(wire));
            return {response.statusCode, QJsonDocument::fromJson(response.body).object(), {}};
        } catch (const AscError &error) {
            return {error.httpStatus(), {}, error.errors()};
        }
    }

    Answer get(const QString &path, const Query &query = {})
    {
        return send({QByteArrayLiteral("GET"), path, query, std::nullopt});
    }

    std::optional<QString> storedAttribute(const QString &type, const QString &id, const QString &name) const
    {
        const auto resource = m_server->resource(type, id);
        if (!resource)
            return std::nullopt;
        return resource->value("attributes").toObject().value(name).toString();
    }

    QList<QJsonObject> localizationsOf(const QString &versionId, const QString &locale) const
    {
        QList<QJsonObject> result;
        for (const QJsonObject &localization : m_server->resources("appStoreVersionLocalizations"))
            if (localization["attributes"]["locale"].toString() == locale &&
                localization["relationships"]["appStoreVersion"]["data"]["id"].toString() == versionId)
                result.append(localization);
        return result;
    }

    void seed()
    {
        m_server->put(
            "apps", "app-1", QJsonObject{{"name", "Alpha"}, {"bundleId", "com.example.alpha"}},
            QJsonObject{
                {"appInfos", QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "appInfos"}, {"id", "info-1"}}}}}}});
        m_server->put("appInfos", "info-1", QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")},
                                  {"primaryCategory", FakeAscServer::toOne("appCategories", "GAMES")}});
        // Known only from the localization's side.
        m_server->put("appInfoLocalizations", "info-loc-en", QJsonObject{{"locale", "en-US"}, {"name", "Alpha"}},
                      QJsonObject{{"appInfo", FakeAscServer::toOne("appInfos", "info-1")}});
        m_server->put("appCategories", "GAMES", QJsonObject{{"platforms", QJsonArray{"IOS"}}});
        for (const QString &version : {QStringLiteral("ver-1"), QStringLiteral("ver-2")})
            m_server->put("appStoreVersions", version,
                          QJsonObject{{"platform", "IOS"}, {"versionString", "2.0"}, {"copyright", "2026 Example"}},
                          QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")}});
        // A relationship that sorts before its parent's: the parent is still the version.
        m_server->put("appStoreVersionLocalizations", "loc-en",
                      QJsonObject{{"locale", "en-US"}, {"description", "An app"}, {"keywords", "a,b"}},
                      QJsonObject{{"appScreenshotSets", QJsonObject{{"data", QJsonArray{}}}},
                                  {"appStoreVersion", FakeAscServer::toOne("appStoreVersions", "ver-1")}});
        m_server->put("reviewSubmissions", "rs-open", QJsonObject{{"platform", "IOS"}, {"state", "WAITING_FOR_REVIEW"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")}});
        m_server->put("reviewSubmissionItems", "item-1", QJsonObject{{"state", "READY_FOR_REVIEW"}},
                      QJsonObject{{"reviewSubmission", FakeAscServer::toOne("reviewSubmissions", "rs-open")},
                                  {"appStoreVersion", FakeAscServer::toOne("appStoreVersions", "ver-1")}});
        m_server->put("reviewSubmissions", "rs-ready", QJsonObject{{"platform", "IOS"}, {"state", "READY_FOR_REVIEW"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")}});
        m_server->put("appScreenshotSets", "set-1", QJsonObject{{"screenshotDisplayType", "APP_IPHONE_67"}},
                      QJsonObject{{"appStoreVersionLocalization",
                                   FakeAscServer::toOne("appStoreVersionLocalizations", "loc-en")}});
    }

    static asc::WireRequest createItem(const QString &submissionId, const QString &versionId)
    {
        const QJsonObject relationships{{"reviewSubmission", FakeAscServer::toOne("reviewSubmissions", submissionId)},
                                        {"appStoreVersion", FakeAscServer::toOne("appStoreVersions", versionId)}};
        return {
            QByteArrayLiteral("POST"),
            "/v1/reviewSubmissionItems",
            {},
            QJsonObject{{"data", QJsonObject{{"type", "reviewSubmissionItems"}, {"relationships", relationships}}}}};
    }

    asc::WireRequest createLocalization(const QString &versionId, const QString &locale,
                                        const QString &description = QStringLiteral("Text"))
    {
        return asc::CreateAppStoreVersionLocalization{
            .appStoreVersionId = versionId, .locale = locale, .description = description}
            .toWire();
    }

private slots:
    void initTestCase() { m_key = fakes::generateEcKey(); }

    void init()
    {
        m_server =
            std::make_unique<FakeAscServer>(FakeAscServer::Credentials{"issuer-1", "KEY1234567", m_key.publicKeyPem});
        QVERIFY(m_server->start());
        m_executor = std::make_shared<NetworkRequestExecutor>();
        m_provider = std::make_unique<AscRequestProvider>(
            ApiConfiguration{"issuer-1", "KEY1234567", m_key.privateKeyBase64(), 1200}, m_executor,
            m_server->baseUrl());
        seed();
    }

    void cleanup()
    {
        m_provider.reset();
        m_executor.reset();
        m_server.reset();
    }

    // A team's other keys are let through as its first; a key the service
    // was never told of, or one named with another team's issuer, is not.
    void onlyTheKeysItKnowsAreLetThrough_data()
    {
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<QString>("keyID");
        QTest::addColumn<bool>("knownKey"); // signed with the key accepted under that ID
        QTest::addColumn<int>("status");
        QTest::newRow("the first key") << "issuer-1" << "KEY1234567" << false << 200;
        QTest::newRow("another key it knows") << "issuer-1" << "SECOND1234" << true << 200;
        QTest::newRow("a known ID signed by another key") << "issuer-1" << "SECOND1234" << false << 401;
        QTest::newRow("a known key of another team") << "issuer-2" << "SECOND1234" << true << 401;
        QTest::newRow("a key it was never told of") << "issuer-1" << "THIRD12345" << true << 401;
    }
    void onlyTheKeysItKnowsAreLetThrough()
    {
        QFETCH(QString, issuer);
        QFETCH(QString, keyID);
        QFETCH(bool, knownKey);
        QFETCH(int, status);
        const fakes::TestKeyPair second = fakes::generateEcKey();
        FakeAscServer server(FakeAscServer::Credentials{"issuer-1", "KEY1234567", m_key.publicKeyPem});
        QVERIFY(server.acceptKey({"issuer-1", "SECOND1234", second.publicKeyPem}));
        QVERIFY(server.start());
        // Serving, its list of keys is read on its own thread: a key told of
        // now is refused, never let through.
        QVERIFY(!server.acceptKey({"issuer-1", "THIRD12345", second.publicKeyPem}));
        server.put("apps", "app-1", QJsonObject{{"name", "Alpha"}, {"bundleId", "com.example.alpha"}});
        const fakes::TestKeyPair &signer = knownKey ? second : m_key;
        // Its own connections, closed before the server stops.
        const auto executor = std::make_shared<NetworkRequestExecutor>();
        AscRequestProvider provider(ApiConfiguration{issuer, keyID, signer.privateKeyBase64(), 1200}, executor,
                                    server.baseUrl());
        int answered = 0;
        try {
            answered = testing::waitFor(provider.perform({QByteArrayLiteral("GET"), "/v1/apps", {}, std::nullopt}))
                           .statusCode;
        } catch (const AscError &error) {
            answered = error.httpStatus();
        }
        QCOMPARE(answered, status);
    }

    // `where` picks the resource: "data" (the primary one, or the first of a list) or
    // "included/<type>"; `linkage` is the expected data as compact JSON, or "none".
    void linkageOnlyWhereIncluded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("relationship");
        QTest::addColumn<QString>("linkage");

        QTest::newRow("not included") << "/v1/appStoreVersions/ver-1" << Query{} << "data"
                                      << "app"
                                      << "none";
        QTest::newRow("sparse fields without include")
            << "/v1/appStoreVersions/ver-1" << Query{{"fields[appStoreVersions]", "app,copyright"}} << "data"
            << "app"
            << "none";
        QTest::newRow("included") << "/v1/appStoreVersions/ver-1" << Query{{"include", "app"}} << "data"
                                  << "app"
                                  << R"({"id":"app-1","type":"apps"})";
        QTest::newRow("included and listed in fields")
            << "/v1/appStoreVersions/ver-1" << Query{{"fields[appStoreVersions]", "app"}, {"include", "app"}} << "data"
            << "app"
            << R"({"id":"app-1","type":"apps"})";
        QTest::newRow("to-many known from the child's side")
            << "/v1/appInfos/info-1" << Query{{"include", "appInfoLocalizations"}} << "data"
            << "appInfoLocalizations"
            << R"([{"id":"info-loc-en","type":"appInfoLocalizations"}])";
        QTest::newRow("another relationship than the included one")
            << "/v1/appInfos/info-1" << Query{{"include", "appInfoLocalizations"}} << "data"
            << "primaryCategory"
            << "none";
        QTest::newRow("in a related list") << "/v1/apps/app-1/appStoreVersions" << Query{} << "data"
                                           << "app"
                                           << "none";
        QTest::newRow("in a related list that includes it")
            << "/v1/apps/app-1/appStoreVersions" << Query{{"include", "app"}} << "data"
            << "app"
            << R"({"id":"app-1","type":"apps"})";
        QTest::newRow("a resource in included")
            << "/v1/appInfos/info-1" << Query{{"include", "appInfoLocalizations"}} << "included/appInfoLocalizations"
            << "appInfo"
            << "none";
    }

    void linkageOnlyWhereIncluded()
    {
        QFETCH(QString, path);
        QFETCH(Query, query);
        QFETCH(QString, where);
        QFETCH(QString, relationship);
        QFETCH(QString, linkage);

        const Answer answer = get(path, query);
        QCOMPARE(answer.status, 200);
        QJsonObject resource;
        if (where == u"data") {
            const QJsonValue data = answer.document["data"];
            resource = data.isArray() ? data.toArray().first().toObject() : data.toObject();
        } else {
            for (const QJsonValue &other : answer.document["included"].toArray())
                if (QStringLiteral("included/") + other["type"].toString() == where)
                    resource = other.toObject();
        }
        QVERIFY2(!resource.isEmpty(), qPrintable(where));
        const QJsonObject presented = resource["relationships"][relationship].toObject();
        QVERIFY2(presented["links"]["related"].toString().endsWith(u'/' + relationship),
                 qPrintable(QJsonDocument(resource).toJson(QJsonDocument::Compact)));
        if (linkage == u"none") {
            QVERIFY2(!presented.contains("data"), qPrintable(QJsonDocument(presented).toJson(QJsonDocument::Compact)));
        } else {
            const QJsonValue data = presented["data"];
            const QByteArray compact = data.isArray() ? QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact)
                                                      : QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact);
            QCOMPARE(QString::fromUtf8(compact), linkage);
        }
    }

    void writeRepliesCarryNoLinkage()
    {
        const Answer created = send(createLocalization("ver-2", "fr-FR"));
        QCOMPARE(created.status, 201);
        QVERIFY(!created.document["data"]["relationships"]["appStoreVersion"].toObject().contains("data"));
        // The store keeps the link: read with include, it is there.
        const Answer read = get("/v1/appStoreVersionLocalizations/" + created.document["data"]["id"].toString(),
                                {{"include", "appStoreVersion"}});
        QCOMPARE(read.document["data"]["relationships"]["appStoreVersion"]["data"]["id"].toString(), "ver-2");
    }

    void patchChangesOnlyWhatItSends()
    {
        const Answer patched = send(asc::UpdateAppStoreVersionLocalization{.id = "loc-en", .keywords = "c,d"}.toWire());
        QCOMPARE(patched.status, 200);
        const auto stored = m_server->resource("appStoreVersionLocalizations", "loc-en");
        QCOMPARE(stored->value("attributes")["keywords"].toString(), "c,d");
        QCOMPARE(stored->value("attributes")["description"].toString(), "An app");
        QCOMPARE(stored->value("attributes")["locale"].toString(), "en-US");
        QCOMPARE(stored->value("relationships")["appStoreVersion"]["data"]["id"].toString(), "ver-1");
    }

    void creatingWhatExistsIsRefused_data()
    {
        QTest::addColumn<asc::WireRequest>("wire");
        QTest::addColumn<int>("status");

        QTest::newRow("version localization of a locale the version has")
            << createLocalization("ver-1", "en-US") << 409;
        QTest::newRow("the same locale under another version") << createLocalization("ver-2", "en-US") << 201;
        QTest::newRow("under a version that does not exist") << createLocalization("ver-9", "de-DE") << 409;
        QTest::newRow("app info localization of a locale the app info has")
            << asc::CreateAppInfoLocalization{.appInfoId = "info-1", .locale = "en-US", .name = "Alpha"}.toWire()
            << 409;
        QTest::newRow("app info localization of a new locale")
            << asc::CreateAppInfoLocalization{.appInfoId = "info-1", .locale = "de-DE", .name = "Alpha"}.toWire()
            << 201;
        QTest::newRow("screenshot set of a display type the localization has")
            << asc::CreateAppScreenshotSet{.screenshotDisplayType = "APP_IPHONE_67",
                                           .appStoreVersionLocalizationId = "loc-en"}
                   .toWire()
            << 409;
        QTest::newRow("item of a version another open submission holds") << createItem("rs-ready", "ver-1") << 409;
        QTest::newRow("item of a version no submission holds") << createItem("rs-ready", "ver-2") << 201;
        QTest::newRow("screenshot set of a new display type")
            << asc::CreateAppScreenshotSet{.screenshotDisplayType = "APP_IPAD_PRO_129",
                                           .appStoreVersionLocalizationId = "loc-en"}
                   .toWire()
            << 201;
    }

    void creatingWhatExistsIsRefused()
    {
        QFETCH(asc::WireRequest, wire);
        QFETCH(int, status);
        const QString type = wire.body->value("data")["type"].toString();
        const qsizetype before = m_server->resources(type).size();

        const Answer answer = send(wire);
        QCOMPARE(answer.status, status);
        if (status == 409) {
            QVERIFY(!answer.errors.value(0).code.isEmpty());
            QCOMPARE(m_server->resources(type).size(), before);
        } else {
            QCOMPARE(m_server->resources(type).size(), before + 1);
        }
    }

    void lateWritesApplyOnlyWhatTheySent()
    {
        using namespace std::chrono_literals;
        // Two edits of one localization within the delay: both land.
        m_server->setLateWrites("PATCH", "/v1/appStoreVersionLocalizations/loc-en", 300ms, 2);
        QCOMPARE(send(asc::UpdateAppStoreVersionLocalization{.id = "loc-en", .description = "New"}.toWire()).status,
                 200);
        QCOMPARE(send(asc::UpdateAppStoreVersionLocalization{.id = "loc-en", .keywords = "x"}.toWire()).status, 200);
        QCOMPARE(storedAttribute("appStoreVersionLocalizations", "loc-en", "description"), "An app");
        QTRY_COMPARE(storedAttribute("appStoreVersionLocalizations", "loc-en", "keywords"), "x");
        QTRY_COMPARE(storedAttribute("appStoreVersionLocalizations", "loc-en", "description"), "New");
        QCOMPARE(storedAttribute("appStoreVersionLocalizations", "loc-en", "keywords"), "x");

        // A creation that lands after its parent was edited leaves the edit in place; a second
        // creation of the same locale is refused although the first has not landed yet.
        m_server->setLateWrites("POST", "/v1/appStoreVersionLocalizations", 300ms, 2);
        const Answer created = send(createLocalization("ver-1", "ja"));
        QCOMPARE(created.status, 201);
        QCOMPARE(send(createLocalization("ver-1", "ja", "Other")).status, 409);
        QCOMPARE(send(asc::UpdateAppStoreVersion{.id = "ver-1", .copyright = "2027 Example"}.toWire()).status, 200);
        QTRY_COMPARE(localizationsOf("ver-1", "ja").size(), 1);
        QCOMPARE(localizationsOf("ver-1", "ja").first()["id"].toString(), created.document["data"]["id"].toString());
        QCOMPARE(storedAttribute("appStoreVersions", "ver-1", "copyright"), "2027 Example");
        QTest::qWait(400);
        QCOMPARE(localizationsOf("ver-1", "ja").size(), 1);
    }

    void lateCreationUnderADeletedParentDoesNotLand()
    {
        using namespace std::chrono_literals;
        m_server->setLateWrites("POST", "/v1/appStoreVersionLocalizations", 200ms);
        const Answer created = send(createLocalization("ver-2", "ja"));
        QCOMPARE(created.status, 201);
        QCOMPARE(send({QByteArrayLiteral("DELETE"), "/v1/appStoreVersions/ver-2", {}, std::nullopt}).status, 204);
        QTest::qWait(500);
        QVERIFY(!m_server->resource("appStoreVersions", "ver-2"));
        QVERIFY(!m_server->resource("appStoreVersionLocalizations", created.document["data"]["id"].toString()));
    }
};

QTEST_GUILESS_MAIN(TestFakeAscServer)
#include "tst_fake_asc_server.moc"
