#include "answered_writes.h"
#include "asc_error.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "fake_asc_server.h"
#include "log_capture.h"
#include "network_request_executor.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTranslator>
#include <QtTest>
#include <QUrlQuery>

using namespace tessaro;
using fakes::FakeAscServer;
using Query = QList<QPair<QString, QString>>;

Q_DECLARE_METATYPE(asc::WireRequest)

namespace {

QString compact(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("null");
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Runs `task` and returns the AscError it fails with; fails the test when it succeeds.
template<typename T> std::optional<AscError> failureOf(QCoro::Task<T> &&task)
{
    try {
        testing::waitFor(std::move(task));
    } catch (const AscError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

class TestAscClient : public QObject {
    Q_OBJECT

private:
    fakes::TestKeyPair m_key;
    std::unique_ptr<FakeAscServer> m_server;
    std::shared_ptr<NetworkRequestExecutor> m_executor;
    std::unique_ptr<AscRequestProvider> m_provider;

    ApiConfiguration configuration() const
    {
        return {QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), m_key.privateKeyBase64(), 1200};
    }

    void seedCatalogue()
    {
        m_server->put("apps", "app-1",
                      QJsonObject{{"name", "Alpha"},
                                  {"bundleId", "com.example.alpha"},
                                  {"sku", "ALPHA"},
                                  {"primaryLocale", "en-US"},
                                  {"contentRightsDeclaration", "USES_THIRD_PARTY_CONTENT"}});
        m_server->put("apps", "app-2", QJsonObject{{"name", "Beta"}, {"bundleId", "com.example.beta"}});
        m_server->put("builds", "build-1",
                      QJsonObject{{"version", "42"},
                                  {"uploadedDate", "2026-03-01T10:15:00-08:00"},
                                  {"expired", false},
                                  {"iconAssetToken", QJsonObject{{"templateUrl", "https://is1.example/{w}x{h}bb.{f}"},
                                                                 {"width", 1024},
                                                                 {"height", 1024}}}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")}});
        m_server->put("appStoreVersions", "ver-1",
                      QJsonObject{{"platform", "IOS"},
                                  {"versionString", "2.0"},
                                  {"appVersionState", "PREPARE_FOR_SUBMISSION"},
                                  {"copyright", "2026 Example"},
                                  {"releaseType", "SCHEDULED"},
                                  {"earliestReleaseDate", "2026-05-01T08:00:00Z"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")},
                                  {"build", FakeAscServer::toOne("builds", "build-1")}});
        m_server->put("appStoreVersionLocalizations", "loc-en",
                      QJsonObject{{"locale", "en-US"}, {"description", "An app"}, {"keywords", "a,b"}},
                      QJsonObject{{"appStoreVersion", FakeAscServer::toOne("appStoreVersions", "ver-1")}});
        m_server->put("appStoreVersionLocalizations", "loc-de", QJsonObject{{"locale", "de-DE"}},
                      QJsonObject{{"appStoreVersion", FakeAscServer::toOne("appStoreVersions", "ver-1")}});
    }

    const fakes::RecordedRequest lastRequest() const
    {
        const auto requests = m_server->requests();
        return requests.isEmpty() ? fakes::RecordedRequest{} : requests.last();
    }

private slots:
    // The sentence of a failure is shown to the user, so it is the user's
    // language, its own or the one every service's failure is worded by.
    void aFailureSpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("unavailable") << 503;
        QTest::newRow("too many requests") << 429;
        QTest::newRow("refused") << 401;
    }
    void aFailureSpeaksTheUsersLanguage()
    {
        QFETCH(int, status);
        struct Marking final : QTranslator {
            QString translate(const char *context, const char *text, const char *, int) const override
            {
                const QLatin1String from(context);
                return from == QLatin1String("AscError") || from == QLatin1String("ServiceFailure")
                           ? QStringLiteral("«%1»").arg(QLatin1String(text))
                           : QString();
            }
        } translator;
        QCoreApplication::installTranslator(&translator);
        const QString what = QString::fromUtf8(AscError::fromStatus(status, {}, std::nullopt).what());
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(what.startsWith(u'«') && what.endsWith(u'»'), qPrintable(what));
    }

    // One rule for what a failed request says about its key, whichever request it was.
    void aFailureTellsWhatTheServiceMadeOfTheKey_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("verdict");
        const auto status = int(AscError::Kind::Status);
        QTest::newRow("401") << status << 401 << int(KeyVerdict::Refused);
        QTest::newRow("403") << status << 403 << int(KeyVerdict::Refused);
        QTest::newRow("400") << status << 400 << int(KeyVerdict::Passed);
        QTest::newRow("404") << status << 404 << int(KeyVerdict::Passed);
        QTest::newRow("429") << status << 429 << int(KeyVerdict::NotJudged);
        QTest::newRow("500") << status << 500 << int(KeyVerdict::NotJudged);
        QTest::newRow("503") << status << 503 << int(KeyVerdict::NotJudged);
        QTest::newRow("transport") << int(AscError::Kind::Transport) << 0 << int(KeyVerdict::NotJudged);
        QTest::newRow("timeout") << int(AscError::Kind::Timeout) << 0 << int(KeyVerdict::NotJudged);
        QTest::newRow("not sent") << int(AscError::Kind::Refused) << 0 << int(KeyVerdict::NotJudged);
        QTest::newRow("unreadable success") << int(AscError::Kind::Decoding) << 200 << int(KeyVerdict::Passed);
    }
    void aFailureTellsWhatTheServiceMadeOfTheKey()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, verdict);
        const AscError error = AscError::Kind(kind) == AscError::Kind::Status
                                   ? AscError::fromStatus(status, {}, std::nullopt)
                                   : AscError(AscError::Kind(kind), QStringLiteral("detail"), status);
        QCOMPARE(int(keyVerdictOf(error)), verdict);
    }

    void initTestCase() { m_key = fakes::generateEcKey(); }

    void init()
    {
        m_server =
            std::make_unique<FakeAscServer>(FakeAscServer::Credentials{"issuer-1", "KEY1234567", m_key.publicKeyPem});
        QVERIFY(m_server->start());
        m_executor = std::make_shared<NetworkRequestExecutor>();
        m_provider = std::make_unique<AscRequestProvider>(configuration(), m_executor, m_server->baseUrl());
    }

    void cleanup()
    {
        m_provider.reset();
        m_executor.reset();
        m_server.reset();
    }

    void requestsReachTheWireExactly_data()
    {
        QTest::addColumn<asc::WireRequest>("wire");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("body");
        using namespace asc;

        QTest::newRow("key check") << ListAppCategories{}.toWire() << "GET"
                                   << "/v1/appCategories" << Query{{"limit", "1"}} << "null";
        QTest::newRow("apps")
            << ListApps{}.toWire() << "GET"
            << "/v1/apps"
            << Query{{"sort", "bundleId"},
                     {"fields[apps]",
                      "appInfos,name,bundleId,sku,primaryLocale,appStoreVersions,contentRightsDeclaration"},
                     {"fields[builds]", "appStoreVersion,iconAssetToken"},
                     {"limit", "200"},
                     {"include", "appStoreVersions"},
                     {"limit[appStoreVersions]", "10"}}
            << "null";
        QTest::newRow("versions of an app")
            << ListAppStoreVersionsOfApp{"app-1"}.toWire() << "GET"
            << "/v1/apps/app-1/appStoreVersions"
            << Query{{"fields[appStoreVersions]", "build,platform,appVersionState,versionString"},
                     {"fields[builds]", "iconAssetToken"},
                     {"include", "build"}}
            << "null";
        const QStringList states{"IN_REVIEW", "READY_FOR_REVIEW", "WAITING_FOR_REVIEW", "UNRESOLVED_ISSUES"};
        QTest::newRow("review submissions, known platform")
            << ListReviewSubmissionsOfApp{"app-1", "MAC_OS", states}.toWire() << "GET"
            << "/v1/apps/app-1/reviewSubmissions"
            << Query{{"filter[platform]", "MAC_OS"},
                     {"filter[state]", "IN_REVIEW,READY_FOR_REVIEW,WAITING_FOR_REVIEW,UNRESOLVED_ISSUES"},
                     {"fields[appStoreVersions]", "platform,versionString"},
                     {"limit", "1"},
                     {"include", "appStoreVersionForReview"}}
            << "null";
        const Query unfiltered{{"fields[appStoreVersions]", "platform,versionString"},
                               {"limit", "1"},
                               {"include", "appStoreVersionForReview"}};
        QTest::newRow("review submissions, lower-case platform and no states")
            << ListReviewSubmissionsOfApp{"app-1", "ios", std::nullopt}.toWire() << "GET"
            << "/v1/apps/app-1/reviewSubmissions" << unfiltered << "null";
        QTest::newRow("review submissions, MACOS is no platform")
            << ListReviewSubmissionsOfApp{"app-1", "MACOS", std::nullopt}.toWire() << "GET"
            << "/v1/apps/app-1/reviewSubmissions" << unfiltered << "null";
        QTest::newRow("one version with details")
            << GetAppStoreVersion{"ver-1"}.toWire() << "GET"
            << "/v1/appStoreVersions/ver-1"
            << Query{{"fields[appStoreVersions]",
                      "copyright,releaseType,earliestReleaseDate,versionString,appStoreState,appVersionState,"
                      "appStoreVersionLocalizations,build,appStoreVersionPhasedRelease,appStoreReviewDetail"},
                     {"fields[appStoreVersionLocalizations]",
                      "keywords,promotionalText,whatsNew,locale,marketingUrl,supportUrl,description"},
                     {"fields[builds]", "version,uploadedDate,buildAudienceType,iconAssetToken,expired"},
                     {"fields[appStoreVersionPhasedReleases]",
                      "currentDayNumber,totalPauseDuration,phasedReleaseState,startDate"},
                     {"fields[appStoreReviewDetails]",
                      "appStoreReviewAttachments,appStoreVersion,contactEmail,contactFirstName,contactLastName,"
                      "contactPhone,demoAccountName,demoAccountPassword,demoAccountRequired,notes"},
                     {"include",
                      "appStoreVersionLocalizations,build,appStoreVersionPhasedRelease,appStoreReviewDetail"},
                     {"limit[appStoreVersionLocalizations]", "50"}}
            << "null";
        QTest::newRow("app infos of an app")
            << ListAppInfosOfApp{"app-1"}.toWire() << "GET"
            << "/v1/apps/app-1/appInfos"
            << Query{{"fields[appInfos]",
                      "appStoreState,state,appStoreAgeRating,australiaAgeRating,brazilAgeRating,brazilAgeRatingV2,"
                      "franceAgeRating,koreaAgeRating,app,ageRatingDeclaration,appInfoLocalizations,primaryCategory,"
                      "primarySubcategoryOne,primarySubcategoryTwo,secondaryCategory,secondarySubcategoryOne,"
                      "secondarySubcategoryTwo"},
                     {"fields[apps]", "primaryLocale,contentRightsDeclaration"},
                     {"fields[appInfoLocalizations]", "name,locale,subtitle,privacyPolicyUrl,privacyChoicesUrl"},
                     {"fields[appCategories]", "parent,platforms"},
                     {"include", "app,appInfoLocalizations,primaryCategory,secondaryCategory,ageRatingDeclaration"},
                     {"limit[appInfoLocalizations]", "50"}}
            << "null";
        QTest::newRow("app info localization by locale")
            << ListAppInfoLocalizationsOfAppInfo{"info-1", "pt-BR"}.toWire() << "GET"
            << "/v1/appInfos/info-1/appInfoLocalizations" << Query{{"filter[locale]", "pt-BR"}, {"limit", "1"}}
            << "null";
        QTest::newRow("app info with age rating")
            << GetAppInfoWithAgeRating{"info-1"}.toWire() << "GET"
            << "/v1/appInfos/info-1" << Query{{"include", "ageRatingDeclaration"}} << "null";
        QTest::newRow("builds of a version")
            << ListBuildsOfAppVersion{"app-1", "2.0", "MAC_OS"}.toWire() << "GET"
            << "/v1/builds"
            << Query{{"filter[app]", "app-1"},
                     {"filter[preReleaseVersion.version]", "2.0"},
                     {"filter[preReleaseVersion.platform]", "MAC_OS"},
                     {"filter[expired]", "false"},
                     {"filter[processingState]", "VALID,PROCESSING"},
                     {"filter[buildAudienceType]", "APP_STORE_ELIGIBLE"},
                     {"sort", "-uploadedDate"},
                     {"fields[builds]", "version,uploadedDate,expirationDate,expired,minOsVersion,iconAssetToken,"
                                        "processingState,buildAudienceType,usesNonExemptEncryption,buildBetaDetail"},
                     {"fields[buildBetaDetails]", "externalBuildState,internalBuildState"},
                     {"include", "buildBetaDetail"},
                     {"limit", "200"}}
            << "null";
        QTest::newRow("privacy choices only")
            << UpdateAppInfoLocalization{"ail-1", std::nullopt, std::nullopt, std::nullopt,
                                         "https://example.com/choices"}
                   .toWire()
            << "PATCH"
            << "/v1/appInfoLocalizations/ail-1" << Query{}
            << R"({"data":{"attributes":{"privacyChoicesUrl":"https://example.com/choices"},"id":"ail-1","type":"appInfoLocalizations"}})";
        QTest::newRow("name with empty subtitle")
            << UpdateAppInfoLocalization{"ail-1", "Alpha", "", std::nullopt, std::nullopt}.toWire() << "PATCH"
            << "/v1/appInfoLocalizations/ail-1" << Query{}
            << R"({"data":{"attributes":{"name":"Alpha","subtitle":""},"id":"ail-1","type":"appInfoLocalizations"}})";
        QTest::newRow("content rights")
            << UpdateApp{"app-1", "DOES_NOT_USE_THIRD_PARTY_CONTENT", std::nullopt}.toWire() << "PATCH"
            << "/v1/apps/app-1" << Query{}
            << R"({"data":{"attributes":{"contentRightsDeclaration":"DOES_NOT_USE_THIRD_PARTY_CONTENT"},"id":"app-1","type":"apps"}})";
        QTest::newRow("primary locale")
            << UpdateApp{"app-1", std::nullopt, "de-DE"}.toWire() << "PATCH"
            << "/v1/apps/app-1" << Query{}
            << R"({"data":{"attributes":{"primaryLocale":"de-DE"},"id":"app-1","type":"apps"}})";
        QTest::newRow("version localization, nothing given")
            << UpdateAppStoreVersionLocalization{.id = "loc-en"}.toWire() << "PATCH"
            << "/v1/appStoreVersionLocalizations/loc-en" << Query{}
            << R"({"data":{"attributes":{},"id":"loc-en","type":"appStoreVersionLocalizations"}})";
        QTest::newRow("version localization texts")
            << UpdateAppStoreVersionLocalization{"loc-en",    "Desc",
                                                 "k1,k2",     "https://m.example/",
                                                 "Promo",     "https://s.example/",
                                                 std::nullopt}
                   .toWire()
            << "PATCH"
            << "/v1/appStoreVersionLocalizations/loc-en" << Query{}
            << R"({"data":{"attributes":{"description":"Desc","keywords":"k1,k2","marketingUrl":"https://m.example/","promotionalText":"Promo","supportUrl":"https://s.example/"},"id":"loc-en","type":"appStoreVersionLocalizations"}})";
        QTest::newRow("new version localization")
            << CreateAppStoreVersionLocalization{"ver-1",      "fr-FR",      "Texte",      std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt, "Nouveau"}
                   .toWire()
            << "POST"
            << "/v1/appStoreVersionLocalizations" << Query{}
            << R"({"data":{"attributes":{"description":"Texte","locale":"fr-FR","whatsNew":"Nouveau"},"relationships":{"appStoreVersion":{"data":{"id":"ver-1","type":"appStoreVersions"}}},"type":"appStoreVersionLocalizations"}})";
        QTest::newRow("new app info localization")
            << CreateAppInfoLocalization{"info-1", "fr-FR", "Nom", std::nullopt, "https://p.example/", std::nullopt}
                   .toWire()
            << "POST"
            << "/v1/appInfoLocalizations" << Query{}
            << R"({"data":{"attributes":{"locale":"fr-FR","name":"Nom","privacyPolicyUrl":"https://p.example/"},"relationships":{"appInfo":{"data":{"id":"info-1","type":"appInfos"}}},"type":"appInfoLocalizations"}})";
        QTest::newRow("delete version localization") << DeleteAppStoreVersionLocalization{"loc-de"}.toWire() << "DELETE"
                                                     << "/v1/appStoreVersionLocalizations/loc-de" << Query{} << "null";
        QTest::newRow("version copyright, empty")
            << UpdateAppStoreVersion{"ver-1", "", std::nullopt}.toWire() << "PATCH"
            << "/v1/appStoreVersions/ver-1" << Query{}
            << R"({"data":{"attributes":{"copyright":""},"id":"ver-1","type":"appStoreVersions"}})";
        QTest::newRow("version release type")
            << UpdateAppStoreVersion{"ver-1", std::nullopt, "AFTER_APPROVAL"}.toWire() << "PATCH"
            << "/v1/appStoreVersions/ver-1" << Query{}
            << R"({"data":{"attributes":{"releaseType":"AFTER_APPROVAL"},"id":"ver-1","type":"appStoreVersions"}})";
        QTest::newRow("attach build")
            << UpdateAppStoreVersionBuild{"ver-1", "build-1"}.toWire() << "PATCH"
            << "/v1/appStoreVersions/ver-1" << Query{}
            << R"({"data":{"id":"ver-1","relationships":{"build":{"data":{"id":"build-1","type":"builds"}}},"type":"appStoreVersions"}})";
        QTest::newRow("categories without secondary")
            << UpdateAppInfoCategories{.appInfoId = "info-1", .primaryCategoryId = "GAMES"}.toWire() << "PATCH"
            << "/v1/appInfos/info-1" << Query{}
            << R"({"data":{"id":"info-1","relationships":{"primaryCategory":{"data":{"id":"GAMES","type":"appCategories"}},"primarySubcategoryOne":{},"primarySubcategoryTwo":{},"secondarySubcategoryOne":{},"secondarySubcategoryTwo":{}},"type":"appInfos"}})";
        UpdateAppInfoCategories withSecondary{.appInfoId = "info-1", .primaryCategoryId = "GAMES"};
        withSecondary.secondaryCategoryId = "BOOKS";
        withSecondary.includeSubcategories = false;
        QTest::newRow("categories with secondary, no subcategories")
            << withSecondary.toWire() << "PATCH"
            << "/v1/appInfos/info-1" << Query{}
            << R"({"data":{"id":"info-1","relationships":{"primaryCategory":{"data":{"id":"GAMES","type":"appCategories"}},"secondaryCategory":{"data":{"id":"BOOKS","type":"appCategories"}}},"type":"appInfos"}})";
        QTest::newRow("age rating answers")
            << UpdateAgeRatingDeclaration{"ard-1",
                                          parse(
                                              R"({"gambling":false,"violenceCartoonOrFantasy":"INFREQUENT_OR_MILD"})")}
                   .toWire()
            << "PATCH"
            << "/v1/ageRatingDeclarations/ard-1" << Query{}
            << R"({"data":{"attributes":{"gambling":false,"violenceCartoonOrFantasy":"INFREQUENT_OR_MILD"},"id":"ard-1","type":"ageRatingDeclarations"}})";
    }

    void requestsReachTheWireExactly()
    {
        QFETCH(asc::WireRequest, wire);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Query, query);
        QFETCH(QString, body);

        // The store is empty, so most of these answer 404; only the wire form matters here.
        try {
            testing::waitFor(m_provider->perform(wire));
        } catch (const AscError &error) {
            QCOMPARE(error.kind(), AscError::Kind::Status);
        }
        const fakes::RecordedRequest sent = lastRequest();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(QUrlQuery(sent.query).queryItems(QUrl::FullyDecoded), query);
        QCOMPARE(compact(sent.body), body);
        QVERIFY(sent.status != 401);
    }

    void detachingABuildIsRefusedWithoutSending()
    {
        const auto error = failureOf(m_provider->send(asc::UpdateAppStoreVersionBuild{"ver-1", std::nullopt}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Refused);
        QVERIFY(m_server->requests().isEmpty());
    }

    // An empty id links to nothing: never sent as {"type":"builds","id":""}.
    void relationshipToAnEmptyIdIsRefusedUnsent()
    {
        const auto error = failureOf(m_provider->send(asc::UpdateAppStoreVersionBuild{"ver-1", QString()}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Refused);
        QVERIFY(m_server->requests().isEmpty());
    }

    void repliesAreDecodedIntoTypedModels()
    {
        seedCatalogue();
        m_server->setRateLimit(3600);

        const auto apps = testing::waitFor(m_provider->send(asc::ListApps{}));
        QCOMPARE(apps.data.size(), 2);
        QCOMPARE(apps.data[0].id, "app-1");
        QVERIFY(apps.data[0].attributes);
        QCOMPARE(apps.data[0].attributes->bundleId, "com.example.alpha");
        QCOMPARE(apps.data[0].attributes->contentRightsDeclaration, "USES_THIRD_PARTY_CONTENT");
        // The catalogue asks for the primary locale, so apps do not all read as one default locale.
        QCOMPARE(apps.data[0].attributes->primaryLocale, "en-US");
        const auto versions = apps.included.all<asc::AppStoreVersion>();
        QCOMPARE(versions.size(), 1);
        // The app names its included versions; an included version names nothing.
        QCOMPARE(apps.data[0].relationships.identifiers("appStoreVersions").value(0).id, versions[0].id);
        QCOMPARE(versions[0].relationships.id("app"), std::nullopt);
        QCOMPARE(apps.reply.statusCode, 200);
        QVERIFY(apps.reply.rateLimit);
        QCOMPARE(apps.reply.rateLimit->limit, 3600);
        QCOMPARE(apps.reply.rateLimit->remaining, 3599);

        const auto version = testing::waitFor(m_provider->send(asc::GetAppStoreVersion{"ver-1"}));
        QCOMPARE(version.data.id, "ver-1");
        QCOMPARE(version.data.attributes->releaseType, "SCHEDULED");
        QCOMPARE(version.data.attributes->earliestReleaseDate, QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(version.data.attributes->platform, std::nullopt);
        const auto localizations = version.included.all<asc::AppStoreVersionLocalization>();
        QCOMPARE(localizations.size(), 2);
        QCOMPARE(localizations[0].attributes->keywords, "a,b");
        const auto builds = version.included.all<asc::Build>();
        QCOMPARE(builds.size(), 1);
        QCOMPARE(builds[0].attributes->version, "42");
        QCOMPARE(builds[0].attributes->uploadedDate, QDateTime(QDate(2026, 3, 1), QTime(18, 15), Qt::UTC));
        QVERIFY(builds[0].attributes->iconAssetToken);
        QCOMPARE(builds[0].attributes->iconAssetToken->width, 1024);
        QCOMPARE(builds[0].attributes->iconAssetToken->templateUrl, "https://is1.example/{w}x{h}bb.{f}");
    }

    void detailReadsFilterAndInclude()
    {
        seedCatalogue();
        m_server->put("appCategories", "GAMES", QJsonObject{{"platforms", QJsonArray{"IOS", "MAC_OS"}}});
        m_server->put("ageRatingDeclarations", "ard-1",
                      QJsonObject{{"gambling", false}, {"violenceCartoonOrFantasy", "INFREQUENT_OR_MILD"}});
        m_server->put("appInfos", "info-1",
                      QJsonObject{{"appStoreAgeRating", "NINE_PLUS"}, {"state", "PREPARE_FOR_SUBMISSION"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")},
                                  {"primaryCategory", FakeAscServer::toOne("appCategories", "GAMES")},
                                  {"ageRatingDeclaration", FakeAscServer::toOne("ageRatingDeclarations", "ard-1")}});
        m_server->put("appInfoLocalizations", "ail-en",
                      QJsonObject{{"locale", "en-US"}, {"name", "Alpha"}, {"privacyPolicyUrl", "https://p.example/"}},
                      QJsonObject{{"appInfo", FakeAscServer::toOne("appInfos", "info-1")}});
        m_server->put("reviewSubmissions", "rs-mac",
                      QJsonObject{{"platform", "MAC_OS"}, {"state", "WAITING_FOR_REVIEW"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")}});
        m_server->put(
            "reviewSubmissions", "rs-ios",
            QJsonObject{{"platform", "IOS"}, {"state", "IN_REVIEW"}, {"submittedDate", "2026-04-02T12:00:00Z"}},
            QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")},
                        {"appStoreVersionForReview", FakeAscServer::toOne("appStoreVersions", "ver-1")}});
        m_server->put("reviewSubmissionItems", "rsi-1", QJsonObject{{"state", "READY_FOR_REVIEW"}},
                      QJsonObject{{"reviewSubmission", FakeAscServer::toOne("reviewSubmissions", "rs-ios")},
                                  {"appStoreVersion", FakeAscServer::toOne("appStoreVersions", "ver-1")}});
        m_server->put("preReleaseVersions", "pre-2", QJsonObject{{"version", "2.0"}});
        m_server->put("preReleaseVersions", "pre-1", QJsonObject{{"version", "1.0"}});
        m_server->put("builds", "build-old", QJsonObject{{"version", "7"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")},
                                  {"preReleaseVersion", FakeAscServer::toOne("preReleaseVersions", "pre-1")}});
        m_server->put("builds", "build-new",
                      QJsonObject{{"version", "43"},
                                  {"processingState", "VALID"},
                                  {"expired", false},
                                  {"buildAudienceType", "APP_STORE_ELIGIBLE"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")},
                                  {"preReleaseVersion", FakeAscServer::toOne("preReleaseVersions", "pre-2")}});

        const auto infos = testing::waitFor(m_provider->send(asc::ListAppInfosOfApp{"app-1"}));
        QCOMPARE(infos.data.size(), 1);
        QCOMPARE(infos.data[0].attributes->appStoreAgeRating, "NINE_PLUS");
        QCOMPARE(infos.data[0].relationships.id("primaryCategory"), "GAMES");
        QCOMPARE(infos.data[0].relationships.id("secondaryCategory"), std::nullopt);
        QCOMPARE(infos.included.all<asc::App>().value(0).attributes->primaryLocale, "en-US");
        QCOMPARE(infos.included.all<asc::AppInfoLocalization>().value(0).attributes->privacyPolicyUrl,
                 "https://p.example/");
        QCOMPARE(infos.included.find<asc::AppCategory>("GAMES")->attributes->platforms, (QStringList{"IOS", "MAC_OS"}));
        const auto declaration = infos.included.all<asc::AgeRatingDeclaration>().value(0);
        QCOMPARE(declaration.attributes->boolAnswer("gambling"), false);
        QCOMPARE(declaration.attributes->textAnswer("violenceCartoonOrFantasy"), "INFREQUENT_OR_MILD");

        const auto missing =
            testing::waitFor(m_provider->send(asc::ListAppInfoLocalizationsOfAppInfo{"info-1", "pt-BR"}));
        QVERIFY(missing.data.isEmpty());
        const auto english =
            testing::waitFor(m_provider->send(asc::ListAppInfoLocalizationsOfAppInfo{"info-1", "en-US"}));
        QCOMPARE(english.data.value(0).id, "ail-en");

        const QStringList pending{"IN_REVIEW", "READY_FOR_REVIEW", "WAITING_FOR_REVIEW", "UNRESOLVED_ISSUES"};
        const auto submissions =
            testing::waitFor(m_provider->send(asc::ListReviewSubmissionsOfApp{"app-1", "IOS", pending}));
        QCOMPARE(submissions.data.size(), 1);
        QCOMPARE(submissions.data[0].id, "rs-ios");
        QCOMPARE(submissions.data[0].attributes->submittedDate, QDateTime(QDate(2026, 4, 2), QTime(12, 0), Qt::UTC));
        QCOMPARE(submissions.data[0].relationships.id("appStoreVersionForReview"), "ver-1");

        const auto builds = testing::waitFor(m_provider->send(asc::ListBuildsOfAppVersion{"app-1", "2.0"}));
        QCOMPARE(builds.data.size(), 1);
        QCOMPARE(builds.data[0].id, "build-new");
        QCOMPARE(builds.data[0].attributes->processingState, "VALID");
    }

    void writesChangeTheStore()
    {
        seedCatalogue();
        const auto updated = testing::waitFor(m_provider->send(asc::UpdateAppStoreVersionLocalization{
            .id = "loc-en", .description = "New text", .promotionalText = "Promo"}));
        QCOMPARE(updated.data.attributes->description, "New text");
        QCOMPARE(updated.data.attributes->keywords, "a,b");
        QCOMPARE(m_server->resource("appStoreVersionLocalizations", "loc-en")->value("attributes")["promotionalText"],
                 "Promo");

        const auto created = testing::waitFor(m_provider->send(asc::CreateAppStoreVersionLocalization{
            .appStoreVersionId = "ver-1", .locale = "ja", .description = "Setsumei"}));
        QCOMPARE(created.reply.statusCode, 201);
        QCOMPARE(created.data.attributes->locale, "ja");
        QCOMPARE(m_server->resource("appStoreVersionLocalizations", created.data.id)
                     ->value("relationships")["appStoreVersion"]["data"]["id"]
                     .toString(),
                 "ver-1");

        const auto deleted = testing::waitFor(m_provider->send(asc::DeleteAppStoreVersionLocalization{"loc-de"}));
        QCOMPARE(deleted.reply.statusCode, 204);
        QVERIFY(!m_server->resource("appStoreVersionLocalizations", "loc-de"));

        const auto attached = testing::waitFor(m_provider->send(asc::UpdateAppStoreVersionBuild{"ver-1", "build-2"}));
        QCOMPARE(attached.reply.statusCode, 200);
        const auto reread = testing::waitFor(m_provider->send(asc::GetAppStoreVersion{"ver-1"}));
        QCOMPARE(reread.data.relationships.id("build"), "build-2");
    }

    // Tests of timed-out saves lean on this: a read between the answer and the late
    // write must still see the old state, and the write must then land.
    void aLateWriteIsAnsweredAtOnceAndLandsLater()
    {
        seedCatalogue();
        m_server->setLateWrites("POST", "/v1/appStoreVersionLocalizations", std::chrono::milliseconds(400));
        m_server->setLateWrites("DELETE", "/v1/appStoreVersionLocalizations/loc-de", std::chrono::milliseconds(400));
        const asc::CreateAppStoreVersionLocalization create{
            .appStoreVersionId = "ver-1", .locale = "ja", .description = "Setsumei"};
        const auto created = testing::waitFor(m_provider->send(create));
        QCOMPARE(created.reply.statusCode, 201);
        const auto deleted = testing::waitFor(m_provider->send(asc::DeleteAppStoreVersionLocalization{"loc-de"}));
        QCOMPARE(deleted.reply.statusCode, 204);

        QVERIFY(!m_server->resource("appStoreVersionLocalizations", created.data.id));
        QVERIFY(m_server->resource("appStoreVersionLocalizations", "loc-de"));
        QTRY_VERIFY(m_server->resource("appStoreVersionLocalizations", created.data.id));
        QTRY_VERIFY(!m_server->resource("appStoreVersionLocalizations", "loc-de"));
        QCOMPARE(m_server->resource("appStoreVersionLocalizations", created.data.id)->value("attributes")["locale"],
                 "ja");

        // Only the writes asked for are held back.
        const asc::CreateAppStoreVersionLocalization other{.appStoreVersionId = "ver-1", .locale = "ko"};
        const auto second = testing::waitFor(m_provider->send(other));
        QVERIFY(m_server->resource("appStoreVersionLocalizations", second.data.id));

        // Sending the landed addition again is what a client that forgot it would do:
        // the service holds one localization per locale and refuses it.
        try {
            testing::waitFor(m_provider->send(create));
            QFAIL("a second localization of the same locale was accepted");
        } catch (const tessaro::AscError &error) {
            QCOMPARE(error.httpStatus(), 409);
        }
    }

    // The service answers a write before every read shows it: a read made in
    // between is older than what the app saw answered and must not undo it,
    // while a value written elsewhere since is shown as it is.
    void aReadShowsNoValueOlderThanAnAnsweredWrite_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("late");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<bool>("seenBetween");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("shown");
        const QString list = QStringLiteral("/v1/appStoreVersions/ver-1/appStoreVersionLocalizations");
        const QString included = QStringLiteral("/v1/appStoreVersions/ver-1");
        QTest::newRow("before it lands, listed") << list << 1 << QStringList{"x"} << false << QString() << "x";
        QTest::newRow("before it lands, included") << included << 1 << QStringList{"x"} << false << QString() << "x";
        QTest::newRow("two writes before either lands") << list << 2 << QStringList{"x", "y"} << false << QString()
                                                        << "y";
        QTest::newRow("newer from elsewhere") << list << 0 << QStringList{"x"} << false << "z" << "z";
        // A copy that has the write does not mean every copy has it.
        QTest::newRow("seen, then a copy still behind") << list << 0 << QStringList{"x"} << true << "a,b" << "x";
        QTest::newRow("seen, then newer from elsewhere") << list << 0 << QStringList{"x"} << true << "z" << "z";
    }

    void aReadShowsNoValueOlderThanAnAnsweredWrite()
    {
        QFETCH(QString, read);
        QFETCH(int, late);
        QFETCH(QStringList, writes);
        QFETCH(bool, seenBetween);
        QFETCH(QString, elsewhere);
        QFETCH(QString, shown);
        seedCatalogue();
        const auto keywords = [this, &read] {
            const HttpResponse response = testing::waitFor(m_provider->perform(
                {QByteArrayLiteral("GET"), read,
                 read.endsWith(QLatin1String("ver-1")) ? Query{{"include", "appStoreVersionLocalizations"}} : Query{},
                 std::nullopt}));
            const QJsonObject document = QJsonDocument::fromJson(response.body).object();
            const QJsonArray resources = document.value("data").isArray() ? document.value("data").toArray()
                                                                           : document.value("included").toArray();
            for (const QJsonValue &resource : resources)
                if (resource["id"] == QLatin1String("loc-en"))
                    return resource["attributes"]["keywords"].toString();
            return QStringLiteral("<not read>");
        };
        QCOMPARE(keywords(), QStringLiteral("a,b"));
        if (late > 0)
            m_server->setLateWrites("PATCH", "/v1/appStoreVersionLocalizations/loc-en", std::chrono::milliseconds(400),
                                    late);
        for (const QString &written : std::as_const(writes))
            QCOMPARE(testing::waitFor(m_provider->send(
                                          asc::UpdateAppStoreVersionLocalization{.id = "loc-en", .keywords = written}))
                         .reply.statusCode,
                     200);
        if (seenBetween)
            QCOMPARE(keywords(), writes.last());
        if (!elsewhere.isEmpty())
            m_server->put("appStoreVersionLocalizations", "loc-en",
                          QJsonObject{{"locale", "en-US"}, {"description", "An app"}, {"keywords", elsewhere}},
                          QJsonObject{{"appStoreVersion", FakeAscServer::toOne("appStoreVersions", "ver-1")}});
        if (late > 0)
            QCOMPARE(m_server->resource("appStoreVersionLocalizations", "loc-en")->value("attributes")["keywords"],
                     "a,b");
        QCOMPARE(keywords(), shown);
    }

    // Cancelling a submission is answered at once, while a copy read a moment
    // later may still show it waiting for review: that read is older than the
    // answer and must not undo it. The state is not what was sent but what
    // the answer showed.
    void aSubmissionWriteHoldsAgainstAnOlderRead()
    {
        seedCatalogue();
        m_server->put("reviewSubmissions", "rs-1", QJsonObject{{"platform", "IOS"}, {"state", "WAITING_FOR_REVIEW"}},
                      QJsonObject{{"app", FakeAscServer::toOne("apps", "app-1")}});
        const auto state = [this] {
            const HttpResponse response = testing::waitFor(m_provider->perform(
                {QByteArrayLiteral("GET"), QStringLiteral("/v1/apps/app-1/reviewSubmissions"), {}, std::nullopt}));
            const QJsonArray listed = QJsonDocument::fromJson(response.body)["data"].toArray();
            return listed.isEmpty() ? QStringLiteral("<not read>") : listed.first()["attributes"]["state"].toString();
        };
        QCOMPARE(state(), QStringLiteral("WAITING_FOR_REVIEW"));
        m_server->setLateWrites("PATCH", "/v1/reviewSubmissions/rs-1", std::chrono::milliseconds(400));
        asc::WriteDocument cancel(asc::WrittenType::reviewSubmissions, QStringLiteral("rs-1"));
        cancel.set(QStringLiteral("canceled"), true);
        const HttpResponse answer = testing::waitFor(m_provider->perform(
            {QByteArrayLiteral("PATCH"), QStringLiteral("/v1/reviewSubmissions/rs-1"), {}, cancel.toJson()}));
        QCOMPARE(QJsonDocument::fromJson(answer.body)["data"]["attributes"]["state"].toString(), "CANCELING");
        QCOMPARE(m_server->resource("reviewSubmissions", "rs-1")->value("attributes")["state"], "WAITING_FOR_REVIEW");
        QCOMPARE(state(), QStringLiteral("CANCELING"));
    }

    // A write the service may not hold holds no read back: reads are the truth
    // again. The first writes are answered as usual; the last one's answer comes
    // after the client gave up (whether it was applied or refused), or the
    // service answers success but keeps the value it had.
    void aWriteTheServiceMayNotHoldHoldsNoReadBack_data()
    {
        QTest::addColumn<bool>("answeredLate");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QString>("held");
        QTest::newRow("put back, answered after the client gave up")
            << true << false << QStringList{"x", "a,b"} << "a,b";
        QTest::newRow("refused after the client gave up") << true << true << QStringList{"x", "y"} << "x";
        QTest::newRow("answered success, old value kept") << false << false << QStringList{"x"} << "a,b";
        QTest::newRow("answered success, an earlier write kept") << false << false << QStringList{"x", "y"} << "x";
    }

    void aWriteTheServiceMayNotHoldHoldsNoReadBack()
    {
        QFETCH(bool, answeredLate);
        QFETCH(bool, refused);
        QFETCH(QStringList, writes);
        QFETCH(QString, held);
        seedCatalogue();
        auto executor = std::make_shared<NetworkRequestExecutor>(std::chrono::milliseconds(300));
        AscRequestProvider provider(configuration(), executor, m_server->baseUrl());
        const auto keywords = [&provider] {
            const HttpResponse response = testing::waitFor(
                provider.perform({QByteArrayLiteral("GET"),
                                  QStringLiteral("/v1/appStoreVersions/ver-1/appStoreVersionLocalizations"),
                                  {},
                                  std::nullopt}));
            for (const QJsonValue &resource : QJsonDocument::fromJson(response.body)["data"].toArray())
                if (resource["id"] == QLatin1String("loc-en"))
                    return resource["attributes"]["keywords"].toString();
            return QStringLiteral("<not read>");
        };
        QCOMPARE(keywords(), QStringLiteral("a,b"));
        const QString path = QStringLiteral("/v1/appStoreVersionLocalizations/loc-en");
        for (qsizetype i = 0; i < writes.size(); ++i) {
            const asc::UpdateAppStoreVersionLocalization write{.id = "loc-en", .keywords = writes[i]};
            if (i + 1 < writes.size()) {
                QCOMPARE(testing::waitFor(provider.send(write)).reply.statusCode, 200);
            } else if (answeredLate) {
                m_server->setLatency(std::chrono::seconds(2), path);
                if (refused)
                    m_server->failNext("PATCH", path, 409);
                const auto error = failureOf(provider.send(write));
                QVERIFY(error);
                QCOMPARE(error->kind(), AscError::Kind::Timeout);
                m_server->setLatency(std::chrono::milliseconds(0), path);
            } else {
                const QJsonObject kept{{"type", "appStoreVersionLocalizations"},
                                       {"id", "loc-en"},
                                       {"attributes", m_server->resource("appStoreVersionLocalizations", "loc-en")
                                                          ->value("attributes")}};
                m_server->replyRawNext("PATCH", path, 200,
                                       QJsonDocument(QJsonObject{{"data", kept}}).toJson(QJsonDocument::Compact));
                QCOMPARE(testing::waitFor(provider.send(write)).reply.statusCode, 200);
            }
        }
        QTRY_COMPARE(m_server->resource("appStoreVersionLocalizations", "loc-en")->value("attributes")["keywords"],
                     held);
        QCOMPARE(keywords(), held);
    }

    // Until its answer shows what was sent, a write may still fail: a read made
    // while it is on its way is taken as it is.
    void aWriteOnItsWayHoldsNoReadBack()
    {
        AnsweredWrites writes;
        const auto readOf = [](const char *keywords) {
            return QJsonDocument(QJsonObject{{"data", QJsonObject{{"type", "appStoreVersionLocalizations"},
                                                                  {"id", "loc-en"},
                                                                  {"attributes", QJsonObject{{"keywords", keywords}}}}}})
                .toJson(QJsonDocument::Compact);
        };
        const auto keywordsIn = [](const QByteArray &body) {
            return QJsonDocument::fromJson(body)["data"]["attributes"]["keywords"].toString();
        };
        QCOMPARE(keywordsIn(writes.read(readOf("a,b"))), "a,b");
        writes.sent("PATCH", readOf("x"));
        QCOMPARE(keywordsIn(writes.read(readOf("a,b"))), "a,b");
        writes.answered("PATCH", readOf("x"), readOf("x"));
        QCOMPARE(keywordsIn(writes.read(readOf("a,b"))), "x");
    }

    // Two writes of one field on their way together: the first's fate never
    // undoes what the second or an answered one settled, and a read older
    // than an answered write shows what it set while a later one is out.
    void twoWritesOfAFieldKeepWhatWasAnswered_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");
        // s: sent, a: answered, f: failed; then the read of "a,b" (the value
        // before both writes).
        QTest::newRow("first answered, second still out") << QStringLiteral("sx ax sy") << QStringLiteral("x");
        QTest::newRow("first fails, second answered") << QStringLiteral("sx sy fx ay") << QStringLiteral("y");
        QTest::newRow("first answered, second fails") << QStringLiteral("sx ax sy fy") << QStringLiteral("a,b");
        QTest::newRow("both answered") << QStringLiteral("sx sy ax ay") << QStringLiteral("y");
    }

    void twoWritesOfAFieldKeepWhatWasAnswered()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        AnsweredWrites writes;
        const auto readOf = [](const QString &keywords) {
            return QJsonDocument(QJsonObject{{"data", QJsonObject{{"type", "appStoreVersionLocalizations"},
                                                                  {"id", "loc-en"},
                                                                  {"attributes", QJsonObject{{"keywords", keywords}}}}}})
                .toJson(QJsonDocument::Compact);
        };
        writes.read(readOf(QStringLiteral("a,b")));
        for (const QString &step : steps.split(u' ')) {
            const QByteArray body = readOf(step.mid(1));
            if (step.startsWith(u's'))
                writes.sent("PATCH", body);
            else if (step.startsWith(u'a'))
                writes.answered("PATCH", body, body);
            else
                writes.failed("PATCH", body);
        }
        QCOMPARE(QJsonDocument::fromJson(writes.read(readOf(QStringLiteral("a,b"))))["data"]["attributes"]["keywords"]
                     .toString(),
                 shown);
    }

    // What a write replaced is known only for the resources read last: a
    // session that reads many does not keep them all. One read again is
    // kept as recently read.
    void onlyTheResourcesReadLastAreKept()
    {
        AnsweredWrites writes;
        const auto readOf = [](int resource, const char *keywords) {
            return QJsonDocument(QJsonObject{{"data", QJsonObject{{"type", "appStoreVersionLocalizations"},
                                                                  {"id", QStringLiteral("loc-%1").arg(resource)},
                                                                  {"attributes", QJsonObject{{"keywords", keywords}}}}}})
                .toJson(QJsonDocument::Compact);
        };
        const auto shownAfterWrite = [&](int resource) {
            writes.sent("PATCH", readOf(resource, "x"));
            writes.answered("PATCH", readOf(resource, "x"), readOf(resource, "x"));
            return QJsonDocument::fromJson(writes.read(readOf(resource, "a,b")))["data"]["attributes"]["keywords"]
                .toString();
        };
        const int many = int(AnsweredWrites::kSeenResources) + 8;
        for (int resource = 0; resource < many; ++resource) {
            writes.read(readOf(resource, "a,b"));
            if (resource == many / 2)
                writes.read(readOf(1, "a,b"));
        }
        QCOMPARE(shownAfterWrite(many - 1), "x");
        QCOMPARE(shownAfterWrite(1), "x");
        QCOMPARE(shownAfterWrite(0), "a,b");
    }

    // A write that never shows is not waited for: once the service had time to
    // apply it, a read is taken as it is, so a later change back to the older
    // value made elsewhere shows. A write that never showed says so in the log,
    // without the value.
    void anAnsweredWriteIsKeptOnlyForItsSettleTime_data()
    {
        QTest::addColumn<bool>("seen");
        QTest::newRow("seen before it expired") << true;
        QTest::newRow("never seen") << false;
    }

    void anAnsweredWriteIsKeptOnlyForItsSettleTime()
    {
        QFETCH(bool, seen);
        LogCapture capture(QStringLiteral("tessaro.asc"));
        auto now = std::chrono::steady_clock::now();
        AnsweredWrites writes(std::chrono::seconds(30), [&now] { return now; });
        const auto readOf = [](const char *keywords) {
            return QJsonDocument(QJsonObject{{"data", QJsonObject{{"type", "appStoreVersionLocalizations"},
                                                                  {"id", "loc-en"},
                                                                  {"attributes", QJsonObject{{"keywords", keywords}}}}}})
                .toJson(QJsonDocument::Compact);
        };
        const auto keywordsIn = [](const QByteArray &body) {
            return QJsonDocument::fromJson(body)["data"]["attributes"]["keywords"].toString();
        };
        QCOMPARE(keywordsIn(writes.read(readOf("a,b"))), "a,b");
        writes.sent("PATCH", readOf("zebra"));
        writes.answered("PATCH", readOf("zebra"), readOf("zebra"));
        if (seen)
            QCOMPARE(keywordsIn(writes.read(readOf("zebra"))), "zebra");
        now += std::chrono::seconds(29);
        QCOMPARE(keywordsIn(writes.read(readOf("a,b"))), "zebra");
        now += std::chrono::seconds(2);
        QCOMPARE(keywordsIn(writes.read(readOf("a,b"))), "a,b");
        const QStringList expired = capture.messages().filter(QLatin1String("never showed"));
        QCOMPARE(expired.size(), seen ? 0 : 1);
        if (!seen) {
            QVERIFY(expired.first().contains(QLatin1String("appStoreVersionLocalizations/loc-en keywords")));
            QVERIFY(!expired.first().contains(QLatin1String("zebra")));
        }
    }

    void pagingFollowsNextLinksAcrossThreePages()
    {
        for (int i = 1; i <= 7; ++i)
            m_server->put("appCategories", QStringLiteral("CAT-%1").arg(i),
                          QJsonObject{{"platforms", QJsonArray{"IOS"}}});

        const auto first = testing::waitFor(m_provider->send(asc::ListAppCategories{3}));
        QCOMPARE(first.data.size(), 3);
        QVERIFY(first.links.next);
        QCOMPARE(first.paging->total, 7);
        const auto second = testing::waitFor(m_provider->nextPage(first));
        QVERIFY(second);
        const auto third = testing::waitFor(m_provider->nextPage(*second));
        QVERIFY(third);
        QCOMPARE(third->data.size(), 1);
        QCOMPARE(third->data[0].id, "CAT-7");
        QVERIFY(!third->links.next);
        QVERIFY(!testing::waitFor(m_provider->nextPage(*third)));

        m_server->clearRequests();
        const auto all = testing::waitFor(m_provider->sendAllPages(asc::ListAppCategories{3}));
        QStringList ids;
        for (const auto &category : all)
            ids << category.id;
        QCOMPARE(ids, (QStringList{"CAT-1", "CAT-2", "CAT-3", "CAT-4", "CAT-5", "CAT-6", "CAT-7"}));
        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        // One token serves every request while it is fresh.
        QCOMPARE(requests[2].authorization, requests[0].authorization);
        QCOMPARE(all[6].attributes->platforms, QStringList{"IOS"});
    }

    void pagingLinkToAnotherHostIsRefused()
    {
        asc::ListDocument<asc::AppCategory> page;
        page.links.next = "http://collector.invalid/v1/appCategories?cursor=3";
        const auto error = failureOf(m_provider->nextPage(page));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Refused);
        QVERIFY(m_server->requests().isEmpty());
    }

    // A host with "+" or "," is a legal URI reference that QUrl refuses: only a read that
    // follows the link may fail over it, and then as a decoding error of that page.
    void unreadableNextLinkFailsOnlyWherePagingFollowsIt()
    {
        const QByteArray body = R"({"data":[{"type":"appCategories","id":"GAMES","attributes":{"platforms":["IOS"]}}],
            "links":{"self":"x","next":"https://api+edge.example,1/v1/appCategories?cursor=1"}})";

        m_server->replyRawNext("GET", "/v1/appCategories", 200, body);
        const auto page = testing::waitFor(m_provider->send(asc::ListAppCategories{1}));
        QCOMPARE(page.data.size(), 1);
        QCOMPARE(page.data[0].id, "GAMES");
        QVERIFY(page.links.next);

        const auto nextError = failureOf(m_provider->nextPage(page));
        QVERIFY(nextError);
        QCOMPARE(nextError->kind(), AscError::Kind::Decoding);
        QCOMPARE(nextError->httpStatus(), 200);

        m_server->clearRequests();
        m_server->replyRawNext("GET", "/v1/appCategories", 200, body);
        const auto allError = failureOf(m_provider->sendAllPages(asc::ListAppCategories{1}));
        QVERIFY(allError);
        QCOMPARE(allError->kind(), AscError::Kind::Decoding);
        QCOMPARE(m_server->requests().size(), 1);
    }

    void errorDocumentsBecomeTypedErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("rateLimitHeader");
        QTest::addColumn<std::optional<int>>("remaining");
        // What the error says first: "refused" only for a refusal.
        QTest::addColumn<QString>("says");
        const QString refused = QStringLiteral("App Store Connect refused the request");
        const QString later = QStringLiteral("trying again later may help");
        QTest::newRow("403") << 403 << "FORBIDDEN_ERROR" << QByteArray() << std::optional<int>() << refused;
        QTest::newRow("404") << 404 << "NOT_FOUND" << QByteArray() << std::optional<int>() << refused;
        QTest::newRow("409") << 409 << "ENTITY_ERROR.ATTRIBUTE.INVALID" << QByteArray() << std::optional<int>()
                             << refused;
        QTest::newRow("429 with rate limit")
            << 429 << "RATE_LIMIT_EXCEEDED" << QByteArray("user-hour-lim:3600;user-hour-rem:0;")
            << std::optional<int>(0) << later;
        QTest::newRow("500") << 500 << "UNEXPECTED_ERROR" << QByteArray() << std::optional<int>() << later;
        QTest::newRow("503") << 503 << "SERVICE_UNAVAILABLE" << QByteArray() << std::optional<int>()
                             << QStringLiteral("App Store Connect is unavailable at the moment");
    }

    void errorDocumentsBecomeTypedErrors()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QByteArray, rateLimitHeader);
        QFETCH(std::optional<int>, remaining);
        QFETCH(QString, says);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!rateLimitHeader.isEmpty())
            headers.append({"X-Rate-Limit", rateLimitHeader});
        m_server->failNext("GET", "/v1/apps", status,
                           QJsonArray{QJsonObject{{"status", QString::number(status)},
                                                  {"code", code},
                                                  {"title", "Title"},
                                                  {"detail", "Detail of the failure"}}},
                           headers);
        const auto error = failureOf(m_provider->send(asc::ListApps{}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Status);
        QCOMPARE(error->httpStatus(), status);
        QCOMPARE(error->errors().size(), 1);
        QCOMPARE(error->errors()[0].code, code);
        QCOMPARE(error->errors()[0].status, QString::number(status));
        QCOMPARE(error->message(), "Detail of the failure");
        QVERIFY2(QString::fromUtf8(error->what()).contains(says), error->what());
        QCOMPARE(error->rateLimit().has_value(), remaining.has_value());
        if (remaining)
            QCOMPARE(error->rateLimit()->remaining, remaining);
    }

