/*
 * Checks the JSON and the requests for an app's data usages, first on their own and then against a
 * local test service. The decoding slots feed literal replies to AppDataUsagesResponse and expect
 * either a readable value or an error naming the offending member. The request slots inspect what
 * would be sent without sending it. The last two start the service held in m_asc and go through
 * its provider; the full round trip creates a usage and then lists it, so its calls have to stay
 * in that order.
 */
#include "app_data_usage_requests.h"
#include "asc_error.h"
#include "asc_fixture.h"
#include "asc_requests.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QTest>

using namespace tessaro;
using namespace tessaro::asc;
using fixtures::AscFixture;
using Include = DataUsages::GetParameters::Include;

namespace {

// Malformed text gives an empty object instead of an error. A typing mistake in a literal
// therefore shows up as missing members, not as a parse failure.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Sets only the two relationships. The resource type is filled in by the request itself, as
// createBodyHasExactlyItsShape shows, and an empty app id is accepted here and refused later by
// toJson().
AppDataUsageCreateRequest createBody(const QString &appId, const QString &protectionId)
{
    AppDataUsageCreateRequest body;
    body.data.relationships.app.data = {u"apps"_qs, appId};
    body.data.relationships.dataProtection.data = {QString::fromLatin1(kAppDataUsageDataProtectionsType), protectionId};
    return body;
}

} // namespace

class TstAppDataUsage : public QObject {
    Q_OBJECT

    AscFixture m_asc;

private slots:
    // Runs after each slot and each table row, including those that never started the service.
    void cleanup() { m_asc.stop(); }

