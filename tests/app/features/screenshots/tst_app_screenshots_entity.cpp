// The screenshot set entity against the fake App Store Connect: where its localization
// comes from, what it does without one, and what save and discard keep.
#include "app_screenshots.h"
#include "app_store_connect_app_screenshots_repository.h"
#include "model_fixtures.h"
#include "screenshot_fixture.h"
#include "wait_for.h"

#include <QTest>

using namespace tessaro;
using T = ScreenshotDisplayType;

class TestAppScreenshotsEntity : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::ScreenshotFixture> f;

    std::shared_ptr<AppScreenshots> entityFor(AppStore::AppPtr app)
    {
        return AppScreenshots::create(
            std::move(app),
            std::make_shared<AppStoreConnectAppScreenshotsRepository>(
                f->provider, nullptr, [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; }),
            std::make_shared<AppStoreConnectAppStoreVersionsRepository>(f->provider));
    }

    static QStringList serverIds(const AppScreenshotList &list)
    {
        QStringList ids;
        for (const AppScreenshotPtr &s : list)
            ids.append(s->serverId().value_or(QStringLiteral("(none)")));
        return ids;
    }

    QStringList setOrder(const QString &setId) const
    {
        QStringList ids;
        const auto set = f->server->resource(QStringLiteral("appScreenshotSets"), setId);
        for (const QJsonValue &item :
             set->value(u"relationships").toObject()[u"appScreenshots"].toObject()[u"data"].toArray())
            ids.append(item.toObject()[u"id"].toString());
        return ids;
    }

    QList<fakes::RecordedRequest> requestsExactly(const QString &method, const QString &path) const
    {
        QList<fakes::RecordedRequest> result;
        for (const auto &request : f->server->requests())
            if (request.method == method && request.path == path)
                result.append(request);
        return result;
    }