    void unknownResourceIsA404FromTheStore()
    {
        const auto error = failureOf(m_provider->send(asc::GetAppStoreVersion{"missing"}));
        QVERIFY(error);
        QCOMPARE(error->httpStatus(), 404);
        QCOMPARE(error->errors().value(0).code, "NOT_FOUND");
    }

    void tokenOfAnotherKeyGets401_data()
    {
        QTest::addColumn<QString>("issuerId");
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<QString>("detail");
        QTest::newRow("other private key") << "issuer-1"
                                           << "KEY1234567" << true << "the signature does not verify";
        QTest::newRow("other key id") << "issuer-1"
                                      << "OTHER00000" << false << "unknown kid";
        QTest::newRow("other issuer") << "issuer-2"
                                      << "KEY1234567" << false << "unknown iss";
    }

    void tokenOfAnotherKeyGets401()
    {
        QFETCH(QString, issuerId);
        QFETCH(QString, keyId);
        QFETCH(bool, otherKey);
        QFETCH(QString, detail);
        const QString key = otherKey ? fakes::generateEcKey().privateKeyBase64() : m_key.privateKeyBase64();
        AscRequestProvider provider({issuerId, keyId, key, 1200}, m_executor, m_server->baseUrl());
        const auto error = failureOf(provider.send(asc::ListAppCategories{}));
        QVERIFY(error);
        QCOMPARE(error->httpStatus(), 401);
        QCOMPARE(error->errors().value(0).code, "NOT_AUTHORIZED");
        QCOMPARE(error->errors().value(0).detail, detail);
    }

