// The live screenshot repositories against the fake App Store Connect and a loopback upload
// host: listings, the four-step upload with its failures, reorder, set creation and delete.
#include "app_store_connect_app_screenshots_repository.h"
#include "screenshot_fixture.h"
#include "screenshot_upload_error.h"
#include "wait_for.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace tessaro;
using T = ScreenshotDisplayType;

class TestScreenshotRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::ScreenshotFixture> fixture;
    int sleeps = 0;
    bool otherPause = false;
    // Run at each pause between the reads of a screenshot being processed.
    std::function<void()> onPause;

    std::shared_ptr<AppStoreConnectAppScreenshotsRepository> repository()
    {
        return std::make_shared<AppStoreConnectAppScreenshotsRepository>(
            fixture->provider, nullptr, [this](std::chrono::milliseconds pause) -> QCoro::Task<void> {
                otherPause = otherPause || pause != std::chrono::milliseconds(2000);
                ++sleeps;
                if (onPause)
                    onPause();
                co_return;
            });
    }

    AppScreenshotPtr local(const QUrl &url, T type = T::APP_IPHONE_67)
    {
        return std::make_shared<AppScreenshot>(QStringLiteral("local-1"), url.fileName(), url, type);
    }

private slots:
    void init()
    {
        sleeps = 0;
        otherPause = false;
        onPause = nullptr;
        fixture = std::make_unique<fixtures::ScreenshotFixture>();
        QVERIFY(fixture->start(100000));
    }
    void cleanup()
    {
        QVERIFY(!otherPause);
        fixture->uploads.stop();
        fixture->stop();
        fixture.reset();
    }

    void loadsTheSetsOfALocalization()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                        {QStringLiteral("s2"), QStringLiteral("s1")});
        fixture->putSet(QStringLiteral("set-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"), {QStringLiteral("s3")});
        fixture->putSet(QStringLiteral("set-odd"), QStringLiteral("APP_FUTURE_DEVICE"), {});
        fixture->server->put(QJsonObject{{QStringLiteral("type"), QStringLiteral("appScreenshots")},
                                         {QStringLiteral("id"), QStringLiteral("bare")}});
        fixture->putSet(QStringLiteral("set-mac"), QStringLiteral("APP_DESKTOP"), {});
        QJsonObject macSet = *fixture->server->resource(QStringLiteral("appScreenshotSets"), QStringLiteral("set-mac"));
        QJsonObject relationships = macSet.value(QStringLiteral("relationships")).toObject();
        relationships.insert(
            QStringLiteral("appScreenshots"),
            QJsonObject{{QStringLiteral("data"),
                         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("appScreenshots")},
                                                {QStringLiteral("id"), QStringLiteral("bare")}}}}});
        macSet.insert(QStringLiteral("relationships"), relationships);
        fixture->server->put(macSet);

        auto repo = repository();
        const ScreenshotsByType all = testing::waitFor(repo->loadAllScreenshots(QStringLiteral("loc-en")));
        QCOMPARE(all.keys(), (QList<T>{T::APP_IPHONE_67, T::APP_IPAD_PRO_3GEN_129, T::APP_DESKTOP}));
        const AppScreenshotList iphone = all.value(T::APP_IPHONE_67);
        QCOMPARE(iphone.size(), 2);
        QCOMPARE(iphone.at(0)->serverId(), QStringLiteral("s2"));
        QCOMPARE(iphone.at(0)->fileName(), QStringLiteral("s2.png"));
        QCOMPARE(iphone.at(0)->uploadState(), ScreenshotUploadState::completed);
        QCOMPARE(iphone.at(0)->imageAsset()->width, 1290);
        QCOMPARE(iphone.at(0)->assetDeliveryState(), std::nullopt);
        const AppScreenshotList mac = all.value(T::APP_DESKTOP);
        QCOMPARE(mac.size(), 1);
        QCOMPARE(mac.first()->fileName(), QStringLiteral("Unknown"));
        QCOMPARE(mac.first()->imageAsset(), std::nullopt);

        const AppScreenshotList ipad =
            testing::waitFor(repo->loadScreenshots(T::APP_IPAD_PRO_3GEN_129, QStringLiteral("loc-en")));
        QCOMPARE(ipad.size(), 1);
        QCOMPARE(ipad.first()->displayType(), T::APP_IPAD_PRO_3GEN_129);
        QVERIFY(testing::waitFor(repo->loadScreenshots(T::APP_APPLE_TV, QStringLiteral("loc-en"))).isEmpty());
    }

    void uploadsInPartsWithoutTheServiceToken()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {QStringLiteral("s1")});
        fixture->server->setDeliveryStates(
            {QStringLiteral("UPLOAD_COMPLETE"), QStringLiteral("UPLOAD_COMPLETE"), QStringLiteral("COMPLETE")});
        const QUrl file = fixture->pngFile(QStringLiteral("home.png"), 260, 300);
        QFile bytes(file.toLocalFile());
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        const QByteArray content = bytes.readAll();
        QVERIFY(content.size() > 200000);

        QList<double> progress;
        auto repo = repository();
        const AppScreenshotPtr uploaded = testing::waitFor(repo->uploadScreenshot(
            local(file), T::APP_IPHONE_67, QStringLiteral("loc-en"), [&progress](double p) { progress.append(p); }));

        const qsizetype parts = (content.size() + 99999) / 100000;
        QCOMPARE(progress.size(), parts);
        QCOMPARE(progress.last(), 1.0);
        QCOMPARE(progress.first(), 100000.0 / double(content.size()));
        QCOMPARE(fixture->uploads.parts().size(), parts);
        for (const auto &part : fixture->uploads.parts()) {
            QCOMPARE(part.method, QStringLiteral("PUT"));
            for (const auto &[name, value] : part.headers)
                QVERIFY2(name.toLower() != "authorization", "the upload carried an authorization header");
        }
        QCOMPARE(fixture->server->verifiedCommits(), 1);
        const auto commit = fixture->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshots/")).first();
        const QJsonObject attributes = commit.body.toObject()[u"data"].toObject()[u"attributes"].toObject();
        QCOMPARE(attributes[u"sourceFileChecksum"].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toBase64()));
        QCOMPARE(attributes[u"sourceFileChecksum"].toString().size(), 24);
        QCOMPARE(attributes[u"uploaded"].toBool(), true);
        QCOMPARE(fixture->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/appScreenshots/")).size(), 3);
        QCOMPARE(sleeps, 2);

        QVERIFY(uploaded->serverId());
        QCOMPARE(uploaded->serverId(), uploaded->id());
        QCOMPARE(uploaded->fileName(), QStringLiteral("home.png"));
        QCOMPARE(uploaded->displayType(), T::APP_IPHONE_67);
        QCOMPARE(uploaded->imageAsset()->width, 260);
        QCOMPARE(uploaded->imageAsset()->height, 300);
        QCOMPARE(uploaded->assetToken(), QStringLiteral("token-") + *uploaded->serverId());
        // The new screenshot is last in its set.
        const AppScreenshotList listed =
            testing::waitFor(repo->loadScreenshots(T::APP_IPHONE_67, QStringLiteral("loc-en")));
        QCOMPARE(listed.last()->serverId(), uploaded->serverId());
    }

    // The screenshot read back once processed carries the checksum App Store Connect keeps of
    // its file, as the service tells it (by it a copy given later is known), not one worked
    // out here.
    void anUploadedScreenshotTakesTheChecksumTheServiceReadsBack()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {QStringLiteral("s1")});
        fixture->server->setDeliveryStates({QStringLiteral("UPLOAD_COMPLETE"), QStringLiteral("COMPLETE")});
        const QUrl file = fixture->pngFile(QStringLiteral("home.png"), 260, 300);
        const QString kept = QStringLiteral("c2VydmljZSBrZXB0IGl0");
        onPause = [this, kept] {
            for (QJsonObject screenshot : fixture->server->resources(QStringLiteral("appScreenshots"))) {
                if (screenshot[u"id"].toString() == u"s1")
                    continue;
                QJsonObject attributes = screenshot[u"attributes"].toObject();
                attributes.insert(QStringLiteral("sourceFileChecksum"), kept);
                screenshot.insert(QStringLiteral("attributes"), attributes);
                fixture->server->put(screenshot);
            }
        };
        auto repo = repository();
        const AppScreenshotPtr uploaded = testing::waitFor(
            repo->uploadScreenshot(local(file), T::APP_IPHONE_67, QStringLiteral("loc-en"), [](double) {}));
        QCOMPARE(sleeps, 1);
        QCOMPARE(uploaded->sourceFileChecksum(), std::optional<QString>(kept));
        const auto reads = fixture->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/appScreenshots/"));
        QCOMPARE(reads.size(), 2);
        for (const auto &read : reads)
            QVERIFY2(QUrl::fromPercentEncoding(read.query.toUtf8()).contains(u"sourceFileChecksum"),
                     qPrintable(read.query));
    }

    void uploadFailures_data()
    {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<int>("partStatus");
        QTest::addColumn<QByteArray>("partBody");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gets");
        QTest::addColumn<int>("pauses");
        const QStringList none;
        QTest::newRow("part refused with 403")
            << none << 403 << QByteArray("Request has expired") << int(ScreenshotUploadError::Kind::uploadFailed)
            << "Upload failed: Request has expired" << 0 << 0;
        QTest::newRow("commit refused") << QStringList{QStringLiteral("COMMIT_REFUSED")} << 0 << QByteArray() << -1
                                        << QString() << 0 << 0;
        QTest::newRow("part refused, body not UTF-8")
            << none << 400 << QByteArray("\xff\xfe\xfd") << int(ScreenshotUploadError::Kind::uploadFailed)
            << "Upload failed: Unknown error" << 0 << 0;
        QTest::newRow("host unavailable, its page kept out")
            << none << 500 << QByteArray("<html>\xff oops</html>") << int(ScreenshotUploadError::Kind::uploadFailed)
            << "Upload failed: App Store Connect's upload service is unavailable at the moment (HTTP 500); trying "
               "again later may help"
            << 0 << 0;
        QTest::newRow("processing FAILED")
            << QStringList{QStringLiteral("FAILED")} << 0 << QByteArray()
            << int(ScreenshotUploadError::Kind::processingFailed)
            << "App Store Connect processing failed: The image dimensions are not allowed" << 1 << 0;
        QTest::newRow("AWAITING_UPLOAD after the commit")
            << QStringList{QStringLiteral("AWAITING_UPLOAD")} << 0 << QByteArray()
            << int(ScreenshotUploadError::Kind::unexpectedState) << "Unexpected upload state: AWAITING_UPLOAD" << 1
            << 0;
        QTest::newRow("never processed") << QStringList{QStringLiteral("UPLOAD_COMPLETE")} << 0 << QByteArray()
                                         << int(ScreenshotUploadError::Kind::processingTimeout)
                                         << "Upload processing timed out. Please check App Store Connect." << 30 << 29;
        QTest::newRow("no state comes back, still pausing")
            << QStringList{QStringLiteral("NONE")} << 0 << QByteArray()
            << int(ScreenshotUploadError::Kind::processingTimeout)
            << "Upload processing timed out. Please check App Store Connect." << 30 << 29;
    }
    void uploadFailures()
    {
        QFETCH(QStringList, states);
        QFETCH(int, partStatus);
        QFETCH(QByteArray, partBody);
        QFETCH(int, kind);
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {});
        const bool commitRefused = states == QStringList{QStringLiteral("COMMIT_REFUSED")};
        if (commitRefused)
            fixture->server->failNextUnder(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshots/"), 409);
        else if (!states.isEmpty())
            fixture->server->setDeliveryStates(states);
        if (partStatus)
            fixture->uploads.failNext(partStatus, partBody);
        auto repo = repository();
        try {
            testing::waitFor(repo->uploadScreenshot(local(fixture->pngFile(QStringLiteral("a.png"), 20, 20)),
                                                    T::APP_IPHONE_67, QStringLiteral("loc-en"), nullptr));
            QFAIL("the upload succeeded");
        } catch (const ScreenshotUploadError &error) {
            QCOMPARE(int(error.kind()), kind);
            QTEST(QString::fromUtf8(error.what()), "text");
        } catch (const AscError &error) {
            QCOMPARE(kind, -1);
            QCOMPARE(error.httpStatus(), 409);
        }
        QTEST(int(fixture->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/appScreenshots/")).size()), "gets");
        QTEST(sleeps, "pauses");
        QCOMPARE(fixture->server->verifiedCommits(), partStatus || commitRefused ? 0 : 1);
        // Nothing of the failed upload stays in the set: its reservation went with it.
        const auto deletes = fixture->requestsTo(QStringLiteral("DELETE"), QStringLiteral("/v1/appScreenshots/"));
        QCOMPARE(deletes.size(), 1);
        QVERIFY(fixture->server->resources(QStringLiteral("appScreenshots")).isEmpty());
        QVERIFY(fixture->server->resource(QStringLiteral("appScreenshotSets"), QStringLiteral("set-iphone"))
                    ->value(u"relationships")[u"appScreenshots"][u"data"]
                    .toArray()
                    .isEmpty());
    }

    // The reservation of a failed upload that cannot be removed is named in the failure: the
    // set still lists it.
    void aReservationThatCannotBeRemovedIsReported()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {});
        fixture->uploads.failNext(403, "Request has expired");
        fixture->server->failNextUnder(QStringLiteral("DELETE"), QStringLiteral("/v1/appScreenshots/"), 500);
        auto repo = repository();
        try {
            testing::waitFor(repo->uploadScreenshot(local(fixture->pngFile(QStringLiteral("a.png"), 20, 20)),
                                                    T::APP_IPHONE_67, QStringLiteral("loc-en"), nullptr));
            QFAIL("the upload succeeded");
        } catch (const ScreenshotReservationLeftError &error) {
            const QString text = QString::fromUtf8(error.what());
            QVERIFY2(text.startsWith(QStringLiteral("Upload failed: Request has expired. The reserved screenshot "
                                                    "could not be removed")),
                     qPrintable(text));
        }
        QCOMPARE(fixture->server->resources(QStringLiteral("appScreenshots")).size(), 1);
    }

    void hostileUploadOperationsAreRefusedBeforeAnyByte_data()
    {
        // The second operation of two is the hostile one (or both, for ranges): nothing may
        // reach the upload host, not even the harmless first part.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("headerName");
        QTest::addColumn<QString>("headerValue");
        QTest::addColumn<qint64>("secondOffset"); // of the file's size, when negative: size + it
        QTest::addColumn<qint64>("secondLength"); // -1: to the end
        QTest::addColumn<QString>("text");
        const QString ok = QStringLiteral("image/png");
        QTest::newRow("request line split")
            << QStringLiteral("PUT / HTTP/1.1\r\nX: y\r\n\r\nPUT") << "Content-Type" << ok << qint64(100) << qint64(-1)
            << "Upload failed: an upload operation's method is not an HTTP method";
        QTest::newRow("method with a space")
            << QStringLiteral("PUT /other") << "Content-Type" << ok << qint64(100) << qint64(-1)
            << "Upload failed: an upload operation's method is not an HTTP method";
        QTest::newRow("header name with a colon")
            << QStringLiteral("PUT") << "Host: evil.invalid\r\nX" << ok << qint64(100) << qint64(-1)
            << "Upload failed: an upload operation has a header name that is not an HTTP token";
        QTest::newRow("header name with a space")
            << QStringLiteral("PUT") << "Content Type" << ok << qint64(100) << qint64(-1)
            << "Upload failed: an upload operation has a header name that is "
               "not an HTTP token";
        QTest::newRow("header value with a control character")
            << QStringLiteral("PUT") << "Content-Type" << QStringLiteral("image/png\u0001") << qint64(100) << qint64(-1)
            << "Upload failed: an upload operation has a header value with control characters";
        QTest::newRow("overlapping ranges") << QStringLiteral("PUT") << "Content-Type" << ok << qint64(50) << qint64(-1)
                                            << "Upload failed: the upload operations overlap";
        QTest::newRow("a gap") << QStringLiteral("PUT") << "Content-Type" << ok << qint64(150) << qint64(-1)
                               << "Upload failed: App Store Connect's upload instructions did not cover the whole "
                                  "file, so none of it was sent. The Retry button on its card asks for new ones.";
        QTest::newRow("past the end of the file")
            << QStringLiteral("PUT") << "Content-Type" << ok << qint64(100) << qint64(1 << 20)
            << "Upload failed: an upload operation's range reaches past the end of the file";
        QTest::newRow("the end left out") << QStringLiteral("PUT") << "Content-Type" << ok << qint64(100) << qint64(10)
                                          << "Upload failed: App Store Connect's upload instructions did not "
                                             "cover the whole file, so none of it was sent. The Retry button on "
                                             "its card asks for new ones.";
    }
    void hostileUploadOperationsAreRefusedBeforeAnyByte()
    {
        QFETCH(QString, method);
        QFETCH(QString, headerName);
        QFETCH(QString, headerValue);
        QFETCH(qint64, secondOffset);
        QFETCH(qint64, secondLength);
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {});
        const QUrl file = fixture->pngFile(QStringLiteral("a.png"), 20, 20);
        const qint64 size = QFileInfo(file.toLocalFile()).size();
        QVERIFY(size > 200);
        const auto operation = [&](const QString &verb, qint64 offset, qint64 length, const QString &name,
                                   const QString &value) {
            return QJsonObject{
                {QStringLiteral("method"), verb},
                {QStringLiteral("url"), fixture->uploads.partUrl(QStringLiteral("res-1"), offset).toString()},
                {QStringLiteral("offset"), offset},
                {QStringLiteral("length"), length},
                {QStringLiteral("requestHeaders"),
                 QJsonArray{QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}}}}};
        };
        const QJsonObject reply{
            {QStringLiteral("data"),
             QJsonObject{
                 {QStringLiteral("type"), QStringLiteral("appScreenshots")},
                 {QStringLiteral("id"), QStringLiteral("res-1")},
                 {QStringLiteral("attributes"),
                  QJsonObject{
                      {QStringLiteral("fileName"), QStringLiteral("a.png")},
                      {QStringLiteral("uploadOperations"),
                       QJsonArray{operation(QStringLiteral("PUT"), 0, 100, QStringLiteral("Content-Type"),
                                            QStringLiteral("image/png")),
                                  operation(method, secondOffset, secondLength < 0 ? size - secondOffset : secondLength,
                                            headerName, headerValue)}}}}}}};
        fixture->server->replyRawNext(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"), 201,
                                      QJsonDocument(reply).toJson());
        auto repo = repository();
        try {
            testing::waitFor(repo->uploadScreenshot(local(file), T::APP_IPHONE_67, QStringLiteral("loc-en"), nullptr));
            QFAIL("the upload went ahead");
        } catch (const ScreenshotUploadError &error) {
            QCOMPARE(error.kind(), ScreenshotUploadError::Kind::uploadFailed);
            QTEST(QString::fromUtf8(error.what()), "text");
        }
        QVERIFY(fixture->uploads.parts().isEmpty());
        QVERIFY(fixture->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshots/")).isEmpty());
    }

    void uploadStopsBeforeSendingWhatCannotWork()
    {
        auto repo = repository();
        auto remote = std::make_shared<AppScreenshot>(QStringLiteral("x"), QStringLiteral("x.png"), std::nullopt,
                                                      T::APP_IPHONE_67);
        QVERIFY_THROWS_EXCEPTION(
            ScreenshotUploadError,
            testing::waitFor(repo->uploadScreenshot(remote, T::APP_IPHONE_67, QStringLiteral("loc-en"), nullptr)));
        QVERIFY(fixture->server->requests().isEmpty());

        try {
            testing::waitFor(repo->uploadScreenshot(local(fixture->pngFile(QStringLiteral("b.png"), 10, 10)),
                                                    T::APP_IPHONE_67, QStringLiteral("loc-en"), nullptr));
            QFAIL("uploaded into a set that does not exist");
        } catch (const ScreenshotUploadError &error) {
            QCOMPARE(error.kind(), ScreenshotUploadError::Kind::screenshotSetNotFound);
            QCOMPARE(error.payload(), QStringLiteral("APP_IPHONE_67"));
        }
        QCOMPARE(fixture->server->requests().size(), 1);
        QVERIFY(fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).isEmpty());
    }

    // A reservation without an id cannot be committed: PATCH /v1/appScreenshots/ would
    // address the collection. The reply is refused as unreadable.
    void aReservationWithoutAnIdIsRefused()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {});
        fixture->server->replyRawNext(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"), 201,
                                      R"({"data":{"type":"appScreenshots","id":"",
                                          "attributes":{"fileName":"a.png","uploadOperations":[]}}})");
        auto repo = repository();
        try {
            testing::waitFor(repo->uploadScreenshot(local(fixture->pngFile(QStringLiteral("a.png"), 10, 10)),
                                                    T::APP_IPHONE_67, QStringLiteral("loc-en"), nullptr));
            QFAIL("a reservation without an id was committed");
        } catch (const AscError &error) {
            QCOMPARE(error.kind(), AscError::Kind::Decoding);
        }
        QVERIFY(fixture->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshots")).isEmpty());
    }

    void reorderSendsTheServerIdsInOrder()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                        {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")});
        auto repo = repository();
        AppScreenshotList list = testing::waitFor(repo->loadScreenshots(T::APP_IPHONE_67, QStringLiteral("loc-en")));
        std::reverse(list.begin(), list.end());
        list.insert(1, local(fixture->rawFile(QStringLiteral("new.png"), "x")));
        testing::waitFor(repo->reorderScreenshots(list, T::APP_IPHONE_67, QStringLiteral("loc-en")));
        const auto patch =
            fixture->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshotSets/")).first();
        QCOMPARE(patch.path, QStringLiteral("/v1/appScreenshotSets/set-iphone/relationships/appScreenshots"));
        QStringList ids;
        for (const QJsonValue &item : patch.body.toObject()[u"data"].toArray())
            ids.append(item.toObject()[u"id"].toString());
        QCOMPARE(ids, (QStringList{QStringLiteral("s3"), QStringLiteral("s2"), QStringLiteral("s1")}));
        const AppScreenshotList reloaded =
            testing::waitFor(repo->loadScreenshots(T::APP_IPHONE_67, QStringLiteral("loc-en")));
        QCOMPARE(reloaded.first()->serverId(), QStringLiteral("s3"));

        QVERIFY_THROWS_EXCEPTION(ScreenshotUploadError, testing::waitFor(repo->reorderScreenshots(
                                                            list, T::APP_DESKTOP, QStringLiteral("loc-en"))));
        QCOMPARE(fixture->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshotSets/")).size(), 1);
    }

    // A set deleted on the server after its id was read is looked up again by the next
    // upload, not refused for good: gone, it is made again; made again elsewhere, that one
    // takes the file.
    void anUploadLooksAgainForASetDeletedSince_data()
    {
        QTest::addColumn<bool>("madeElsewhere");
        QTest::newRow("gone") << false;
        QTest::newRow("made again elsewhere") << true;
    }
    void anUploadLooksAgainForASetDeletedSince()
    {
        QFETCH(bool, madeElsewhere);
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {QStringLiteral("s1")});
        auto repo = repository();
        QVERIFY(testing::waitFor(repo->loadAllScreenshots(QStringLiteral("loc-en"))).contains(T::APP_IPHONE_67));
        const asc::WireRequest removal{"DELETE", QStringLiteral("/v1/appScreenshotSets/set-iphone"), {}, std::nullopt};
        QCOMPARE(testing::waitFor(fixture->provider->perform(removal)).statusCode, 204);
        if (madeElsewhere)
            fixture->putSet(QStringLiteral("set-again"), QStringLiteral("APP_IPHONE_67"), {});
        fixture->server->clearRequests();

        const AppScreenshotPtr uploaded = testing::waitFor(repo->uploadScreenshot(
            local(fixture->pngFile(QStringLiteral("home.png"))), T::APP_IPHONE_67, QStringLiteral("loc-en"), {}));
        QVERIFY(uploaded->serverId());
        const auto madeSets = fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets"));
        QCOMPARE(madeSets.size(), madeElsewhere ? 0 : 1);
        const ScreenshotsByType all = testing::waitFor(repo->loadAllScreenshots(QStringLiteral("loc-en")));
        QCOMPARE(all.value(T::APP_IPHONE_67).size(), 1);
        QCOMPARE(all.value(T::APP_IPHONE_67).first()->serverId(), uploaded->serverId());
        // A second file goes straight into the set found.
        fixture->server->clearRequests();
        testing::waitFor(repo->uploadScreenshot(local(fixture->pngFile(QStringLiteral("two.png"))), T::APP_IPHONE_67,
                                                QStringLiteral("loc-en"), {}));
        QCOMPARE(fixture->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersionLocalizations/")).size(),
                 0);
        QCOMPARE(fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 1);
    }

    // A refused reservation is read for what the service says: only one that names no set
    // (not found, a relationship to nothing) sends the upload to read the sets again; any
    // other refusal fails the upload, and the set's id stays known for the next file.
    void aRefusedReservationReadsTheSetsOnlyWhenItNamesNoSet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("setGone");
        QTest::newRow("a conflict about the file") << 409 << "ENTITY_ERROR.ATTRIBUTE.INVALID" << false;
        QTest::newRow("a duplicate") << 409 << "ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE" << false;
        QTest::newRow("a conflict without a code") << 409 << "" << false;
        QTest::newRow("a relationship to nothing") << 409 << "ENTITY_ERROR.RELATIONSHIP.INVALID" << true;
        QTest::newRow("not found") << 404 << "NOT_FOUND" << true;
    }
    void aRefusedReservationReadsTheSetsOnlyWhenItNamesNoSet()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, setGone);
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {});
        auto repo = repository();
        QVERIFY(testing::waitFor(repo->loadAllScreenshots(QStringLiteral("loc-en"))).contains(T::APP_IPHONE_67));
        fixture->server->clearRequests();
        QJsonObject entry{{QStringLiteral("status"), QString::number(status)},
                          {QStringLiteral("title"), QStringLiteral("Refused")},
                          {QStringLiteral("detail"), QStringLiteral("The test refused this reservation")}};
        if (!code.isEmpty())
            entry.insert(QStringLiteral("code"), code);
        fixture->server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots"), status,
                                  QJsonArray{entry});
        const auto sets = [this] {
            return fixture->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersionLocalizations/"))
                .size();
        };
        bool uploaded = false;
        try {
            uploaded = bool(testing::waitFor(repo->uploadScreenshot(local(fixture->pngFile(QStringLiteral("a.png"))),
                                                                    T::APP_IPHONE_67, QStringLiteral("loc-en"), {}))
                                ->serverId());
        } catch (const AscError &error) {
            QCOMPARE(error.httpStatus(), status);
        }
        QCOMPARE(uploaded, setGone);
        QCOMPARE(sets(), setGone ? 1 : 0);
        QCOMPARE(fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(),
                 setGone ? 2 : 1);
        QVERIFY(fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).isEmpty());
        // The next file goes straight into the set.
        fixture->server->clearRequests();
        QVERIFY(testing::waitFor(repo->uploadScreenshot(local(fixture->pngFile(QStringLiteral("b.png"))),
                                                        T::APP_IPHONE_67, QStringLiteral("loc-en"), {}))
                    ->serverId());
        QCOMPARE(sets(), 0);
        QCOMPARE(fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).size(), 1);
    }

    void createsASetOnlyWhenMissing()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"), {});
        auto repo = repository();
        testing::waitFor(repo->createScreenshotSet(T::APP_IPHONE_67, QStringLiteral("loc-en")));
        QVERIFY(fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).isEmpty());
        testing::waitFor(repo->createScreenshotSet(T::APP_DESKTOP, QStringLiteral("loc-en")));
        QCOMPARE(fixture->requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshotSets")).size(), 1);
        const ScreenshotsByType all = testing::waitFor(repo->loadAllScreenshots(QStringLiteral("loc-en")));
        QVERIFY(all.contains(T::APP_DESKTOP));
    }

    void deletesAndFetchesLocalizations()
    {
        fixture->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                        {QStringLiteral("s1"), QStringLiteral("s2")});
        auto repo = repository();
        const AppScreenshotList list =
            testing::waitFor(repo->loadScreenshots(T::APP_IPHONE_67, QStringLiteral("loc-en")));
        testing::waitFor(repo->deleteScreenshot(*list.first()->serverId()));
        QCOMPARE(testing::waitFor(repo->loadScreenshots(T::APP_IPHONE_67, QStringLiteral("loc-en"))).size(), 1);
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::waitFor(repo->deleteScreenshot(QStringLiteral("missing"))));

        AppStoreConnectAppStoreVersionsRepository versions(fixture->provider);
        const auto localizations = testing::waitFor(versions.fetchLocalizations(QStringLiteral("ver-1")));
        QCOMPARE(localizations.size(), 1);
        QCOMPARE(localizations.first().attributes->locale, QStringLiteral("en-US"));
        fixture->server->failNext(QStringLiteral("GET"),
                                  QStringLiteral("/v1/appStoreVersions/ver-1/appStoreVersionLocalizations"), 500);
        // A failed read is an error, never a version without localizations.
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(versions.fetchLocalizations(QStringLiteral("ver-1"))));
    }
};

QTEST_GUILESS_MAIN(TestScreenshotRepository)
#include "tst_screenshot_repository.moc"
