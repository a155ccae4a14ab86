/*
 * Runs three editors of an app's information (AppEssentials, AppStoryDescription and
 * SupportContact) against a fake App Store Connect server, and checks both the requests that reach
 * it and what the fields and the app model hold afterwards. Before each test init starts the
 * server, loads app-1 into m_app and empties the request log, so the writes a test counts are its
 * own. The editors are built inside the tests on that one m_app, so a save or a language change
 * made through one place shows in the others. Failures are staged in three ways: the server
 * refuses the next matching request, it holds a reply back, or a store class here replaces the
 * real repository and throws a timeout. Stores of that last kind answer their read-backs when a
 * Gate opens, which lets a test fix the order of events.
 */
#include "app_essentials.h"
#include "app_information_fixture.h"
#include "app_languages.h"
#include "app_story_description.h"
#include "event_turns.h"
#include "service_errors.h"
#include "support_contact.h"

#include <QCoroSignal>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;

namespace {

// Keeps the requests in the order the server recorded them, which the tests comparing whole lists
// of paths rely on. A refused request is in the log too. The result is a copy, so clearing the log
// afterwards does not change it.
QList<fakes::RecordedRequest> writes(const fakes::FakeAscServer &server)
{
    QList<fakes::RecordedRequest> result;
    for (const auto &request : server.requests()) {
        if (request.method != QLatin1String("GET"))
            result.append(request);
    }
    return result;
}

// A body without a "data" object gives an empty object, so a malformed request shows up as a
// failed comparison in the calling test.
QJsonObject dataOf(const fakes::RecordedRequest &request)
{
    return request.body.toObject().value(QStringLiteral("data")).toObject();
}

// Holds what waits at it until the test opens it: a read answers when the
// test says, not after a pause that a busy machine may outlast.
class Gate final : public QObject {
    Q_OBJECT
public:
    // The flag is set before the signal, so whoever the signal resumes, and whoever comes later,
    // finds the gate open. Nothing closes it again: a second phase of waiting needs a second Gate.
    void open()
    {
        m_open = true;
        emit opened();
    }
    // Static, with the guarded pointer taken by value, so that the waiting coroutine's frame holds
    // its own copy and does not rest on a this pointer. A null pointer passes straight through.
    static QCoro::Task<void> passed(QPointer<Gate> self)
    {
        // The flag has to be tested before waiting: a signal emitted while nobody listens is lost,
        // and a reader arriving after open() would otherwise wait for good.
        if (self && !self->m_open)
            co_await qCoro(self.data(), &Gate::opened);
    }

signals:
    void opened();

private:
    bool m_open = false;
};

// A store whose save gets no answer and whose read-backs each answer once
// the gate opens, noting when they were asked and answered.
class UnansweredEssentialsRepository final : public AppEssentialsRepository {
public:
    // The event list is shared because the repository is handed over to the entity under test,
    // while the test goes on reading the list.
    UnansweredEssentialsRepository(std::shared_ptr<QStringList> events, QPointer<Gate> gate)
        : m_events(std::move(events))
        , m_gate(std::move(gate))
    {
    }
    QCoro::Task<std::optional<QString>> save(QString, std::optional<QString>, std::optional<QString>,
                                             AppEssentialsChanges, AppEssentialsPartAnswered) override
    {
        // The co_return after this throw is never reached, but it makes the function a coroutine.
        // The exception is therefore kept in the returned task and comes out where the task is
        // awaited, as the failure of a real request would, instead of leaving the call itself.
        throw AscError(AscError::Kind::Timeout, QStringLiteral("no answer"));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<StoredAppTexts>> storedTexts(QString, QString) override
    {
        // A QCoro task runs at once up to its first suspension, so "texts asked" is noted during
        // this call, before anything waits at the gate.
        QCoro::Task<void> reading = read(m_events, m_gate, QStringLiteral("texts"));
        co_await std::move(reading);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<StoredAppCategories>> storedCategories(QString, QString) override
    {
        QCoro::Task<void> reading = read(m_events, m_gate, QStringLiteral("categories"));
        // Past this point no member is used, so the rest of the coroutine does not depend on the
        // repository.
        co_await std::move(reading);
        co_return std::nullopt;
    }

private:
    // Shared by both reads, so each leaves the same pair of entries, for example "texts asked" and
    // then "texts answered", with the gate between them. The arguments are copies that live in the
    // coroutine's frame for as long as it waits.
    static QCoro::Task<void> read(std::shared_ptr<QStringList> events, QPointer<Gate> gate, QString what)
    {
        events->append(what + QStringLiteral(" asked"));
        QCoro::Task<void> waiting = Gate::passed(gate);
        co_await std::move(waiting);
        events->append(what + QStringLiteral(" answered"));
    }

    std::shared_ptr<QStringList> m_events;
    // The gate belongs to the test. The guarded pointer turns null when the gate is destroyed, and
    // Gate::passed then does not wait.
    QPointer<Gate> m_gate;
};

// A store whose save gets no answer and whose read-back, once the gate
// opens, finds the texts sent: the localization the save made arrived.
class LateArrivingEssentialsRepository final : public AppEssentialsRepository {
public:
    explicit LateArrivingEssentialsRepository(QPointer<Gate> gate)
        : m_gate(std::move(gate))
    {
    }
    QCoro::Task<std::optional<QString>> save(QString, std::optional<QString>, std::optional<QString>,
                                             AppEssentialsChanges changes, AppEssentialsPartAnswered) override
    {
        // Kept before the throw, because the read-back has to return exactly the name this save
        // was given, as if the write had landed and just its answer was lost.
        m_name = changes.appName;
        throw AscError(AscError::Kind::Timeout, QStringLiteral("no answer"));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<StoredAppTexts>> storedTexts(QString, QString) override
    {
        // Copied before the wait: the test destroys the section that was given this repository
        // while the read is still suspended, so m_name must not be touched after the coroutine
        // resumes.
        const QString name = m_name;
        QCoro::Task<void> waiting = Gate::passed(m_gate);
        co_await std::move(waiting);
        co_return StoredAppTexts{name, QString(), QStringLiteral("il-made")};
    }

private:
    QString m_name;
    QPointer<Gate> m_gate;
};

} // namespace

// Qt Test runs init before and cleanup after each test, and once per row where a slot with the
// same name and the ending _data supplies rows. No row sees what an earlier one left on the server
// or in the model.
class TstSectionEntities : public QObject {
    Q_OBJECT

    fixtures::AppInformationFixture m_asc;
    // The editors take this pointer when they are built. A test that puts more data on the server
    // has to load the app again into m_app first, or its editors would work on a model that does
    // not know the new data.
    AppStore::AppPtr m_app;

    // Each call builds a new entity with a repository of its own on the fixture's provider. Its
    // fields show the language that is current in m_app, so the locale has to be chosen before the
    // call.
    std::unique_ptr<AppEssentials> essentials()
    {
        return std::make_unique<AppEssentials>(
            m_app, std::make_unique<AppStoreConnectAppEssentialsRepository>(m_asc.provider));
    }
    std::unique_ptr<AppStoryDescription> story()
    {
        return std::make_unique<AppStoryDescription>(
            m_app, std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(m_asc.provider));
    }
    std::unique_ptr<SupportContact> support()
    {
        return std::make_unique<SupportContact>(
            m_app, std::make_unique<AppStoreConnectSupportContactRepository>(m_asc.provider));
    }

private slots:
    void init()
    {
        // A failed start makes Qt Test skip the test itself, so the steps below and the test body
        // can count on a running server.
        QVERIFY(m_asc.start());
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        m_app = testing::waitFor(m_asc.service->populateAppDetails(QStringLiteral("app-1")));
        // The fixed values the tests expect, such as "Calm Notes" and the il-en and vl-en
        // resources, are the English ones, so the language is set rather than left to what the
        // load chose.
        m_app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        // Lets work queued by the load and the locale change run now, so that it does not land in
        // the middle of a test, after an editor has been built or edited.
        QCoreApplication::processEvents();
        m_asc.server->clearRequests();
    }
    void cleanup()
    {
        m_app.reset();
        m_asc.stop();
    }

    // A name saved for a language with store texts and no app information
    // makes its app information with the links of the saved primary
    // language: a primary chosen in the languages editor and not saved yet
    // may be discarded, and what it left on the store would stay. Only a
    // language added there and not saved copies that choice, as the
    // languages save will.
    void aNameMadeAppInformationCopiesTheSavedPrimary_data()
    {
        // The French row expects the link of the primary language that is saved. The Italian row
        // expects the German link, because German is the primary chosen in the editor and Italian
        // itself is still unsaved there.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("link");
        QTest::newRow("store texts, no app information") << "fr-FR" << "https://example.com/privacy";
        QTest::newRow("added, not saved") << "it" << "https://example.com/de/datenschutz";
    }
    void aNameMadeAppInformationCopiesTheSavedPrimary()
    {
        QFETCH(QString, locale);
        QFETCH(QString, link);
        // Adds a French localization to the version and none to the app information. That gap is
        // the case under test: the name has no resource to change, so its save has to create one.
        m_asc.server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-fr"),
            QJsonObject{{"locale", "fr-FR"}, {"description", "Des notes au calme."}},
            QJsonObject{{"appStoreVersion",
                         fakes::FakeAscServer::toOne(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"))}});
        // The model loaded in init does not contain the French texts put on the server since, so
        // the app is loaded again.
        m_app = testing::waitFor(m_asc.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(m_app);
        AppLanguages languages(m_app->makeAppLanguages(m_asc.service));
        // Both edits stay unsaved for the whole test. They still reach newLanguageCopy through
        // m_app, which is how the two rows can come out differently from the same editor state.
        QVERIFY(languages.addLanguage(QStringLiteral("it")));
        QVERIFY(languages.setPrimaryLanguage(QStringLiteral("de-DE")));
        QCOMPARE(m_app->newLanguageCopy(locale, QStringLiteral("v-next")).privacyPolicyURL, std::optional(link));
        // The copying rule was checked on the model for both rows just above. The French row goes
        // on to prove that a real save sends the same link.
        if (locale != QLatin1String("fr-FR"))
            return;
        m_app->appInfo()->setCurrentLocale(locale);
        const auto entity = essentials();
        entity->appName.setWrappedValue(QStringLiteral("Notes Calmes"));
        m_asc.server->clearRequests();
        testing::waitFor(entity->saveChanges());
        const QList<fakes::RecordedRequest> sent = writes(*m_asc.server);
        // A single write: the creation carries the link along with the name, with no second
        // request to add it.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(dataOf(sent.first()).value("attributes").toObject().value("privacyPolicyUrl").toString(), link);
    }

    void essentialsLoadTheCurrentLanguage()
    {
        const auto entity = essentials();
        QCOMPARE(entity->appName.wrappedValue(), QStringLiteral("Calm Notes"));
        QCOMPARE(entity->subtitle.wrappedValue(), QStringLiteral("Write without noise"));
        QCOMPARE(entity->primaryCategory.wrappedValue().apiID, QStringLiteral("BUSINESS"));
        QCOMPARE(entity->secondaryCategory.wrappedValue().apiID, QStringLiteral("PRODUCTIVITY"));
        QVERIFY(!entity->hasUnsavedChanges());
        // With nothing changed the description falls back to the general wording. Once a field
        // differs it names the changed parts, as the rows of essentialsSendOnlyWhatChanged show.
        QCOMPARE(entity->changeDescription(), QStringLiteral("app essentials"));
        QVERIFY(entity->entityId().startsWith(QStringLiteral("app_essentials_")));
        QCOMPARE(entity->submissionApp(), m_app);
    }

    // A null string in a column means that the field is not touched in that row. The paths are
    // listed in the order the writes are expected, texts before categories for a language that
    // already has its app information.
    void essentialsSendOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("description");
        QTest::newRow("nothing") << QString() << QString() << QString() << QString() << QStringList{}
                                 << "app essentials";
        QTest::newRow("subtitle") << QString() << "  Quiet writing " << QString() << QString()
                                  << QStringList{"/v1/appInfoLocalizations/il-en"} << "subtitle";
        QTest::newRow("secondary") << QString() << QString() << QString() << "GAMES"
                                   << QStringList{"/v1/appInfos/info-next"} << "secondary category";
        QTest::newRow("name and primary")
            << "Calm Notes Pro" << QString() << "FOOD_AND_DRINK" << QString()
            << QStringList{"/v1/appInfoLocalizations/il-en", "/v1/appInfos/info-next"} << "app name, primary category";
    }

    void essentialsSendOnlyWhatChanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, subtitle);
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(QStringList, paths);
        QFETCH(QString, description);
        const auto entity = essentials();
        // The test is for null and not for empty, so that a row could also set a field to an empty
        // text and not be taken for one that leaves it alone.
        if (!name.isNull())
            entity->appName.setWrappedValue(name);
        if (!subtitle.isNull())
            entity->subtitle.setWrappedValue(subtitle);
        // The lookup result is dereferenced without a check, so a row may only use identifiers the
        // registry knows.
        if (!primary.isNull())
            entity->primaryCategory.setWrappedValue(*AppCategoryRegistry::category(primary));
        if (!secondary.isNull())
            entity->secondaryCategory.setWrappedValue(*AppCategoryRegistry::category(secondary));
        // Has to be read before the save, which leaves nothing changed and so nothing to name.
        QCOMPARE(entity->changeDescription(), description);

        testing::waitFor(entity->saveChanges());

        QStringList sent;
        for (const auto &request : writes(*m_asc.server)) {
            // The app information and its English localization both exist already, so a save in
            // these rows changes resources and creates none.
            QCOMPARE(request.method, QStringLiteral("PATCH"));
            sent.append(request.path);
            const QJsonObject data = dataOf(request);
            // The path tells the two kinds of write apart: texts travel as attributes of a
            // localization, categories as relationships of the app information. Neither body may
            // contain the other's member.
            if (request.path.startsWith(QLatin1String("/v1/appInfoLocalizations"))) {
                // The texts that changed, as typed.
                QJsonObject texts;
                if (!name.isNull())
                    texts.insert("name", entity->appName.wrappedValue());
                if (!subtitle.isNull())
                    texts.insert("subtitle", entity->subtitle.wrappedValue());
                QCOMPARE(data.value("attributes").toObject(), texts);
                QVERIFY(!data.contains("relationships"));
            } else {
                QVERIFY(!data.contains("attributes"));
                const QJsonObject relationships = data.value("relationships").toObject();
                QCOMPARE(relationships.contains("primaryCategory"), !primary.isNull());
                QCOMPARE(relationships.contains("secondaryCategory"), !secondary.isNull());
                // Together with the two checks above this rules out extra relationships. For "name
                // and primary" the sum is 1 + 0, so a secondary category sent along unchanged
                // would fail here.
                QCOMPARE(relationships.size(), int(!primary.isNull()) + int(!secondary.isNull()));
                // Picks the category the row sets. In the "secondary" row primary is null, so
                // GAMES is expected under "secondaryCategory". A row that set both would have just
                // its primary value compared here.
                const QString expected = primary.isNull() ? secondary : primary;
                const QString key = primary.isNull() ? "secondaryCategory" : "primaryCategory";
                QCOMPARE(relationships.value(key).toObject().value("data").toObject(),
                         (QJsonObject{{"type", "appCategories"}, {"id", expected}}));
            }
        }
        QCOMPARE(sent, paths);
        QVERIFY(!entity->hasUnsavedChanges());
        // The model holds what was sent.
        QCOMPARE(m_app->displayName(), entity->appName.wrappedValue());
        // The fields and the model are separate copies of the data. Checking both catches a save
        // that marks the fields as stored but leaves other users of m_app with the old values.
        QCOMPARE(m_app->currentAppInfoLocalization()->subtitle, entity->subtitle.wrappedValue());
        QCOMPARE(m_app->appInfo()->primaryCategory(), std::optional(entity->primaryCategory.wrappedValue().apiID));
        QCOMPARE(m_app->appInfo()->secondaryCategory(), std::optional(entity->secondaryCategory.wrappedValue().apiID));
    }

    // After a save that got no answer, the texts and the categories are read
    // back together: a slow service costs one wait, not one per read.
    void essentialsReadBackTextsAndCategoriesTogether()
    {
        const auto events = std::make_shared<QStringList>();
        // Declared before the entity, so it is destroyed after it and the gate outlives the
        // repository that points to it.
        Gate answers;
        AppEssentials entity(m_app, std::make_unique<UnansweredEssentialsRepository>(events, &answers));
        entity.appName.setWrappedValue(QStringLiteral("Calm Notes Pro"));
        entity.primaryCategory.setWrappedValue(AppCategoryRegistry::categoryOrEmpty(QStringLiteral("FOOD_AND_DRINK")));
        bool threw = false;
        try {
            testing::waitFor(entity.saveChanges());
        } catch (const AscError &) {
            threw = true;
        }
        QVERIFY(threw);
        // The confirmation is started but not awaited yet. With the gate closed, reads made one
        // after the other would stop at the first and "categories asked" would never appear, so
        // the wait below would run out and fail the test.
        QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> reading = entity.confirmUnansweredSave();
        // Both asked while neither has answered.
        QTRY_COMPARE(*events, (QStringList{"texts asked", "categories asked"}));
        // Must come before the wait for the confirmation, which cannot finish while both reads
        // stand at the closed gate.
        answers.open();
        testing::waitFor(std::move(reading));
        // Two questions and two answers. Just the first two entries are compared by content, since
        // the order in which the reads answer is not part of the rule.
        QCOMPARE(events->size(), 4);
        QCOMPARE(events->mid(0, 2), (QStringList{"texts asked", "categories asked"}));
    }

    // Whether a creation that got no answer has landed is the app's to
    // know, shared with the next save of the language by whichever editor:
    // the read-back that finds it clears the mark although the section that
    // asked is gone by then.
    void aCreationFoundAfterItsSectionWentIsNoLongerDoubted()
    {
        // A language with store texts and no app information yet.
        const QString locale = QStringLiteral("fr-FR");
        // The French version texts are there without app information, so this save is a creation.
        // Only then is there a doubt to record about whether a resource was made.
        m_asc.server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-fr"),
            QJsonObject{{"locale", locale}, {"description", "Des notes au calme."}},
            QJsonObject{{"appStoreVersion",
                         fakes::FakeAscServer::toOne(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"))}});
        m_app = testing::waitFor(m_asc.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(m_app);
        const QString appInfoId = m_app->appInfo()->appInfoId();
        m_app->appInfo()->setCurrentLocale(locale);
        Gate answers;
        // Held by a pointer so that the section can be destroyed in the middle of the test, while
        // its read-back is still waiting.
        auto entity =
            std::make_unique<AppEssentials>(m_app, std::make_unique<LateArrivingEssentialsRepository>(&answers));
        entity->appName.setWrappedValue(QStringLiteral("Notes Calmes"));
        // The timeout leaves it open whether the localization was created, and the app records
        // that doubt under the app information's id and the locale.
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(entity->saveChanges()));
        QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> reading = entity->confirmUnansweredSave();
        // Checked while the read-back is held at the gate. Without this step the final check could
        // pass simply because the mark was never set.
        QVERIFY(m_app->isAppInfoCreationUnconfirmed(appInfoId, locale));
        entity.reset();
        // The read-back answers only now, with its section gone.
        answers.open();
        // The task is owned by the test and not by the section, so it can still be awaited to its
        // end after the section is gone.
        testing::waitFor(std::move(reading));
        QVERIFY(!m_app->isAppInfoCreationUnconfirmed(appInfoId, locale));
    }

    void essentialsRefuseWhatCannotBeStored_data()
    {
        QTest::addColumn<bool>("clearSecondary");
        QTest::newRow("removed secondary category") << true;
    }

    void essentialsRefuseWhatCannotBeStored()
    {
        QFETCH(bool, clearSecondary);
        const auto entity = essentials();
        // The new name and primary category are valid on their own. They are here to show that the
        // refusal comes before the first request: if the parts were sent one by one, the name's
        // write would appear in the log.
        entity->appName.setWrappedValue(QStringLiteral("Another Name"));
        entity->primaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("GAMES")));
        if (clearSecondary)
            entity->secondaryCategory.setWrappedValue(AppCategoryRegistry::emptyCategory());
        // An app can have its secondary category exchanged here but not taken away, so the empty
        // category fails the whole save as invalid input.
        QVERIFY_THROWS_EXCEPTION(InvalidInputError, testing::waitFor(entity->saveChanges()));
        // Nothing half stored, nothing marked saved.
        QVERIFY(writes(*m_asc.server).isEmpty());
        QVERIFY(entity->appName.hasChanged());
        QVERIFY(entity->primaryCategory.hasChanged());
    }

    // The name was stored before the categories were refused: it is saved,
    // and the model holds it; the categories stay a change.
    void essentialsKeepChangesWhenTheServerRefuses()
    {
        const auto entity = essentials();
        entity->appName.setWrappedValue(QStringLiteral("Calm Notes 2"));
        entity->secondaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("GAMES")));
        // Refuses the next write to the app information. The name goes to a different path and is
        // sent first, so it is accepted before the save meets the refusal.
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfos/info-next"), 409);
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::waitFor(entity->saveChanges()));
        // The refused request counts as well: one accepted write for the name and one refused for
        // the categories.
        QCOMPARE(writes(*m_asc.server).size(), 2);
        QVERIFY(!entity->appName.hasChanged());
        QCOMPARE(m_app->displayName(), QStringLiteral("Calm Notes 2"));
        QVERIFY(entity->secondaryCategory.hasChanged());
        // The model follows the server and not the field: GAMES stays in the field as an unsaved
        // edit while the model keeps PRODUCTIVITY.
        QCOMPARE(m_app->appInfo()->secondaryCategory(), std::optional(QStringLiteral("PRODUCTIVITY")));
    }

    // A save stops at the first request refused. The parts answered before
    // it are saved, so the next Save does not send them again (over a name
    // saved since elsewhere) and a Discard shows what App Store Connect
    // holds; the failure names what was saved and what was not.
    void aSaveStoppedPartWayKeepsWhatWasAnswered_data()
    {
        // The rows cover both orders of a save. For en-US the existing localization is changed
        // first and the categories follow. For fr-FR the localization has to be created, and that
        // comes after the categories. In each order one row fails the first request and one the
        // second.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("textsSaved");
        QTest::addColumn<bool>("categoriesSaved");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QStringList>("sentNext");
        const QString texts = QStringLiteral("PATCH /v1/appInfoLocalizations/il-en");
        const QString categories = QStringLiteral("PATCH /v1/appInfos/info-next");
        const QString creation = QStringLiteral("POST /v1/appInfoLocalizations");
        QTest::newRow("categories refused after the name")
            << "en-US" << categories << true << false
            << "Saved before this failure: App Name and Subtitle. Not saved: Categories. Your other changes are kept."
            << QStringList{categories};
        // Nothing was answered before the failure, so both parts stay unsaved, the message speaks
        // of a part not sent instead of a part saved, and the next save sends both again in the
        // same order.
        QTest::newRow("name refused before the categories")
            << "en-US" << texts << false << false
            << "Categories was not sent: the save stopped at this failure. Your changes are kept."
            << QStringList{texts, categories};
        // The categories were accepted before the creation was refused, so the next save consists
        // of the creation alone.
        QTest::newRow("made name refused after the categories")
            << "fr-FR" << creation << false << true
            << "Saved before this failure: Categories. Not saved: App Name and Subtitle. Your other changes are kept."
            << QStringList{creation};
        QTest::newRow("categories refused before the made name")
            << "fr-FR" << categories << false << false
            << "App Name and Subtitle was not sent: the save stopped at this failure. Your changes are kept."
            << QStringList{categories, creation};
    }
    void aSaveStoppedPartWayKeepsWhatWasAnswered()
    {
        QFETCH(QString, locale);
        QFETCH(QString, failing);
        QFETCH(bool, textsSaved);
        QFETCH(bool, categoriesSaved);
        QFETCH(QString, told);
        QFETCH(QStringList, sentNext);
        if (locale != QLatin1String("en-US")) {
            // A language with store texts and no app information yet.
            m_asc.server->put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-fr"),
                              QJsonObject{{"locale", locale}, {"description", "Des notes au calme."}},
                              QJsonObject{{"appStoreVersion", fakes::FakeAscServer::toOne(
                                                                  QStringLiteral("appStoreVersions"),
                                                                  QStringLiteral("v-next"))}});
            m_app = testing::waitFor(m_asc.service->populateAppDetails(QStringLiteral("app-1")));
            QVERIFY(m_app);
            m_app->appInfo()->setCurrentLocale(locale);
        }
        const auto entity = essentials();
        // Read before the edit, as the value the model must still hold if the texts turn out not
        // to be saved.
        const QString nameBefore = entity->appName.wrappedValue();
        const QString name = QStringLiteral("Calm Notes 2");
        entity->appName.setWrappedValue(name);
        entity->secondaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("GAMES")));
        m_asc.server->clearRequests();
        // Splits the row's text into method and path. "PATCH /v1/appInfos/info-next" has its space
        // at index 5, so left(5) gives "PATCH" and mid(6) gives the path.
        const qsizetype space = failing.indexOf(u' ');
        m_asc.server->failNext(failing.left(space), failing.mid(space + 1), 409);