    void errorBodyThatIsNoDocumentKeepsStatusAndSample()
    {
        m_server->replyRawNext("GET", "/v1/apps", 502, "<html>Bad gateway</html>");
        const auto error = failureOf(m_provider->send(asc::ListApps{}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Status);
        QCOMPARE(error->httpStatus(), 502);
        QVERIFY(error->errors().isEmpty());
        QCOMPARE(error->bodySample(), "<html>Bad gateway</html>");
    }

    // Defined below the class: its unbalanced braces inside raw strings would confuse moc.
    void malformedRepliesAreDecodingErrors_data();

    void malformedRepliesAreDecodingErrors()
    {
        QFETCH(QByteArray, body);
        m_server->replyRawNext("GET", "/v1/apps", 200, body);
        const auto error = failureOf(m_provider->send(asc::ListApps{}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Decoding);
        QCOMPARE(error->httpStatus(), 200);
    }

    void malformedDateIsADecodingError()
    {
        m_server->put("appStoreVersions", "ver-x", QJsonObject{{"earliestReleaseDate", "next Tuesday"}});
        const auto error = failureOf(m_provider->send(asc::GetAppStoreVersion{"ver-x"}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Decoding);
    }

    void idsStayOnePathSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("slash") << "a/b";
        QTest::newRow("question mark") << "a?limit=1";
        QTest::newRow("hash") << "a#b";
        QTest::newRow("percent") << "100%";
        QTest::newRow("space and non-ASCII") << "ä b";
    }

    void idsStayOnePathSegment()
    {
        QFETCH(QString, id);
        m_server->put("appStoreVersions", id, QJsonObject{{"versionString", "1.0"}});
        const auto version = testing::waitFor(m_provider->send(asc::GetAppStoreVersion{id}));
        QCOMPARE(version.data.id, id);
        const fakes::RecordedRequest sent = lastRequest();
        QCOMPARE(sent.segments, (QStringList{"v1", "appStoreVersions", id}));
        QCOMPARE(QUrlQuery(sent.query).queryItemValue("include"),
                 "appStoreVersionLocalizations,build,appStoreVersionPhasedRelease,appStoreReviewDetail");
    }

    // Ids that would address another resource or the collection itself.
    void idsThatNameNoResourceAreRefusedUnsent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }

    void idsThatNameNoResourceAreRefusedUnsent()
    {
        QFETCH(QString, id);
        const auto error = failureOf(m_provider->send(asc::DeleteAppStoreVersionLocalization{id}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Refused);
        QVERIFY(m_server->requests().isEmpty());
    }

    void failureWithoutHttpReplyIsTransport_data()
    {
        QTest::addColumn<QUrl>("baseUrl");
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close(); // nothing listens there any more
        QUrl closed;
        closed.setScheme("http");
        closed.setHost("127.0.0.1");
        closed.setPort(port);
        QTest::newRow("connection refused") << closed;
        QTest::newRow("file URL") << QUrl::fromLocalFile(QDir::tempPath());
    }

    void failureWithoutHttpReplyIsTransport()
    {
        QFETCH(QUrl, baseUrl);
        AscRequestProvider provider(configuration(), m_executor, baseUrl);
        const auto error = failureOf(provider.send(asc::ListAppCategories{}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Transport);
        QCOMPARE(error->httpStatus(), 0);
    }

    void replyCutOffMidBodyIsTransport()
    {
        // A status line arrives, then the connection drops before the promised body.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&server] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n{\"data\":[");
                socket->flush();
                socket->disconnectFromHost();
            });
        });
        QUrl url;
        url.setScheme("http");
        url.setHost("127.0.0.1");
        url.setPort(server.serverPort());
        AscRequestProvider provider(configuration(), m_executor, url);
        const auto error = failureOf(provider.send(asc::ListApps{}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Transport);
    }