private slots:
    void init()
    {
        f = std::make_unique<fixtures::ScreenshotFixture>();
        QVERIFY(f->start());
        f->putSet(QStringLiteral("set-iphone"), QStringLiteral("APP_IPHONE_67"),
                  {QStringLiteral("s1"), QStringLiteral("s2")});
    }
    void cleanup()
    {
        f->uploads.stop();
        f->stop();
        f.reset();
    }

    void withoutALocalizationNothingIsSentAndUploadsShowAsFailed()
    {
        // Localizations loaded, none in the app's language: no fetch, no request.
        auto app = fixtures::app(
            {fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"), QStringLiteral("PREPARE_FOR_SUBMISSION"),
                               {fixtures::versionLocalization(QStringLiteral("loc-de"), QStringLiteral("de-DE"))})});
        auto entity = entityFor(app);
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        // Nothing failed: the version has no store texts in the language yet.
        QVERIFY(!entity->hasLoadFailed());
        QVERIFY(entity->lacksStoreTexts());
        QCOMPARE(entity->availableDisplayTypes(), (QList<T>{T::APP_IPAD_PRO_3GEN_129, T::APP_IPHONE_67}));

        try {
            testing::waitFor(entity->uploadScreenshot(f->pngFile(QStringLiteral("a.png"), 10, 10)));
            QFAIL("uploaded without a localization");
        } catch (const AppScreenshotsOperationError &error) {
            QCOMPARE(error.code(), 2);
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("This version has no store texts in English (United States) (en-US) "
                                                                    "yet, so it has no screenshots in it: add or save "
                                                                    "the language first."));
        }
        const AppScreenshotPtr entry = entity->screenshots.wrappedValue().last();
        QCOMPARE(entry->uploadState(), ScreenshotUploadState::failed);
        QVERIFY(entry->canRetry());
        QVERIFY(!entity->validationResult().isValid());

        // An entry the server never had is removed without a request; the order of a list
        // that was never loaded is not sent.
        testing::waitFor(entity->deleteScreenshot(entry));
        QVERIFY(entity->screenshots.wrappedValue().isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppScreenshotsError, testing::waitFor(entity->saveChanges()));
        try {
            testing::waitFor(entity->createScreenshotSet(T::APP_DESKTOP));
            QFAIL("created a set without a localization");
        } catch (const AppScreenshotsOperationError &error) {
            QCOMPARE(error.code(), 3);
        }
        QVERIFY(f->server->requests().isEmpty());
    }

    // Without its version there is nothing to load from or send to, and adding the
    // language would not help: a failed load, told as such, never an empty list or
    // the line of a language without store texts.
    void withoutItsVersionTheLoadFailsAndSaysWhy_data()
    {
        QTest::addColumn<bool>("withVersion");
        QTest::newRow("no version") << false;
        QTest::newRow("version without an id") << true;
    }
    void withoutItsVersionTheLoadFailsAndSaysWhy()
    {
        QFETCH(bool, withVersion);
        QList<AppStore::AppStoreVersionPtr> versions;
        if (withVersion)
            versions.append(fixtures::version(QString(), QStringLiteral("2.0")));
        auto entity = entityFor(fixtures::app(versions));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QVERIFY(entity->hasLoadFailed());
        QVERIFY(!entity->lacksStoreTexts());
        QCOMPARE(entity->loadFailure().value_or(QString()),
                 QStringLiteral("The screenshots could not be loaded: The app version these screenshots belong to "
                                "was not found"));

        const QUrl file = f->pngFile(QStringLiteral("a.png"), 10, 10);
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::waitFor(entity->uploadScreenshot(file)));
        const AppScreenshotPtr entry = entity->screenshots.wrappedValue().last();
        QCOMPARE(entry->uploadState(), ScreenshotUploadState::failed);
        QVERIFY2(!entry->uploadError().value_or(QString()).contains(QStringLiteral("store texts")),
                 qPrintable(entry->uploadError().value_or(QString())));
        try {
            testing::waitFor(entity->createScreenshotSet(T::APP_DESKTOP));
            QFAIL("created a set without a version");
        } catch (const AppScreenshotsError &error) {
            QCOMPARE(error.kind(), AppScreenshotsError::Kind::versionNotFound);
        }
        QVERIFY(f->server->requests().isEmpty());
    }

    void fetchedLocalizationsStayWithTheirVersion()
    {
        auto first = fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"));
        auto second = fixtures::version(QStringLiteral("ver-2"), QStringLiteral("2.1"));
        auto app = fixtures::app({first, second});
        app->setSelectedVersion(first);
        f->server->setLatency(std::chrono::milliseconds(300), QStringLiteral("/v1/appStoreVersions/ver-1"));
        auto entity = entityFor(app);
        QVERIFY(entity->isLoadingAvailableTypes());
        app->setSelectedVersion(second); // the user moves on while the fetch runs
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QCOMPARE(first->appStoreVersionLocalizations().size(), 1);
        QCOMPARE(first->appStoreVersionLocalizations().first().appStoreVersionLocalizationId, QStringLiteral("loc-en"));
        QCOMPARE(first->appStoreVersionLocalizations().first().whatsNew, std::nullopt);
        QVERIFY(second->appStoreVersionLocalizations().isEmpty());
        // Its own version's screenshots, though another version is selected by now.
        QVERIFY(!entity->hasLoadFailed());
        QCOMPARE(serverIds(entity->screenshots.wrappedValue()),
                 (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
    }

    void saveAndDiscardFollowTheServer()
    {
        auto app = fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))});
        auto entity = entityFor(app);
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        QCOMPARE(entity->screenshots.wrappedValue().size(), 2);
        QCOMPARE(entity->changeDescription(), QStringLiteral("screenshots"));

        // A deleted screenshot does not come back with a discard.
        testing::waitFor(entity->deleteScreenshot(entity->screenshots.wrappedValue().first()));
        QVERIFY(!entity->hasUnsavedChanges());
        entity->discardChanges();
        QCOMPARE(entity->screenshots.wrappedValue().size(), 1);
        QCOMPARE(entity->screenshots.wrappedValue().first()->serverId(), QStringLiteral("s2"));

        // An upload stays after a discard of the order, and the cache holds it too.
        testing::waitFor(entity->uploadScreenshot(f->pngFile(QStringLiteral("b.png"), 10, 10)));
        AppScreenshotList list = entity->screenshots.wrappedValue();
        std::reverse(list.begin(), list.end());
        entity->replaceScreenshots(list);
        QVERIFY(entity->hasUnsavedChanges());
        entity->discardChanges();
        QCOMPARE(entity->screenshots.wrappedValue().size(), 2);
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(entity->allScreenshotsByType().value(T::APP_IPHONE_67).size(), 2);

        // Switching display type, then back: the list comes from the cache, unchanged.
        testing::waitFor(entity->selectDisplayType(T::APP_IPAD_PRO_3GEN_129)); // no set: not available
        QCOMPARE(entity->displayType.wrappedValue(), T::APP_IPHONE_67);
        QVERIFY_THROWS_EXCEPTION(AppScreenshotsError,
                                 entity->addScreenshot(std::make_shared<AppScreenshot>(
                                     QStringLiteral("x"), QStringLiteral("x.png"), std::nullopt, T::APP_DESKTOP)));
    }

    void aReorderStaysPendingAcrossDisplayTypes_data()
    {
        QTest::addColumn<bool>("saveOnOtherType");
        QTest::newRow("saved from the other display type") << true;
        QTest::newRow("discarded") << false;
    }
    void aReorderStaysPendingAcrossDisplayTypes()
    {
        QFETCH(bool, saveOnOtherType);
        f->putSet(QStringLiteral("set-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"), {QStringLiteral("p1")});
        auto entity = entityFor(fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))}));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        AppScreenshotList list = entity->screenshots.wrappedValue();
        std::reverse(list.begin(), list.end());
        entity->replaceScreenshots(list);

        // Away and back: the order is still the user's and still unsaved.
        testing::waitFor(entity->selectDisplayType(T::APP_IPAD_PRO_3GEN_129));
        QVERIFY(entity->hasUnsavedChanges());
        testing::waitFor(entity->selectDisplayType(T::APP_IPHONE_67));
        QCOMPARE(serverIds(entity->screenshots.wrappedValue()), (QStringList{"s2", "s1"}));
        QVERIFY(entity->screenshots.hasChanged());
        testing::waitFor(entity->selectDisplayType(T::APP_IPAD_PRO_3GEN_129));

        if (saveOnOtherType) {
            testing::waitFor(entity->saveChanges());
            QCOMPARE(setOrder(QStringLiteral("set-iphone")), (QStringList{"s2", "s1"}));
            QVERIFY(!entity->hasUnsavedChanges());
            testing::waitFor(entity->selectDisplayType(T::APP_IPHONE_67));
            QCOMPARE(serverIds(entity->screenshots.wrappedValue()), (QStringList{"s2", "s1"}));
            QVERIFY(!entity->screenshots.hasChanged());
        } else {
            // The user stays where they are; the order left behind goes back.
            entity->discardChanges();
            QVERIFY(!entity->hasUnsavedChanges());
            QCOMPARE(entity->displayType.wrappedValue(), T::APP_IPAD_PRO_3GEN_129);
            QCOMPARE(serverIds(entity->screenshots.wrappedValue()), (QStringList{"p1"}));
            testing::waitFor(entity->selectDisplayType(T::APP_IPHONE_67));
            QCOMPARE(serverIds(entity->screenshots.wrappedValue()), (QStringList{"s1", "s2"}));
            QVERIFY(f->requestsTo(QStringLiteral("PATCH"), QStringLiteral("/v1/appScreenshotSets/")).isEmpty());
        }
    }

    void aReloadKeepsRunningUploadsAndPendingOrders()
    {
        auto entity = entityFor(fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))}));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        AppScreenshotList list = entity->screenshots.wrappedValue();
        std::reverse(list.begin(), list.end());
        entity->replaceScreenshots(list);

        // The commit waits, so the set is reloaded after the server has listed the reserved
        // screenshot and before the upload has finished.
        f->server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/appScreenshots/"));
        QCoro::Task<void> upload = entity->uploadScreenshot(f->pngFile(QStringLiteral("new.png"), 20, 20));
        const AppScreenshotPtr entry = entity->screenshots.wrappedValue().last();
        QTRY_VERIFY(!requestsExactly(QStringLiteral("POST"), QStringLiteral("/v1/appScreenshots")).isEmpty());
        testing::waitFor(entity->createScreenshotSet(T::APP_IPHONE_65));
        QVERIFY(entity->availableDisplayTypes().contains(T::APP_IPHONE_65));
        QVERIFY(entry->isUploading());
        // One entry per screenshot, the running upload among them, in the user's order.
        QCOMPARE(entity->screenshots.wrappedValue().size(), 3);
        QCOMPARE(entity->screenshots.wrappedValue().first()->serverId(), QStringLiteral("s2"));
        QCOMPARE(entity->screenshots.wrappedValue().last(), entry);

        testing::waitFor(std::move(upload));
        QVERIFY(entry->isCompleted());
        const QStringList ids = serverIds(entity->screenshots.wrappedValue());
        QCOMPARE(ids, (QStringList{"s2", "s1", *entry->serverId()}));
        QCOMPARE(serverIds(entity->allScreenshotsByType().value(T::APP_IPHONE_67)).size(), 3);

        f->server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appScreenshots/"));
        testing::waitFor(entity->saveChanges());
        QCOMPARE(setOrder(QStringLiteral("set-iphone")), ids);
    }

    // Uploads that get in while a save's order is on its way are not in that order: they
    // stay in the saved list and the set's list gets them once the save has ended.
    void uploadsDuringASaveStayInTheSet()
    {
        auto entity = entityFor(fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))}));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        AppScreenshotList list = entity->screenshots.wrappedValue();
        std::reverse(list.begin(), list.end());
        entity->replaceScreenshots(list);
        const QString orderWrites = QStringLiteral("/v1/appScreenshotSets/set-iphone/relationships");
        f->server->setLatency(std::chrono::milliseconds(1500), orderWrites);
        std::vector<QCoro::Task<void>> tasks;
        tasks.push_back(entity->saveChanges());
        for (const QString &name : {QStringLiteral("first.png"), QStringLiteral("second.png")})
            tasks.push_back(entity->uploadScreenshot(f->pngFile(name, 20, 20)));
        for (QCoro::Task<void> &task : tasks)
            testing::waitFor(std::move(task));
        const QStringList ids = serverIds(entity->screenshots.wrappedValue());
        QCOMPARE(ids.size(), 4);
        QCOMPARE(ids.first(), QStringLiteral("s2"));
        QTRY_COMPARE(setOrder(QStringLiteral("set-iphone")), ids);
        QCOMPARE(serverIds(entity->screenshots.originalValue()), ids);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    // Uploads that end while another set's order write runs wait for it before putting
    // their screenshots in the user's order; an upload started meanwhile is part of the set
    // by then, so the order goes once it has ended too, with it in its place.
    void anOrderWaitingForAnotherWriteLeavesNoNewUploadOut()
    {
        f->putSet(QStringLiteral("set-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"), {QStringLiteral("p1")});
        auto entity = entityFor(fixtures::app({fixtures::version(QStringLiteral("ver-1"), QStringLiteral("2.0"))}));
        QTRY_VERIFY(!entity->isLoadingAvailableTypes());
        const QString iPadOrder = QStringLiteral("/v1/appScreenshotSets/set-ipad/relationships");
        f->server->setLatency(std::chrono::milliseconds(2000), iPadOrder);
        std::vector<QCoro::Task<void>> uploads;
        for (const QString &name : {QStringLiteral("pad1.png"), QStringLiteral("pad2.png")})
            uploads.push_back(entity->uploadScreenshot(f->pngFile(name, 20, 20), T::APP_IPAD_PRO_3GEN_129));
        QTRY_COMPARE(f->requestsTo(QStringLiteral("PATCH"), iPadOrder).size(), 1);

        for (const QString &name : {QStringLiteral("first.png"), QStringLiteral("second.png")})
            uploads.push_back(entity->uploadScreenshot(f->pngFile(name, 20, 20)));
        const AppScreenshotList both = entity->screenshots.wrappedValue().mid(2);
        QTRY_VERIFY(both.first()->isCompleted() && both.last()->isCompleted());
        // Its commit waits until well after the other set's write has ended.
        f->server->setLatency(std::chrono::milliseconds(3000), QStringLiteral("/v1/appScreenshots/"));
        uploads.push_back(entity->uploadScreenshot(f->pngFile(QStringLiteral("third.png"), 20, 20)));
        const AppScreenshotPtr late = entity->screenshots.wrappedValue().last();
        for (QCoro::Task<void> &upload : uploads)
            testing::waitFor(std::move(upload));
        QVERIFY(late->isCompleted());
        const QStringList ids = serverIds(entity->screenshots.wrappedValue());
        QCOMPARE(ids.size(), 5);
        QTRY_COMPARE(setOrder(QStringLiteral("set-iphone")), ids);
    }
};

QTEST_GUILESS_MAIN(TestAppScreenshotsEntity)
#include "tst_app_screenshots_entity.moc"