        // The exception is kept as a pointer because SaveOutcome::failed takes it in that form,
        // and the message and the partlySaved flag checked below are read from its result.
        std::exception_ptr failure;
        try {
            testing::waitFor(entity->saveChanges());
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        const kit::SaveOutcome outcome = kit::SaveOutcome::failed(failure);
        QVERIFY2(outcome.told().contains(told), qPrintable(outcome.told()));
        QCOMPARE(outcome.partlySaved, textsSaved || categoriesSaved);
        QCOMPARE(entity->appName.hasChanged(), !textsSaved);
        QCOMPARE(entity->secondaryCategory.hasChanged(), !categoriesSaved);
        QCOMPARE(m_app->appInfo()->secondaryCategory(),
                 std::optional(categoriesSaved ? QStringLiteral("GAMES") : QStringLiteral("PRODUCTIVITY")));
        // The localization can be absent in the French rows, where the creation did not succeed,
        // so both sides are optionals. The expected name is "Calm Notes 2" if the texts were
        // saved, else the earlier name if there is a localization, else nothing.
        const auto shown = m_app->currentAppInfoLocalization();
        QCOMPARE(shown ? std::optional(shown->appName) : std::nullopt,
                 textsSaved ? std::optional(name) : shown ? std::optional(nameBefore) : std::nullopt);

        // The next Save sends only what is still unsaved.
        m_asc.server->clearRequests();
        // The refusal staged above was for one request and is used up, so this save can go
        // through.
        testing::waitFor(entity->saveChanges());
        QStringList sent;
        for (const auto &request : writes(*m_asc.server)) {
            sent.append(request.method + u' ' + request.path);
            // The name may appear in a write to a localization, and only if the first save did not
            // store it. The prefix matches both the change of il-en and the creation, whose path
            // has no id.
            QCOMPARE(dataOf(request).value("attributes").toObject().contains("name"), !textsSaved &&
                                                                                          request.path.startsWith(
                                                                                              "/v1/appInfoLocalizations"));
        }
        QCOMPARE(sent, sentNext);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    // The name was answered before the categories' write went unanswered:
    // the read-back judges only the categories. The name changed elsewhere
    // since is what the field and the model show, not a change that did
    // not arrive.
    void aReadBackAfterAnAnsweredNameJudgesOnlyTheCategories()
    {
        // The reply held below never arrives in time, so the save lasts until the client's
        // timeout. The server is started again with a timeout of one second to keep that wait
        // short.
        const std::chrono::milliseconds timeout(1000);
        m_asc.stop();
        QVERIFY(m_asc.start(timeout));
        // Stopping the server undid the setup from init, so its steps are repeated here: select
        // the version, load the app and choose English.
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        m_app = testing::waitFor(m_asc.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(m_app);
        m_app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        const auto entity = essentials();
        entity->appName.setWrappedValue(QStringLiteral("Calm Notes 2"));
        entity->secondaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("GAMES")));
        // The categories' write lands as it arrives; its answer is held until
        // the client has given up on it.
        m_asc.server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfos/info-next"));
        // The name's write is answered as usual and the categories' write times out, so the
        // failure leaves one part settled and one in doubt.
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(entity->saveChanges()));
        QVERIFY(!entity->appName.hasChanged());
        // Shows that the timeout came from the categories' write, and that the server had received
        // it by then.
        QCOMPARE(m_asc.server->heldReplies(), 1);
        m_asc.server->stopHolding();
        // The categories' write landed; the name is changed elsewhere since.
        QCOMPARE(m_asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"))
                     ->value(QStringLiteral("relationships"))[QStringLiteral("secondaryCategory")]
                                                             [QStringLiteral("data")][QStringLiteral("id")]
                     .toString(),
                 QStringLiteral("GAMES"));
        // JSON objects are values: this is a copy, and so are the attributes taken from it. The
        // changed attributes have to be inserted into the copy, and the copy put back on the
        // server, for the new name to take effect there.
        QJsonObject stored = *m_asc.server->resource(QStringLiteral("appInfoLocalizations"), QStringLiteral("il-en"));
        QJsonObject attributes = stored.value(QStringLiteral("attributes")).toObject();
        attributes.insert(QStringLiteral("name"), QStringLiteral("Calm Notes Else"));
        stored.insert(QStringLiteral("attributes"), attributes);
        m_asc.server->put(stored);