    void stalledReplyTimesOut()
    {
        m_server->setLatency(std::chrono::seconds(5), "/v1/apps");
        auto executor = std::make_shared<NetworkRequestExecutor>(std::chrono::milliseconds(300));
        AscRequestProvider provider(configuration(), executor, m_server->baseUrl());
        QElapsedTimer timer;
        timer.start();
        const auto error = failureOf(provider.send(asc::ListApps{}));
        QVERIFY(error);
        QCOMPARE(error->kind(), AscError::Kind::Timeout);
        QVERIFY(timer.elapsed() < 4000);
        // Said as what happened: no answer came, and nobody cancelled anything.
        QCOMPARE(QString::fromUtf8(error->what()),
                 QStringLiteral("App Store Connect did not answer in time; trying again may help"));
        QVERIFY2(!error->message().contains(QStringLiteral("cancel"), Qt::CaseInsensitive), qPrintable(error->message()));
    }

    void executorHandsBackEveryStatusAsAReply()
    {
        // Unsigned, so the fake answers 401: the executor still returns it as a reply.
        NetworkRequestExecutor executor;
        const HttpRequest request{"GET", m_server->baseUrl().resolved(QUrl("/v1/apps")), {}, {}};
        HttpResponse response = testing::waitFor(executor.perform(request));
        QCOMPARE(response.statusCode, 401);
        QVERIFY(response.body.contains("NOT_AUTHORIZED"));
        QVERIFY(!response.rateLimit);

        m_server->setRateLimit(10);
        response = testing::waitFor(executor.perform(request));
        QVERIFY(response.rateLimit);
        QCOMPARE(response.rateLimit->limit, 10);
    }