    // Unlike the attributes of an age rating declaration, these replies are read strictly: one
    // wrong member fails the whole reply. The second column is the path of that member as the
    // error gives it.
    void listingRepliesThatFailToRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("detail");
        // `meta` may be missing altogether, but once it is there it must have paging, and paging
        // must have both numbers.
        QTest::newRow("meta without paging") << QByteArray(R"({"data":[],"meta":{}})") << u"meta.paging"_qs;
        QTest::newRow("paging without total")
            << QByteArray(R"({"data":[],"meta":{"paging":{"limit":5}}})") << u"meta.paging.total"_qs;
        QTest::newRow("paging without limit")
            << QByteArray(R"({"data":[],"meta":{"paging":{"total":5}}})") << u"meta.paging.limit"_qs;
        // A count has to be a JSON number, whole and within range. "5", 1.5 and 1e300 each break
        // one of these conditions, and none is converted or rounded.
        QTest::newRow("total as a string")
            << QByteArray(R"({"data":[],"meta":{"paging":{"total":"5","limit":5}}})") << u"meta.paging.total"_qs;
        QTest::newRow("total as a fraction")
            << QByteArray(R"({"data":[],"meta":{"paging":{"total":1.5,"limit":5}}})") << u"meta.paging.total"_qs;
        QTest::newRow("total out of range")
            << QByteArray(R"({"data":[],"meta":{"paging":{"total":1e300,"limit":5}}})") << u"meta.paging.total"_qs;
        // Paths into arrays carry the index, so the error points at the entry to look at in a long
        // listing.
        QTest::newRow("linkage without id")
            << QByteArray(
                   R"({"data":[{"id":"u","type":"appDataUsages","relationships":{"category":{"data":{"type":"appDataUsageCategories"}}}}]})")
            << u"data[0].relationships.category.data.id"_qs;
        // A null list is not taken for an empty one.
        QTest::newRow("data is null") << QByteArray(R"({"data":null})") << u"data"_qs;
        QTest::newRow("usage id null") << QByteArray(R"({"data":[{"id":null,"type":"appDataUsages"}]})")
                                       << u"data[0].id"_qs;
        // `deleted` may be null or absent, as listingRepliesThatRead shows, but text in its place
        // is an error.
        QTest::newRow("deleted as a string")
            << QByteArray(
                   R"({"data":[],"included":[{"id":"c","type":"appDataUsageCategories","attributes":{"deleted":"no"}}]})")
            << u"included[0].attributes.deleted"_qs;
        // The usage itself is fine here. One included resource of a type this listing does not
        // know is enough to reject the reply.
        QTest::newRow("included of an unknown kind")
            << QByteArray(R"({"data":[{"id":"u","type":"appDataUsages"}],"included":[{"id":"x","type":"builds"}]})")
            << u"included[0]"_qs;
    }
    void listingRepliesThatFailToRead()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, detail);
        // If no error is thrown, QFAIL records the failure and leaves the slot, so the catch block
        // runs only for a reply that was rejected.
        try {
            AppDataUsagesResponse::fromJson(parse(json));
            QFAIL("the reply was read");
        } catch (const AscError &error) {
            QCOMPARE(error.kind(), AscError::Kind::Decoding);
            // The backticks belong to the comparison. Without them a row expecting meta.paging
            // would also pass on an error about meta.paging.total.
            QVERIFY2(error.detail().contains(u'`' + detail + u'`'), qPrintable(error.detail()));
        }
    }

    void listingRepliesThatRead()
    {
        // Only `data` is required. The other members stay absent rather than turning into empty
        // lists or objects, so that toJson() can leave them out again.
        const AppDataUsagesResponse empty = AppDataUsagesResponse::fromJson(parse(R"({"data":[]})"));
        QVERIFY(empty.data.isEmpty());
        QVERIFY(!empty.included && !empty.links && !empty.meta);

        // One reply with the irregular cases that must still read: a relationship without data, a
        // null relationship, a null attribute, an attribute the type does not have, and three
        // kinds of included resources.
        const AppDataUsagesResponse reply = AppDataUsagesResponse::fromJson(parse(R"({
            "data":[{"id":"u1","type":"appDataUsages","relationships":{"category":{},"purpose":null,
                     "grouping":{"data":{"type":"appDataUsageGroupings","id":"g"}}}}],
            "included":[
              {"id":"c","type":"appDataUsageCategories","attributes":{"identifier":"NAME","deleted":null},"links":{"self":"x"}},
              {"id":"p","type":"appDataUsageDataProtections","attributes":{"identifier":"ignored","deleted":true},"links":{"self":"y"}},
              {"id":"a","type":"apps","attributes":{"name":"App","bundleId":"com.a"}}],
            "meta":{"paging":{"total":1,"limit":50}}})"));
        const AppDataUsage &usage = reply.data.first();
        // {} and null are kept apart: `category` exists without data, while `purpose` does not
        // exist at all.
        QVERIFY(usage.relationships->category && !usage.relationships->category->data);
        QVERIFY(!usage.relationships->purpose);
        QCOMPARE(usage.relationships->grouping->data->id, u"g"_qs);
        QCOMPARE(reply.meta->paging.limit, 50);
        QCOMPARE(reply.included->size(), 3);
        // The included resources keep their order from the reply, and each lands in the variant
        // alternative chosen by its type. std::get throws if the alternative is another one.
        const auto &category = std::get<AppDataUsageCategory>(reply.included->at(0));
        QCOMPARE(category.attributes->identifier, u"NAME"_qs);
        QCOMPARE(category.attributes->deleted, std::nullopt);
        QCOMPARE(std::get<AppDataUsageDataProtection>(reply.included->at(1)).attributes->deleted, true);
        QCOMPARE(std::get<AppDataUsagesResponse::IncludedApp>(reply.included->at(2)).app.id, u"a"_qs);

        // Written back: absent members are left out, links of a category
        // are gone, the app is written as it came.
        const QJsonObject written = reply.toJson();
        const QJsonArray included = written.value("included").toArray();
        QCOMPARE(included.at(0).toObject(),
                 parse(R"({"id":"c","type":"appDataUsageCategories","attributes":{"identifier":"NAME"}})"));
        // A data protection keeps its links, unlike a category, but has no `identifier`: the
        // "ignored" text was dropped while reading and cannot be written back.
        QCOMPARE(
            included.at(1).toObject(),
            parse(
                R"({"id":"p","type":"appDataUsageDataProtections","attributes":{"deleted":true},"links":{"self":"y"}})"));
        // The null purpose is gone after the round trip, while the empty category is still written
        // as {}.
        QCOMPARE(written.value("data").toArray().first().toObject().value("relationships").toObject(),
                 parse(R"({"category":{},"grouping":{"data":{"type":"appDataUsageGroupings","id":"g"}}})"));
    }

    void createBodyHasExactlyItsShape()
    {
        const QJsonObject body = createBody(u"app-1"_qs, u"dp-1"_qs).toJson();
        QCOMPARE(body, parse(R"({"data":{"type":"appDataUsages","relationships":{
            "app":{"data":{"type":"apps","id":"app-1"}},
            "dataProtection":{"data":{"type":"appDataUsageDataProtections","id":"dp-1"}}}}})"));
        // Reading the body and writing it again must change nothing, which catches a member
        // handled in one direction only.
        QCOMPARE(AppDataUsageCreateRequest::fromJson(body).toJson(), body);
        // Both relationships are required. The first body lacks the data protection; the second
        // has both but calls itself `apps`, which is rejected as the wrong resource type.
        QVERIFY_THROWS_EXCEPTION(
            AscError,
            AppDataUsageCreateRequest::fromJson(parse(
                R"({"data":{"type":"appDataUsages","relationships":{"app":{"data":{"type":"apps","id":"a"}}}}})")));
        QVERIFY_THROWS_EXCEPTION(AscError, AppDataUsageCreateRequest::fromJson(parse(R"({"data":{"type":"apps",
            "relationships":{"app":{"data":{"type":"apps","id":"a"}},
            "dataProtection":{"data":{"type":"appDataUsageDataProtections","id":"d"}}}}})")));
        // A usage of no app is refused before it is sent, not posted for the service to guess at.
        try {
            createBody(QString(), u"dp-1"_qs).toJson();
            QFAIL("a body naming no app was written");
        } catch (const AscError &error) {
            // Refused tells the caller that the body was never fit to send, as opposed to
            // Decoding, which is about a reply.
            QCOMPARE(error.kind(), AscError::Kind::Refused);
        }
    }

    void requestsDescribeThemselves_data()
    {
        QTest::addColumn<std::optional<DataUsages::GetParameters>>("parameters");
        QTest::addColumn<QString>("query");
        // No parameters, parameters with nothing set and an empty include list all give the same
        // bare request. In particular there is no `include=` with nothing after it.
        QTest::newRow("no parameters") << std::optional<DataUsages::GetParameters>() << QString();
        QTest::newRow("both absent") << std::optional(DataUsages::GetParameters{}) << QString();
        QTest::newRow("empty include") << std::optional(DataUsages::GetParameters{QList<Include>{}, std::nullopt})
                                       << QString();
        QTest::newRow("include and limit")
            << std::optional(DataUsages::GetParameters{QList<Include>{Include::category, Include::purpose}, 50})
            << u"include=category,purpose&limit=50"_qs;
        // The values are passed on as given: repeats are not removed and, in the next row, a limit
        // of -3 is not corrected.
        QTest::newRow("repeats kept, no limit")
            << std::optional(
                   DataUsages::GetParameters{QList<Include>{Include::dataProtection, Include::dataProtection}, {}})
            << u"include=dataProtection,dataProtection"_qs;
        QTest::newRow("limit below zero sent unchanged")
            << std::optional(DataUsages::GetParameters{std::nullopt, -3}) << u"limit=-3"_qs;
    }
    void requestsDescribeThemselves()
    {
        QFETCH(std::optional<DataUsages::GetParameters>, parameters);
        QFETCH(QString, query);
        // toWire() produces the request as data, so method, path and query can be checked without
        // a service.
        const WireRequest wire = ListDataUsagesOfApp{V1Endpoint().apps(u"123456"_qs).dataUsages(), parameters}.toWire();
        QCOMPARE(wire.method, QByteArray("GET"));
        QCOMPARE(wire.path, u"/v1/apps/123456/dataUsages"_qs);
        QStringList items;
        // Joining the items in the order they come also checks that `include` stands before
        // `limit`.
        for (const auto &[name, value] : wire.query)
            items.append(name + u'=' + value);
        QCOMPARE(items.join(u'&'), query);
        QVERIFY(!wire.body);

        const WireRequest create =
            CreateAppDataUsage{V1Endpoint().appDataUsages(), createBody(u"a"_qs, u"d"_qs)}.toWire();
        QCOMPARE(create.method, QByteArray("POST"));
        QCOMPARE(create.path, u"/v1/appDataUsages"_qs);
        QVERIFY(create.query.isEmpty() && create.body);
        QCOMPARE(QString::fromLatin1(CreateAppDataUsage::kOperationId), u"appDataUsages_createInstance"_qs);
        QCOMPARE(QString::fromLatin1(ListDataUsagesOfApp::kOperationId), u"apps_dataUsages_getCollection"_qs);
        // The text of an include value is matched by case: "category" is the name, "Category" is
        // nothing.
        QCOMPARE(DataUsages::GetParameters::includeFromText(u"Category"_qs), std::nullopt);
    }

    void createThenListAgainstTheService()
    {
        QVERIFY(m_asc.start());
        m_asc.putApp(u"app-1"_qs, u"com.a"_qs, 0);
        // The data protection has to exist on the service so that the listing below can include
        // it.
        m_asc.server->put(QString::fromLatin1(kAppDataUsageDataProtectionsType), u"DATA_LINKED_TO_YOU"_qs,
                          QJsonObject{{"deleted", false}});

        // This is the first of three requests; the create and the list follow. Another request
        // added before the listing would shift the index used at the end.
        const auto apps = testing::waitFor(m_asc.provider->send(ListApps{}));
        const QString appId = apps.data.first().id; // a heap string, decoded from the reply
        const AppDataUsageResponse created = testing::waitFor(m_asc.provider->send(
            CreateAppDataUsage{V1Endpoint().appDataUsages(), createBody(appId, u"DATA_LINKED_TO_YOU"_qs)}));
        QCOMPARE(created.data.type, u"appDataUsages"_qs);
        // Looks at what the service stored, not at the reply, to make sure the relationship
        // arrived under the right name.
        QCOMPARE(m_asc.server->resource(u"appDataUsages"_qs, created.data.id)
                     ->value("relationships")["dataProtection"]["data"]["id"]
                     .toString(),
                 u"DATA_LINKED_TO_YOU"_qs);

        const AppDataUsagesResponse listed = testing::waitFor(m_asc.provider->send(
            ListDataUsagesOfApp{V1Endpoint().apps(appId).dataUsages(),
                                DataUsages::GetParameters{QList<Include>{Include::dataProtection}, 10}}));
        QCOMPARE(listed.data.size(), 1);
        QCOMPARE(listed.data.first().id, created.data.id);
        QCOMPARE(std::get<AppDataUsageDataProtection>(listed.included->first()).id, u"DATA_LINKED_TO_YOU"_qs);
        // Included, the relationship names what it links.
        QCOMPARE(listed.data.first().relationships->dataProtection->data->id, u"DATA_LINKED_TO_YOU"_qs);
        // The total comes from the paging part of the reply and agrees with the one usage created
        // above.
        QCOMPARE(listed.meta->paging.total, 1);

        const auto requests = m_asc.server->requests();
        QCOMPARE(requests.at(2).path, u"/v1/apps/app-1/dataUsages"_qs);
        QCOMPARE(requests.at(2).query, u"include=dataProtection&limit=10"_qs);
    }

    void unreadableReplyFailsTheRequest()
    {
        QVERIFY(m_asc.start());
        // The status is 200, so nothing but the content can make this fail. The decoding error has
        // to come out of the awaited request rather than end in an empty list.
        m_asc.server->replyRawNext(u"GET"_qs, u"/v1/apps/a/dataUsages"_qs, 200,
                                   R"({"data":[],"included":[{"id":"x","type":"builds"}]})");
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(m_asc.provider->send(
                                               ListDataUsagesOfApp{V1Endpoint().apps(u"a"_qs).dataUsages()})));
    }
};

QTEST_GUILESS_MAIN(TstAppDataUsage)
#include "tst_app_data_usage.moc"