        const kit::ConfirmsUnansweredSave::Confirmation found = testing::waitFor(entity->confirmUnansweredSave());
        // One part confirmed and none unconfirmed. Had the name been judged too, "Calm Notes Else"
        // would not match the "Calm Notes 2" that was sent, and it would count as a change that
        // did not arrive.
        QCOMPARE(found.unconfirmed, 0);
        QCOMPARE(found.confirmed, 1);
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(entity->appName.wrappedValue(), QStringLiteral("Calm Notes Else"));
        QCOMPARE(m_app->displayName(), QStringLiteral("Calm Notes Else"));
        QCOMPARE(m_app->appInfo()->secondaryCategory(), std::optional(QStringLiteral("GAMES")));
    }

    // After the refusal a Discard goes back to what App Store Connect
    // holds: the name stored before the categories were refused.
    void aDiscardAfterAPartSaveShowsWhatIsStored()
    {
        const auto entity = essentials();
        entity->appName.setWrappedValue(QStringLiteral("Calm Notes 2"));
        entity->primaryCategory.setWrappedValue(*AppCategoryRegistry::category(QStringLiteral("GAMES")));
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfos/info-next"), 409);
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::waitFor(entity->saveChanges()));
        // A discard restores each field's baseline. The accepted name has moved its baseline to
        // "Calm Notes 2", while the refused primary category still has the loaded BUSINESS as its
        // own.
        entity->discardChanges();
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(entity->appName.wrappedValue(), QStringLiteral("Calm Notes 2"));
        QCOMPARE(entity->primaryCategory.wrappedValue().apiID, QStringLiteral("BUSINESS"));
    }

    void anEditTypedDuringTheSaveStaysAChange()
    {
        const auto entity = essentials();
        entity->appName.setWrappedValue(QStringLiteral("Sent Name"));
        // The name's write is answered once the edit is typed.
        m_asc.server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations"));
        // The save is started and left running, so that the test can type into the field while the
        // request is under way.
        auto saving = entity->saveChanges();
        // Waits until the server has the request. By then the body with "Sent Name" is fixed, so
        // the edit below cannot slip into it.
        QTRY_COMPARE(m_asc.server->heldReplies(), 1);
        entity->appName.setWrappedValue(QStringLiteral("Typed Later"));
        // The reply has to be released before the wait, or the save would not get its answer.
        m_asc.server->stopHolding();
        testing::waitFor(std::move(saving));
        // The baseline becomes the value that was sent and not the one in the field when the
        // answer came. Taking the latter would mark "Typed Later" as saved although the server
        // never received it.
        QCOMPARE(entity->appName.originalValue(), QStringLiteral("Sent Name"));
        QVERIFY(entity->appName.hasChanged());
        QCOMPARE(m_app->displayName(), QStringLiteral("Sent Name"));
    }

    void discardAfterASaveShowsTheSavedValues()
    {
        const auto entity = essentials();
        entity->subtitle.setWrappedValue(QStringLiteral("Saved subtitle"));
        testing::waitFor(entity->saveChanges());
        entity->subtitle.setWrappedValue(QStringLiteral("Unsaved"));
        // The baseline to return to is the value of the last save, not the one first loaded when
        // the entity was built.
        entity->discardChanges();
        QCOMPARE(entity->subtitle.wrappedValue(), QStringLiteral("Saved subtitle"));
        QVERIFY(!entity->hasUnsavedChanges());
    }

    void storyTextsAreSentWithWhatsNewWhenItChanged_data()
    {
        QTest::addColumn<bool>("editWhatsNew");
        QTest::newRow("what's new edited") << true;
        QTest::newRow("what's new untouched") << false;
    }

    void storyTextsAreSentWithWhatsNewWhenItChanged()
    {
        QFETCH(bool, editWhatsNew);
        const auto entity = story();
        QCOMPARE(entity->entityId(), QStringLiteral("app-story-description-app-1"));
        QCOMPARE(entity->description.wrappedValue(), QStringLiteral("Notes that stay calm."));
        entity->keywords.setWrappedValue(QStringLiteral("notes,calm"));
        if (editWhatsNew)
            entity->whatsNew.setWrappedValue(QStringLiteral("Folders and tags"));

        testing::waitFor(entity->saveChanges());

        const auto sent = writes(*m_asc.server);
        // Keywords and what's new belong to the same version localization, so two edits still make
        // one request.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path, QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"));
        // Only what changed: the service merges the write.
        QJsonObject attributes{{"keywords", "notes,calm"}};
        if (editWhatsNew)
            attributes.insert("whatsNew", "Folders and tags");
        QCOMPARE(dataOf(sent.first()).value("attributes").toObject(), attributes);
        QVERIFY(!entity->hasUnsavedChanges());
        const auto stored = m_app->currentVersionLocalization();
        QCOMPARE(stored->keywords, std::optional(QStringLiteral("notes,calm")));
        // Untouched, the model keeps the loaded "Fixes": a field left out of the request must not
        // be emptied in the model either.
        QCOMPARE(stored->whatsNew, std::optional(editWhatsNew ? QStringLiteral("Folders and tags") : "Fixes"));
    }

    void storeTextsWithoutALocalizationFailClearly()
    {
        // The app has no French localization here, neither for the version nor for the app
        // information, so there is no resource these two editors could write to.
        m_app->appInfo()->setCurrentLocale(QStringLiteral("fr-FR"));
        const auto texts = story();
        const auto urls = support();
        texts->description.setWrappedValue(QStringLiteral("Des notes calmes."));
        urls->supportURL.setWrappedValue(QStringLiteral("https://example.com/fr"));
        QVERIFY_THROWS_EXCEPTION(MissingLocalizationError, testing::waitFor(texts->saveChanges()));
        QVERIFY_THROWS_EXCEPTION(MissingLocalizationError, testing::waitFor(urls->saveChanges()));
        // The refusal comes before any request and leaves the edits in place, so what was typed is
        // not lost.
        QVERIFY(texts->hasUnsavedChanges());
        QVERIFY(urls->hasUnsavedChanges());
        QVERIFY(writes(*m_asc.server).isEmpty());
    }

    void supportURLs_data()
    {
        QTest::addColumn<QString>("supportURL");
        QTest::addColumn<QString>("marketingURL");
        QTest::addColumn<QJsonObject>("attributes");
        QTest::addColumn<std::optional<QString>>("storedMarketing");
        // The first column is null, which leaves the support address alone. The second is empty
        // but not null, so the marketing address is cleared: it is sent as JSON null, since
        // leaving it out would mean unchanged, and the model then holds no value.
        QTest::newRow("cleared marketing URL")
            << QString() << ""
            << QJsonObject{{"marketingUrl", QJsonValue::Null}}
            << std::optional<QString>();
        QTest::newRow("padded addresses are sent trimmed")
            << " https://help.example.com "
            << "https://calm.example.com"
            << QJsonObject{{"supportUrl", "https://help.example.com"}, {"marketingUrl", "https://calm.example.com"}}
            << std::optional(QStringLiteral("https://calm.example.com"));
    }

    void supportURLs()
    {
        QFETCH(QString, supportURL);
        QFETCH(QString, marketingURL);
        QFETCH(QJsonObject, attributes);
        QFETCH(std::optional<QString>, storedMarketing);
        const auto entity = support();
        QCOMPARE(entity->changeDescription(), QStringLiteral("support & contact"));
        // The support address is set only if the row gives one. The marketing address is set in
        // every row, because an empty text there is the clearing under test.
        if (!supportURL.isNull())
            entity->supportURL.setWrappedValue(supportURL);
        entity->marketingURL.setWrappedValue(marketingURL);
        // Validation has to accept both the cleared and the padded address, since both are saved
        // right after.
        QVERIFY(entity->validationResult().isValid());

        testing::waitFor(entity->saveChanges());

        const auto sent = writes(*m_asc.server);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(dataOf(sent.first()).value("attributes").toObject(), attributes);
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(m_app->currentVersionLocalization()->marketingURL, storedMarketing);
        // The server holds it too.
        const auto resource = m_asc.server->resource(QStringLiteral("appStoreVersionLocalizations"), "vl-en");
        // A JSON null read as a string is empty, so a cleared address is compared with an empty
        // string.
        QCOMPARE(resource->value("attributes").toObject().value("marketingUrl").toString(),
                 storedMarketing.value_or(QString()));
    }

    void aLanguageSwitchReloadsEveryEntityAndDropsEdits()
    {
        const auto names = essentials();
        const auto texts = story();
        const auto urls = support();
        // Two of the three editors hold unsaved edits before the switch. These texts belong to the
        // language being left and must not be carried into the German ones.
        names->appName.setWrappedValue(QStringLiteral("Unsaved"));
        texts->description.setWrappedValue(QStringLiteral("Unsaved description"));

        m_app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));

        // The editors reload through the event loop and not inside setCurrentLocale, so the first
        // value of each editor is polled for. Its other fields are compared directly afterwards.
        QTRY_COMPARE(names->appName.wrappedValue(), QStringLiteral("Ruhige Notizen"));
        QCOMPARE(names->subtitle.wrappedValue(), QStringLiteral("Schreiben ohne Lärm"));
        QTRY_COMPARE(texts->description.wrappedValue(), QStringLiteral("Notizen mit Ruhe."));
        QCOMPARE(texts->whatsNew.wrappedValue(), QString());
        QTRY_COMPARE(urls->supportURL.wrappedValue(), QStringLiteral("https://example.com/de/support"));
        QCOMPARE(urls->marketingURL.wrappedValue(), QString());
        // The casts to the common base give the list a single element type, which three different
        // entity classes would not have.
        for (const vantro::TrackableEntity *entity :
             {static_cast<vantro::TrackableEntity *>(names.get()), static_cast<vantro::TrackableEntity *>(texts.get()),
              static_cast<vantro::TrackableEntity *>(urls.get())})
            QVERIFY(!entity->hasUnsavedChanges());

        // A save now goes to the German localizations.
        texts->keywords.setWrappedValue(QStringLiteral("notizen,ruhe,schreiben"));
        // Showing the German texts is not enough: the target of the save has to move as well, or
        // German keywords would overwrite the English ones in vl-en.
        testing::waitFor(texts->saveChanges());
        QCOMPARE(writes(*m_asc.server).last().path, QStringLiteral("/v1/appStoreVersionLocalizations/vl-de"));
    }

    // The categories belong to no language: a switch shows the other
    // language's name and leaves a category picked before it, or in the turn
    // it lands, as picked.
    void aLanguageSwitchKeepsAPickedCategory_data()
    {
        QTest::addColumn<bool>("beforeTheSwitch");
        QTest::newRow("picked before the switch") << true;
        QTest::newRow("picked in its turn") << false;
    }
    void aLanguageSwitchKeepsAPickedCategory()
    {
        QFETCH(bool, beforeTheSwitch);
        const auto names = essentials();
        const AppCategory games = *AppCategoryRegistry::category(QStringLiteral("GAMES"));
        if (beforeTheSwitch)
            names->secondaryCategory.setWrappedValue(games);
        // The reload caused by the switch is queued. A category picked between this line and
        // runQueuedWork therefore falls into the same turn, which is the second row's case.
        m_app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        if (!beforeTheSwitch)
            names->secondaryCategory.setWrappedValue(games);
        QVERIFY(testing::runQueuedWork());

        QCOMPARE(names->appName.wrappedValue(), QStringLiteral("Ruhige Notizen"));
        QCOMPARE(names->secondaryCategory.wrappedValue(), games);
        // The baseline stays at the stored PRODUCTIVITY, so the pick still counts as a change and
        // would be sent by the next save.
        QCOMPARE(names->secondaryCategory.originalValue().apiID, QStringLiteral("PRODUCTIVITY"));
        QCOMPARE(names->primaryCategory.wrappedValue().apiID, QStringLiteral("BUSINESS"));
        QCOMPARE(names->changeDescription(), QStringLiteral("secondary category"));
    }

    // A category picked while the app information is replaced stays picked
    // and is measured against what the new app information holds: picked
    // what it already holds, it is no change and no write sends it.
    void aReplacedAppInfoIsTheBaselineOfAPickedCategory_data()
    {
        // Each row gives the secondary category held by the new app information. The pick is GAMES
        // in all three, so it is a change unless the stored value is GAMES as well.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("changed");
        QTest::newRow("the new one holds the pick") << QStringLiteral("GAMES") << false;
        QTest::newRow("the new one holds a third") << QStringLiteral("EDUCATION") << true;
        QTest::newRow("the new one holds the old value") << QStringLiteral("PRODUCTIVITY") << true;
    }
    void aReplacedAppInfoIsTheBaselineOfAPickedCategory()
    {
        QFETCH(QString, stored);
        QFETCH(bool, changed);
        const auto names = essentials();
        const AppCategory games = *AppCategoryRegistry::category(QStringLiteral("GAMES"));
        names->secondaryCategory.setWrappedValue(games);
        const AppStore::AppInfoPtr old = m_app->appInfo();
        // Copies the old app information in everything but the secondary category, so that
        // whatever differs afterwards comes from that one value.
        m_app->setAppInfo(std::make_shared<AppStore::AppInfo>(
            old->appInfoId(), old->appInfoLocalizations(), old->currentLocale(), old->primaryCategory(),
            std::optional(stored), old->ageRatingDeclaration(), old->appStoreAgeRating()));
        QVERIFY(testing::runQueuedWork());

        QCOMPARE(names->secondaryCategory.wrappedValue(), games);
        // The baseline moves to the new value while the pick stays. With EDUCATION stored, the
        // field shows GAMES measured against EDUCATION and no longer against the PRODUCTIVITY it
        // was loaded with.
        QCOMPARE(names->secondaryCategory.originalValue().apiID, stored);
        QCOMPARE(names->secondaryCategory.hasChanged(), changed);
        QCOMPARE(names->hasUnsavedChanges(), changed);
        // The save is made in every row, so the unchanged case proves that no request is sent, not
        // merely that the flag is down.
        testing::waitFor(names->saveChanges());
        QStringList sent;
        for (const auto &request : writes(*m_asc.server))
            sent.append(request.path);
        QCOMPARE(sent, changed ? QStringList{QStringLiteral("/v1/appInfos/info-next")} : QStringList());
        // Holds for all three rows: GAMES was either there from the start or has just been saved.
        QCOMPARE(m_app->appInfo()->secondaryCategory(), std::optional(QStringLiteral("GAMES")));
    }
};

// Supplies main with an application object, whose event loop the waits and queued reloads need.
// The moc file is included after it because the classes with Q_OBJECT are defined in this source
// file and not in a header.
QTEST_MAIN(TstSectionEntities)
#include "tst_section_entities.moc"