    void providerMayGoWhileARequestIsInFlight()
    {
        m_server->setLatency(std::chrono::milliseconds(200), "/v1/apps");
        seedCatalogue();
        std::weak_ptr<NetworkRequestExecutor> watch;
        QCoro::Task<HttpResponse> task = [&]() {
            auto executor = std::make_shared<NetworkRequestExecutor>();
            watch = executor;
            AscRequestProvider provider(configuration(), executor, m_server->baseUrl());
            return provider.perform(asc::ListApps{}.toWire());
        }();
        // Provider and its owner's handle are gone; the request still owns the executor.
        QVERIFY(!watch.expired());
        const HttpResponse response = testing::waitFor(std::move(task));
        QCOMPARE(response.statusCode, 200);
    }

    void logsNameTheRequestButNeverTheToken()
    {
        seedCatalogue();
        LogCapture capture(QStringLiteral("tessaro.asc"));
        testing::waitFor(m_provider->send(asc::ListApps{}));
        failureOf(m_provider->send(asc::GetAppStoreVersion{"missing"}));
        const QString log = capture.messages().join(u'\n');
        QVERIFY2(log.contains("GET /v1/apps 200"), qPrintable(log));
        QVERIFY2(log.contains("GET /v1/appStoreVersions/missing 404"), qPrintable(log));
        const QByteArray token = lastRequest().authorization.mid(7);
        QVERIFY(!token.isEmpty());
        QVERIFY(!log.contains(QString::fromLatin1(token.left(20))));
        QVERIFY(!log.contains(QString::fromLatin1(token.split('.').last())));
        QVERIFY(!log.contains(m_key.privateKeyBase64().mid(40, 20)));
    }
};

void TestAscClient::malformedRepliesAreDecodingErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("truncated") << QByteArray(R"({"data":[{"type":"apps","id":"a","attributes":{"name":"A)");
    QTest::newRow("not JSON") << QByteArray("Service Unavailable");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a list, not a document") << QByteArray("[]");
    QTest::newRow("data is an object") << QByteArray(R"({"data":{"type":"apps","id":"a"}})");
    QTest::newRow("resource without id") << QByteArray(R"({"data":[{"type":"apps"}]})");
    QTest::newRow("resource of another type") << QByteArray(R"({"data":[{"type":"builds","id":"b"}]})");
    QTest::newRow("attribute of the wrong type")
        << QByteArray(R"({"data":[{"type":"apps","id":"a","attributes":{"name":7}}]})");
    QTest::newRow("attributes not an object") << QByteArray(R"({"data":[{"type":"apps","id":"a","attributes":[]}]})");
    QTest::newRow("included not a list") << QByteArray(R"({"data":[],"included":{}})");
    QTest::newRow("paging total not a number") << QByteArray(R"({"data":[],"meta":{"paging":{"total":"many"}}})");
    // Integers outside every integer type are refused before any conversion.
    QTest::newRow("paging total beyond any integer") << QByteArray(R"({"data":[],"meta":{"paging":{"total":1e300}}})");
    QTest::newRow("paging limit far below zero") << QByteArray(R"({"data":[],"meta":{"paging":{"limit":-1e300}}})");
    QTest::newRow("paging total just past int") << QByteArray(R"({"data":[],"meta":{"paging":{"total":2147483648}}})");
    QTest::newRow("paging total a fraction") << QByteArray(R"({"data":[],"meta":{"paging":{"total":2.5}}})");
}

QTEST_GUILESS_MAIN(TestAscClient)
#include "tst_asc_client.moc"
