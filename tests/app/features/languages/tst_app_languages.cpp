/*
 * Checks how AppLanguages edits, validates and saves the languages of an app, and what the
 * entities beside it show meanwhile. The first tests build it from a seed and a service that
 * records its calls, so that the exact order of requests, a refusal or a timeout can be set up and
 * compared without a store. The later tests start a fixture with a fake server, load the app
 * through the real service, and compare the requests sent and the resources left in the store. In
 * both halves the pattern is the same: make edits, run saveChanges() to its end, then compare
 * calls, pending edits and the remaining list. A test that saves twice clears the recorded calls
 * in between, so the second comparison shows the retry alone.
 */
#include "../app-information/app_information_fixture.h"
#include "app_languages.h"
#include "app_story_description.h"
#include "asc_error.h"
#include "copied_texts.h"
#include "event_turns.h"
#include "available_language_service.h"
#include "wait_for.h"

#include <QJsonObject>
#include <QTest>

#include <stdexcept>

using namespace tessaro;

namespace {

// Records the calls in order; a call whose text is in `failing` throws, one
// in `timingOut` gets no answer in time. A read-back finds the locales in `held`.
class RecordingLanguageService final : public AvailableLanguageService {
public:
    // Holds attempts, not successes: a call that throws is listed too.
    QStringList calls;
    // An entry must equal the whole call text, such as "create ko". It is used up by the first
    // call it matches, so a retry of the same call goes through.
    QStringList failing;
    // Matched and used up in the same way as `failing`, which is looked at first if a call is in
    // both.
    QStringList timingOut;
    // Set by the test and not touched by the create and delete calls below, so what a read-back
    // sees is independent of what was sent.
    QSet<QString> held;
    // Numbers the ids that creations return. It goes up only once a creation has passed record(),
    // so a refused one uses no number.
    int created = 0;

    // A locale that is not held gives an empty list, not an error, so the caller must look into
    // `data` to learn whether the localization exists.
    QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString, QString locale) override
    {
        // An exception thrown by record() inside a coroutine is kept in the task and comes out
        // where the task is awaited, as a failed network request would.
        record(QStringLiteral("fetch ") + locale);
        ApiListDocument found;
        if (held.contains(locale))
            found.data.append(ApiResource{QStringLiteral("appInfoLocalizations"),
                                          QStringLiteral("il-") + locale,
                                          QJsonObject{{QStringLiteral("locale"), locale}},
                                          {},
                                          {}});
        co_return found;
    }
    QCoro::Task<void> updatePrimaryLocale(QString, QString locale) override
    {
        record(QStringLiteral("primary ") + locale);
        co_return;
    }
    // One call stands for both localizations of a language and returns them as a pair, app
    // information first and version texts second. The first successful call returns the ids
    // "new-il-1" and "new-vl-1", the second "new-il-2" and "new-vl-2".
    QCoro::Task<std::pair<ApiResource, ApiDocument>> createAppStoreVersionLocalization(QString locale,
                                                                                       LocalizationContent) override
    {
        record(QStringLiteral("create ") + locale);
        ++created;
        ApiDocument document;
        document.data = ApiResource{QStringLiteral("appStoreVersionLocalizations"),
                                    QStringLiteral("new-vl-%1").arg(created),
                                    QJsonObject{{QStringLiteral("locale"), locale}},
                                    {},
                                    {}};
        co_return std::pair{ApiResource{QStringLiteral("appInfoLocalizations"),
                                        QStringLiteral("new-il-%1").arg(created),
                                        QJsonObject{{QStringLiteral("locale"), locale}},
                                        {},
                                        {}},
                            document};
    }
    // The id is made from the locale and `created` stays as it is, so an id such as "new-il-ja"
    // can be told apart from the numbered ones of a full creation.
    QCoro::Task<ApiResource> provideAppInfoLocalization(QString locale, LocalizationContent) override
    {
        record(QStringLiteral("provide ") + locale);
        co_return ApiResource{QStringLiteral("appInfoLocalizations"),
                              QStringLiteral("new-il-") + locale,
                              QJsonObject{{QStringLiteral("locale"), locale}},
                              {},
                              {}};
    }
    QCoro::Task<std::optional<ApiResource>> fetchAppStoreVersionLocalization(QString, QString locale) override
    {
        record(QStringLiteral("read ") + locale);
        // Absence is an empty optional here, while a failed look is an exception; a caller can
        // tell "not there" from "not known".
        if (!held.contains(locale))
            co_return std::nullopt;
        co_return ApiResource{QStringLiteral("appStoreVersionLocalizations"),
                              QStringLiteral("vl-") + locale,
                              QJsonObject{{QStringLiteral("locale"), locale}},
                              {},
                              {}};
    }
    QCoro::Task<void> deleteAppStoreVersionLocalization(QString id) override
    {
        // The text holds the resource id and not the locale, so the comparisons also prove that
        // the right id was looked up for the language being removed.
        record(QStringLiteral("delete version ") + id);
        co_return;
    }
    QCoro::Task<void> deleteAppInfoLocalization(QString id) override
    {
        record(QStringLiteral("delete info ") + id);
        co_return;
    }

private:
    // Runs at the start of every service call, before any result is built. The call is listed
    // first and may throw after that, so a test can see that a failing request was tried.
    void record(const QString &call)
    {
        calls.append(call);
        if (failing.contains(call)) {
            // Taken out before the throw, so one entry fails one attempt. Without this the retries
            // in the tests could not succeed.
            failing.removeAll(call);
            // A plain runtime_error and not an AscError: it stands for a refusal that did get an
            // answer. The tests look for the "409" of this text in the message of the save error.
            throw std::runtime_error("Request failed with statuscode: 409");
        }
        if (timingOut.contains(call)) {
            timingOut.removeAll(call);
            // The Timeout kind is what sets this apart from a refusal: the outcome is unknown, and
            // the tests expect the save to read the language back before it reports anything.
            throw AscError(AscError::Kind::Timeout, QStringLiteral("no answer"));
        }
    }
};

// Builds a stored localization with the locale as its only attribute, which is enough for matching
// a language to its resource ids.
ApiResource localization(const QString &type, const QString &id, const QString &locale)
{
    return ApiResource{type, id, QJsonObject{{QStringLiteral("locale"), locale}}, {}, {}};
}

// en-US (primary), de-DE and fr-FR, each with both localizations.
AppStore::AppLanguagesSeed seedOf(std::shared_ptr<AvailableLanguageService> service,
                                  const QStringList &locales = {QStringLiteral("de-DE"), QStringLiteral("en-US"),
                                                                QStringLiteral("fr-FR")})
{
    AppStore::AppLanguagesSeed seed;
    seed.appStoreVersionId = QStringLiteral("v-1");
    seed.appInfoId = QStringLiteral("info-1");
    seed.appId = QStringLiteral("app-1");
    seed.languageService = std::move(service);
    // The ids follow from the locale: de-DE gets "vl-de-DE" for the version texts and "il-de-DE"
    // for the app information. The id of an AppLanguage is that of its version localization, so
    // the two must stay equal.
    for (const QString &locale : locales) {
        const bool primary = locale == QStringLiteral("en-US");
        seed.availableLanguages.append(AppLanguage{QStringLiteral("vl-") + locale, locale, primary});
        seed.appInfoLocalizations.append(
            localization(QStringLiteral("appInfoLocalizations"), QStringLiteral("il-") + locale, locale));
        seed.appStoreLocalizations.append(
            localization(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-") + locale, locale));
    }
    // Set to en-US whatever `locales` holds, so a caller that passes its own list must include
    // en-US, or the primary language would not be among the available ones.
    seed.primaryLanguage = AppLanguage{QStringLiteral("vl-en-US"), QStringLiteral("en-US"), true};
    seed.currentLanguage = seed.primaryLanguage;
    return seed;
}

// Keeps the order of the list, so comparing the result checks the order as well as the members.
QStringList localesOf(const QList<AppLanguage> &languages)
{
    QStringList locales;
    for (const AppLanguage &language : languages)
        locales.append(language.locale);
    return locales;
}

// Runs the task to its end and turns a LanguageSaveError into its message; an empty string means
// that the save succeeded. Other exceptions are not caught and end the test, so an error that
// saveChanges() did not wrap cannot pass for a reported one.
QString failureOf(QCoro::Task<void> task)
{
    try {
        testing::waitFor(std::move(task));
    } catch (const LanguageSaveError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

// The slots share no state: each builds its own service or fixture and its own AppLanguages. Qt
// Test runs a slot once for each row of the slot with the same name and the ending _data.
class TstAppLanguages : public QObject {
    Q_OBJECT

private slots:
    // One sequence on one instance, where later steps rely on the earlier ones: the counts and
    // summaries include the edits still pending from above.
    void editsAndWhatTheyChange()
    {
        // The test keeps its own pointer to the service so that it can show at the end that none
        // of these edits sent a request.
        auto service = std::make_shared<RecordingLanguageService>();
        AppLanguages languages(seedOf(service));
        QVERIFY(!languages.hasUnsavedChanges());
        QCOMPARE(languages.changeDescription(), QStringLiteral("No language settings changed."));

        QVERIFY(languages.addLanguage(QStringLiteral("ja")));
        // An addition goes to the end of the list, behind the languages the app already has.
        QCOMPARE(localesOf(languages.availableLanguages.wrappedValue()).last(), QStringLiteral("ja"));
        QCOMPARE(languages.pendingAdditions.wrappedValue(), QSet<QString>{QStringLiteral("ja")});
        QCOMPARE(languages.changeDescription(), QStringLiteral("1 language to add."));

        // Duplicates are refused, even one marked for removal.
        languages.removeLanguage(QStringLiteral("fr-FR"));
        QVERIFY(!languages.addLanguage(QStringLiteral("fr-FR")));
        QVERIFY(!languages.addLanguage(QStringLiteral("ja")));
        // Three seeded languages and ja make 4. The marked fr-FR still counts, since it stays in
        // the list until its removal is saved, and neither refused addition made a second entry.
        QCOMPARE(languages.availableLanguages.wrappedValue().size(), 4);
        QVERIFY(languages.isMarkedForRemoval(QStringLiteral("fr-FR")));
        // activeLanguages() leaves out what is marked for removal, while availableLanguages above
        // still has it.
        QVERIFY(!localesOf(languages.activeLanguages()).contains(QStringLiteral("fr-FR")));

        // Removing an addition takes it out again; the primary and the last
        // language cannot go.
        languages.removeLanguage(QStringLiteral("ja"));
        QVERIFY(!localesOf(languages.availableLanguages.wrappedValue()).contains(QStringLiteral("ja")));
        // Taking the addition back must clear it here too; otherwise the save would create a
        // language that is no longer listed.
        QVERIFY(languages.pendingAdditions.wrappedValue().isEmpty());
        languages.removeLanguage(QStringLiteral("en-US"));
        QVERIFY(!languages.isMarkedForRemoval(QStringLiteral("en-US")));
        // The one removal is fr-FR from above: ja is gone without a trace, and the removal of the
        // primary en-US was ignored.
        QCOMPARE(languages.changeDescription(), QStringLiteral("1 language to remove."));

        // A language marked for removal cannot become primary; another can.
        languages.setPrimaryLanguage(QStringLiteral("fr-FR"));
        // The refused change leaves the old primary in place instead of leaving the app without
        // one.
        QCOMPARE(languages.primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        languages.setPrimaryLanguage(QStringLiteral("de-DE"));
        QCOMPARE(languages.primaryLanguage.wrappedValue().locale, QStringLiteral("de-DE"));
        // The primary language is held twice, in primaryLanguage and as a flag on the listed
        // entries. The loop counts entries that are de-DE and carry the flag, so 1 shows that the
        // list followed the change.
        int primaries = 0;
        for (const AppLanguage &language : languages.availableLanguages.wrappedValue())
            primaries += language.isPrimary && language.locale == QStringLiteral("de-DE") ? 1 : 0;
        QCOMPARE(primaries, 1);
        // The protection from removal moves along with the primary language.
        QVERIFY(!languages.canRemove(languages.primaryLanguage.wrappedValue()));

        // Discard reverts additions, removals and the primary change.
        languages.addLanguage(QStringLiteral("ko"));
        languages.discardChanges();
        QVERIFY(!languages.hasUnsavedChanges());
        // The additions are gone, fr-FR is back among the kept ones, and the order is the seeded
        // one again.
        QCOMPARE(localesOf(languages.availableLanguages.wrappedValue()),
                 (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")}));
        QCOMPARE(languages.primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QVERIFY(languages.validationResult().isValid());
        // Edits and their discard stay local; requests are left to saveChanges().
        QVERIFY(service->calls.isEmpty());
    }

    // The summary of what is unsaved names only what changed: a new primary
    // language turns the flags of the listed languages too, which is no
    // change of which languages the app has. A new primary is named, so the
    // bar alone tells which language the save makes primary; the bar reads
    // it as one sentence.
    void theSummaryNamesOnlyWhatChanged_data()
    {
        // Each edit is a verb and a locale with one space between them, applied in the order
        // listed. The summary is the text expected after the last one.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("summary");
        QTest::newRow("primary only") << QStringList{QStringLiteral("primary de-DE")}
                                      << QStringLiteral("The primary language becomes Deutsch (Deutschland).");
        // The summary compares with the saved state and does not count edits: two changes that end
        // where they began leave nothing to save.
        QTest::newRow("primary and back") << QStringList{QStringLiteral("primary de-DE"),
                                                         QStringLiteral("primary en-US")}
                                          << QStringLiteral("No language settings changed.");
        QTest::newRow("primary and an addition")
            << QStringList{QStringLiteral("primary fr-FR"), QStringLiteral("add ja")}
            << QStringLiteral("The primary language becomes français (France), with 1 language to add.");
        // A language made primary as it is added is named as the new primary.
        QTest::newRow("an addition made primary") << QStringList{QStringLiteral("add ja"), QStringLiteral("primary ja")}
                                                  << QStringLiteral("The primary language becomes 日本語, with 1 language to add.");
        // A removal needs a language that is not the primary one, and de-DE is not; the move to
        // fr-FR is there to show both parts in one sentence.
        QTest::newRow("primary and a removal")
            << QStringList{QStringLiteral("primary fr-FR"), QStringLiteral("remove de-DE")}
            << QStringLiteral("The primary language becomes français (France), with 1 language to remove.");
        // The additions and removals are the list's change: the list is not
        // named besides them.
        QTest::newRow("an addition") << QStringList{QStringLiteral("add ja")} << QStringLiteral("1 language to add.");
        // Two additions cover the plural form, which the rows with a single one do not reach.
        QTest::newRow("two additions") << QStringList{QStringLiteral("add ja"), QStringLiteral("add ko")}
                                       << QStringLiteral("2 languages to add.");
        QTest::newRow("a removal") << QStringList{QStringLiteral("remove de-DE")}
                                   << QStringLiteral("1 language to remove.");
        QTest::newRow("an addition and a removal")
            << QStringList{QStringLiteral("add ja"), QStringLiteral("remove de-DE")}
            << QStringLiteral("1 language to add and 1 language to remove.");
        QTest::newRow("all three")
            << QStringList{QStringLiteral("primary fr-FR"), QStringLiteral("add ja"), QStringLiteral("remove de-DE")}
            << QStringLiteral("The primary language becomes français (France), with 1 language to add and 1 language to remove.");
        // An addition that was never saved is dropped and does not become a removal, so there is
        // no "1 language to remove" here.
        QTest::newRow("an addition taken back") << QStringList{QStringLiteral("add ja"), QStringLiteral("remove ja")}
                                                << QStringLiteral("No language settings changed.");
    }

    void theSummaryNamesOnlyWhatChanged()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, summary);
        AppLanguages languages(seedOf(std::make_shared<RecordingLanguageService>()));
        // as_const keeps the loop from detaching the shared Qt list.
        for (const QString &edit : std::as_const(edits)) {
            // For "add ja" the first section is "add" and everything from the second on is "ja".
            const QString verb = edit.section(u' ', 0, 0);
            const QString locale = edit.section(u' ', 1);
            // The edits that report success are verified, so a refused one fails at the edit
            // itself and not later as a puzzling summary. Any verb other than "primary" and "add"
            // is taken as a removal.
            if (verb == QStringLiteral("primary"))
                QVERIFY(languages.setPrimaryLanguage(locale));
            else if (verb == QStringLiteral("add"))
                QVERIFY(languages.addLanguage(locale));
            else
                languages.removeLanguage(locale);
        }
        QCOMPARE(languages.changeDescription(), summary);
        // The flag and the sentence must agree, or the bar could offer a save while saying that
        // nothing changed.
        QCOMPARE(languages.hasUnsavedChanges(), summary != QStringLiteral("No language settings changed."));
    }

    // The editors go on showing a language marked for removal until the
    // removal is saved, so the current language stays the one they show; an
    // addition taken back is gone at once and the primary language shows.
    void removingTheCurrentLanguage()
    {
        AppLanguages languages(seedOf(std::make_shared<RecordingLanguageService>()));
        languages.setCurrentLanguage(QStringLiteral("de-DE"));
        QCOMPARE(languages.currentLanguage().locale, QStringLiteral("de-DE"));
        // A locale that is not in the list is ignored, and the language shown before stays.
        languages.setCurrentLanguage(QStringLiteral("xx"));
        QCOMPARE(languages.currentLanguage().locale, QStringLiteral("de-DE"));
        languages.removeLanguage(QStringLiteral("de-DE"));
        QVERIFY(languages.isMarkedForRemoval(QStringLiteral("de-DE")));
        QCOMPARE(languages.currentLanguage().locale, QStringLiteral("de-DE"));
        // Discarding takes the mark away but does not move the current language, because de-DE was
        // in the list all along.
        languages.discardChanges();
        QCOMPARE(languages.currentLanguage().locale, QStringLiteral("de-DE"));

        languages.addLanguage(QStringLiteral("ko"));
        languages.setCurrentLanguage(QStringLiteral("ko"));
        languages.removeLanguage(QStringLiteral("ko"));
        // ko was a mere addition, so its entry is gone and the current language cannot stay on it;
        // it falls back to the primary en-US.
        QCOMPARE(languages.currentLanguage().locale, QStringLiteral("en-US"));
    }

    void limits_data()
    {
        QTest::addColumn<int>("additions");
        QTest::addColumn<int>("startingLanguages");
        QTest::addColumn<QString>("message");
        // Each limit is tested at its last valid value and one past it. Here 10 additions to 3
        // languages make 13 in all, so the total plays no part.
        QTest::newRow("10 additions") << 10 << 3 << QString();
        QTest::newRow("11 additions") << 11 << 3 << QStringLiteral("Maximum 10 languages can be added at once");
        QTest::newRow("50 languages") << 0 << 50 << QString();
        // 50 languages and one addition make 51. A single addition is far below the limit of 10 at
        // once, so the message can come only from the total.
        QTest::newRow("51 languages") << 1 << 50 << QStringLiteral("Maximum 50 languages allowed");
    }

    void limits()
    {
        QFETCH(int, additions);
        QFETCH(int, startingLanguages);
        QFETCH(QString, message);
        // seedOf() takes en-US as the primary language, so it has to be in the list.
        QStringList locales{QStringLiteral("en-US")};
        // The size at each step gives the name, so 50 starting languages are en-US and x1 to x49.
        // They must differ, as the total is to count separate languages.
        while (locales.size() < startingLanguages)
            locales.append(QStringLiteral("x%1").arg(locales.size()));
        AppLanguages languages(seedOf(std::make_shared<RecordingLanguageService>(), locales));
        // The edits themselves may go past a limit; validationResult() is what reports it, after
        // the fact. The names differ from the starting ones so that none is refused as a
        // duplicate.
        for (int i = 0; i < additions; ++i)
            languages.addLanguage(QStringLiteral("new-%1").arg(i));
        const vantro::ValidationResult result = languages.validationResult();
        QCOMPARE(result.isValid(), message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(result.message(), message);
    }

    void savesAdditionsThenPrimaryThenRemovals()
    {
        auto service = std::make_shared<RecordingLanguageService>();
        AppLanguages languages(seedOf(service));
        // The order of these edits matters: ja must be listed before it can become primary, and
        // en-US can be marked for removal only once it is no longer primary.
        languages.addLanguage(QStringLiteral("ja"));
        languages.setPrimaryLanguage(QStringLiteral("ja"));
        languages.setCurrentLanguage(QStringLiteral("ja"));
        languages.removeLanguage(QStringLiteral("en-US"));
        QVERIFY(languages.validationResult().isValid());

        testing::waitFor(languages.saveChanges());
        // The creation comes first because the store needs the language before it can be primary,
        // and the removals come last because en-US is primary until then. Removing one language
        // takes two deletions, one for each of its localizations.
        QCOMPARE(service->calls,
                 (QStringList{QStringLiteral("create ja"), QStringLiteral("primary ja"),
                              QStringLiteral("delete version vl-en-US"), QStringLiteral("delete info il-en-US")}));
        QVERIFY(!languages.hasUnsavedChanges());
        // en-US leaves the list now that its removal is saved, and ja keeps its place at the end.
        QCOMPARE(localesOf(languages.availableLanguages.wrappedValue()),
                 (QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("ja")}));
        // The current language was set while ja had not been created yet, so the save has to put
        // the id from the reply into it as well as into the list.
        QCOMPARE(languages.currentLanguage().id, std::optional<QString>(QStringLiteral("new-vl-1")));
        QCOMPARE(languages.appStoreVersionLocalizationId(QStringLiteral("ja")), QStringLiteral("new-vl-1"));
        // The ids of a removed language are forgotten, so a later save cannot use them again.
        QCOMPARE(languages.appInfoLocalizationId(QStringLiteral("en-US")), std::nullopt);
    }

    void aFailedSaveKeepsOnlyWhatIsLeft()
    {
        auto service = std::make_shared<RecordingLanguageService>();
        AppLanguages languages(seedOf(service));
        languages.addLanguage(QStringLiteral("it"));
        languages.addLanguage(QStringLiteral("ko"));
        languages.removeLanguage(QStringLiteral("fr-FR"));
        // Of the two additions "it" is created first, so the save breaks in the middle: one
        // language is in the store, one was refused, and the removal has not been tried.
        service->failing = {QStringLiteral("create ko")};

        const QString failure = failureOf(languages.saveChanges());
        // The message names the step and the locale, and the next check finds the cause passed on
        // from the service.
        QVERIFY2(failure.contains(QStringLiteral("Adding")) && failure.contains(QStringLiteral("(ko)")),
                 qPrintable(failure));
        QVERIFY(failure.contains(QStringLiteral("409")));
        // "it" left the pending set as soon as its own creation succeeded, not at the end of the
        // save. That is what lets the retry skip it.
        QCOMPARE(languages.pendingAdditions.wrappedValue(), QSet<QString>{QStringLiteral("ko")});
        // Removals run after the additions, so the failure left this one untouched and still to
        // do.
        QVERIFY(languages.isMarkedForRemoval(QStringLiteral("fr-FR")));
        QCOMPARE(languages.appStoreVersionLocalizationId(QStringLiteral("it")), QStringLiteral("new-vl-1"));
        QCOMPARE(languages.changeDescription(),
                 QStringLiteral("1 language to add and 1 language to remove."));

        // The retry does not create "it" again.
        service->calls.clear();
        testing::waitFor(languages.saveChanges());
        // The entry for "create ko" was used up by the first attempt, so the creation now succeeds
        // and the removal follows it.
        QCOMPARE(service->calls, (QStringList{QStringLiteral("create ko"), QStringLiteral("delete version vl-fr-FR"),
                                              QStringLiteral("delete info il-fr-FR")}));
        QVERIFY(!languages.hasUnsavedChanges());

        // A discard after a partial save keeps what the store already has.
        languages.addLanguage(QStringLiteral("th"));
        languages.removeLanguage(QStringLiteral("de-DE"));
        // th is created before the deletion is refused, which gives a save that has changed the
        // store and still failed.
        service->failing = {QStringLiteral("delete version vl-de-DE")};
        QVERIFY(!failureOf(languages.saveChanges()).isEmpty());
        languages.discardChanges();
        QVERIFY(localesOf(languages.availableLanguages.wrappedValue()).contains(QStringLiteral("th")));
        // The version texts of de-DE could not be deleted, so the discard takes back the mark and
        // keeps the language.
        QVERIFY(localesOf(languages.availableLanguages.wrappedValue()).contains(QStringLiteral("de-DE")));
        QVERIFY(!languages.hasUnsavedChanges());
    }

    // Languages added in one order and saved in another are saved: nothing
    // stays pending, and a second save has nothing to send.
    void additionsSavedInAnotherOrderLeaveNothingPending()
    {
        auto service = std::make_shared<RecordingLanguageService>();
        AppLanguages languages(seedOf(service));
        languages.addLanguage(QStringLiteral("ko"));
        languages.addLanguage(QStringLiteral("it"));
        testing::waitFor(languages.saveChanges());
        // "it" goes out before "ko" although it was added after it: the save has an order of its
        // own, so pending state must be matched by locale and not by position.
        QCOMPARE(service->calls, (QStringList{QStringLiteral("create it"), QStringLiteral("create ko")}));
        QVERIFY(!languages.hasUnsavedChanges());
        QCOMPARE(languages.changeDescription(), QStringLiteral("No language settings changed."));
        // mid(3) skips the three seeded languages. The list keeps the order of the additions,
        // whatever order they were sent in.
        QCOMPARE(localesOf(languages.availableLanguages.wrappedValue()).mid(3),
                 (QStringList{QStringLiteral("ko"), QStringLiteral("it")}));
        service->calls.clear();
        testing::waitFor(languages.saveChanges());
        QVERIFY(service->calls.isEmpty());
    }

    // A request that timed out and, as read back, is not seen: the change
    // stays pending, the error keeps the timeout and says it is not seen yet
    // and may still arrive, and the next save looks again before sending.
    void aTimedOutChangeNotSeenYetStaysPending_data()
    {
        // `retry` holds the calls expected of the second save alone, beginning with the look that
        // comes before anything is sent again.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("timingOut");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("retry");
        QTest::newRow("add") << QStringLiteral("ja") << QStringLiteral("create ja")
                             << QStringLiteral("Adding %1 (ja) got no answer in time, and the new language is not "
                                               "seen yet on App Store Connect: it may still arrive. The change is "
                                               "kept here; saving again looks for it first and sends it only if it "
                                               "has not arrived.")
                                    .arg(localeDisplayName(QStringLiteral("ja")))
                             << QStringList{QStringLiteral("read ja"), QStringLiteral("create ja")};
        // A removal that timed out at the version texts stops there, so the deletion of the app
        // information shows up only in the retry.
        QTest::newRow("remove") << QStringLiteral("fr-FR") << QStringLiteral("delete version vl-fr-FR")
                                << QStringLiteral("Removing %1 (fr-FR) got no answer in time, and the removal is not "
                                                  "seen yet: App Store Connect still shows that language, and the "
                                                  "removal may still arrive. The change is kept here; saving again "
                                                  "looks first and removes it only if it is still there.")
                                       .arg(localeDisplayName(QStringLiteral("fr-FR")))
                                << QStringList{QStringLiteral("read fr-FR"), QStringLiteral("delete version vl-fr-FR"),
                                               QStringLiteral("delete info il-fr-FR")};
    }
    void aTimedOutChangeNotSeenYetStaysPending()
    {
        QFETCH(QString, locale);
        QFETCH(QString, timingOut);
        QFETCH(QString, message);
        QFETCH(QStringList, retry);
        auto service = std::make_shared<RecordingLanguageService>();
        // This one set means "not arrived" for both rows: ja is missing from it, so the addition
        // is not seen, and fr-FR is in it, so the removal is not seen either.
        service->held = {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")};
        AppLanguages languages(seedOf(service));
        const bool adding = locale == u"ja";
        if (adding)
            languages.addLanguage(locale);
        else
            languages.removeLanguage(locale);
        service->timingOut = {timingOut};

        // Caught here and not through failureOf(), because the test needs the timedOut() flag of
        // the error as well as its text.
        bool timedOut = false;
        QString failure;
        try {
            testing::waitFor(languages.saveChanges());
        } catch (const LanguageSaveError &error) {
            timedOut = error.timedOut();
            failure = QString::fromUtf8(error.what());
        }
        QCOMPARE(failure, message);
        QVERIFY(timedOut);
        // One attempt and one look, and no second attempt within the same save: the first request
        // might still arrive.
        QCOMPARE(service->calls, (QStringList{timingOut, QStringLiteral("read ") + locale}));
        QCOMPARE(adding ? languages.isPendingAddition(locale) : languages.isMarkedForRemoval(locale), true);

        service->calls.clear();
        testing::waitFor(languages.saveChanges());
        // `held` has not changed, so the look again finds the change missing and it is sent. The
        // timeout was used up by the first attempt, so this one completes.
        QCOMPARE(service->calls, retry);
        QVERIFY(!languages.hasUnsavedChanges());
    }

    // A language without known ids cannot be deleted. The save has to fail with a message before
    // it sends anything, and the edit stays pending instead of being dropped as if it were done.
    void aRemovalWithoutKnownResourcesIsReported()
    {
        auto service = std::make_shared<RecordingLanguageService>();
        AppLanguages languages(seedOf(service));
        languages.removeLanguage(QStringLiteral("pt-BR")); // not listed
        const QString failure = failureOf(languages.saveChanges());
        QVERIFY2(failure.contains(QStringLiteral("Removing")), qPrintable(failure));
        QVERIFY(service->calls.isEmpty());
        QVERIFY(languages.hasUnsavedChanges());
    }

    // Against the fake store: the ids come from its replies, the requests go
    // out in order, and switching language reloads the store texts.
    void savesAgainstTheStoreAndSwitchesTheStoreTexts()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        // The German and English localizations and the version selected here come from the
        // fixture's data; the server's replies supply the ids in the requests compared below.
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(app);
        AppLanguages languages(app->makeAppLanguages(fixture.service));
        QCOMPARE(localesOf(languages.availableLanguages.wrappedValue()),
                 (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US")}));

        // The texts are given the app and not `languages`. A change of language reaches them
        // through the app's information, which is what the next lines test.
        AppStoryDescription texts(app,
                                  std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        QCOMPARE(texts.description.wrappedValue(), QStringLiteral("Notes that stay calm."));
        languages.setCurrentLanguage(QStringLiteral("de-DE"));
        // The texts follow through the event loop, so the check is repeated until they match or
        // the time is up.
        QTRY_COMPARE(texts.description.wrappedValue(), QStringLiteral("Notizen mit Ruhe."));
        languages.setCurrentLanguage(QStringLiteral("en-US"));
        QTRY_COMPARE(texts.description.wrappedValue(), QStringLiteral("Notes that stay calm."));

        // Drops the requests made by loading and switching, so that the indexes used below count
        // from the first request of the save.
        fixture.server->clearRequests();
        languages.addLanguage(QStringLiteral("fr-FR"));
        languages.setPrimaryLanguage(QStringLiteral("de-DE"));
        languages.removeLanguage(QStringLiteral("en-US"));
        // English is still the language shown while the save runs.
        QCOMPARE(app->appInfo()->currentLocale(), std::optional(QStringLiteral("en-US")));
        // A QCoro task starts running when it is called, not when it is awaited, so the save is
        // already under way on the next line.
        QCoro::Task<void> saving = languages.saveChanges();
        // The running save decides what the languages become: nothing is added meanwhile.
        QVERIFY(languages.isSaveRunning());
        QVERIFY(!languages.addLanguage(QStringLiteral("it")));
        QVERIFY(!languages.pendingAdditions.wrappedValue().contains(QStringLiteral("it")));
        // A task can be moved but not copied, so it is handed over to the wait.
        testing::waitFor(std::move(saving));
        QVERIFY(!languages.hasUnsavedChanges());
        QVERIFY(!localesOf(languages.availableLanguages.wrappedValue()).contains(QStringLiteral("it")));

        QStringList sent;
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            sent.append(request.method + QLatin1Char(' ') + request.path);
        // For fr-FR the version texts are created, then the app information is looked up before
        // its own localization is created. The primary locale follows, and en-US goes last with
        // both of its localizations.
        QCOMPARE(sent,
                 (QStringList{QStringLiteral("POST /v1/appStoreVersionLocalizations"),
                              QStringLiteral("GET /v1/appInfos/info-next/appInfoLocalizations"),
                              QStringLiteral("POST /v1/appInfoLocalizations"), QStringLiteral("PATCH /v1/apps/app-1"),
                              QStringLiteral("DELETE /v1/appStoreVersionLocalizations/vl-en"),
                              QStringLiteral("DELETE /v1/appInfoLocalizations/il-en")}));
        // The new language copies every text of the one language the sheet
        // names, the primary language chosen, whichever language is shown:
        // its name too.
        const auto attributesOf = [&fixture](int index) {
            // Reads the attributes sent in the request at `index` of the list above: 0 creates the
            // version texts and 2 the app information, with the GET between them at 1. A change in
            // the order of the requests moves these indexes.
            return fixture.server->requests()
                .at(index)
                .body.toObject()[QStringLiteral("data")]
                .toObject()[QStringLiteral("attributes")]
                .toObject();
        };
        // German and not English, although English was shown when the save began: the source is
        // de-DE, the primary language chosen before the save.
        QCOMPARE(attributesOf(0)[QStringLiteral("description")].toString(), QStringLiteral("Notizen mit Ruhe."));
        QCOMPARE(attributesOf(2)[QStringLiteral("name")].toString(), QStringLiteral("Ruhige Notizen"));
        QCOMPARE(attributesOf(2)[QStringLiteral("subtitle")].toString(), QStringLiteral("Schreiben ohne Lärm"));
        QCOMPARE(attributesOf(2)[QStringLiteral("privacyPolicyUrl")].toString(),
                 QStringLiteral("https://example.com/de/datenschutz"));
        // An empty result shows that the server really dropped the resource, beyond having
        // received the request.
        QVERIFY(!fixture.server->resource(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-en")));
        QCOMPARE(fixture.server->resource(QStringLiteral("apps"), QStringLiteral("app-1"))
                     ->value(QStringLiteral("attributes"))[QStringLiteral("primaryLocale")]
                     .toString(),
                 QStringLiteral("de-DE"));

        // The model follows, so a new entity sees the saved state.
        AppLanguages reloaded(app->makeAppLanguages(fixture.service));
        // The app was not loaded again in between, so this passes only if the save also wrote its
        // results into the app's own model.
        QCOMPARE(localesOf(reloaded.availableLanguages.wrappedValue()),
                 (QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
        QCOMPARE(reloaded.primaryLanguage.wrappedValue().locale, QStringLiteral("de-DE"));
        fixture.stop();
    }

    // Store texts created and the app information then refused: the next
    // save finishes the language with the texts it made, and never creates
    // them again (the service refuses a duplicate).
    void aRefusedAppInformationAfterStoreTextsSendsNoDuplicate()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(app);
        AppLanguages languages(app->makeAppLanguages(fixture.service));
        QVERIFY(languages.addLanguage(QStringLiteral("fr-FR")));
        // Refuses one POST to this path. The version texts go to another path and come first, so
        // the save ends with half of the language created.
        fixture.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appInfoLocalizations"), 422);
        fixture.server->clearRequests();
        const QString failure = failureOf(languages.saveChanges());
        QVERIFY2(!failure.isEmpty(), "the refusal is told");
        // A language counts as added only with both of its localizations, so it stays pending with
        // one of them in place.
        QVERIFY(languages.isPendingAddition(QStringLiteral("fr-FR")));
        // Counts the French version texts on the server itself, so a duplicate would show as 2
        // whatever the client believes.
        const auto frenchTexts = [&fixture] {
            int count = 0;
            for (const QJsonObject &resource : fixture.server->resources(QStringLiteral("appStoreVersionLocalizations")))
                count += resource.value(QStringLiteral("attributes"))[QStringLiteral("locale")].toString() ==
                         QLatin1String("fr-FR");
            return count;
        };
        // The half that was created stays in the store; the failed save does not delete it again.
        QCOMPARE(frenchTexts(), 1);

        fixture.server->clearRequests();
        QCOMPARE(failureOf(languages.saveChanges()), QString());
        QStringList sent;
        // Reads are left out because the retry may look up what exists first; what matters is
        // which writes it sends.
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            if (request.method != QLatin1String("GET"))
                sent.append(request.method + QLatin1Char(' ') + request.path);
        // The one write is the missing half. A second POST of the version texts would be the
        // duplicate this test guards against.
        QCOMPARE(sent, QStringList{QStringLiteral("POST /v1/appInfoLocalizations")});
        QVERIFY(!languages.hasUnsavedChanges());
        // The id of the version texts comes from the first, failed save and that of the app
        // information from the second; the language needs both, for instance to be removed later.
        QVERIFY(languages.appStoreVersionLocalizationId(QStringLiteral("fr-FR")));
        QVERIFY(languages.appInfoLocalizationId(QStringLiteral("fr-FR")));
        QCOMPARE(frenchTexts(), 1);
        fixture.stop();
    }

    // A language added and not saved shows what its save will create from
    // the primary language chosen in the sheet, and follows that choice
    // while it is shown; once saved it shows what the service made, not the
    // copy it showed before.
    void aPendingLanguageShowsTheCopyOfThePrimaryChosen()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(app);
        AppLanguages languages(app->makeAppLanguages(fixture.service));
        AppStoryDescription texts(app,
                                  std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        QVERIFY(languages.addLanguage(QStringLiteral("fr-FR")));
        languages.setCurrentLanguage(QStringLiteral("fr-FR"));
        // No waiting is needed here: the copy is made from the English texts already loaded, as
        // en-US is still the primary language.
        QCOMPARE(texts.description.wrappedValue(), QStringLiteral("Notes that stay calm."));
        // The copy is a preview of what the save will create, not an edit by the user, so the text
        // entity must not offer it for saving.
        QVERIFY(!texts.hasUnsavedChanges());

        QVERIFY(languages.setPrimaryLanguage(QStringLiteral("de-DE")));
        // The shown language is still fr-FR; only the source of its copy changed, and the field
        // follows it.
        QTRY_COMPARE(texts.description.wrappedValue(), QStringLiteral("Notizen mit Ruhe."));
        QVERIFY(!texts.hasUnsavedChanges());
        // The note on a copied text names the language the copy is from.
        const kit::TrackedEditableFieldRow::Note note = copiedTextNote(app, CopiedText::description);
        QVERIFY2(note.text(QStringLiteral("Notizen mit Ruhe.")).contains(localeDisplayName(QStringLiteral("de-DE"))),
                 qPrintable(note.text(QStringLiteral("Notizen mit Ruhe."))));
        // The note belongs to a text that equals the current copy. The English text no longer does
        // once German is the source, so it gets no note.
        QCOMPARE(note.text(QStringLiteral("Notes that stay calm.")), QString());
        // Going back to en-US shows that the copy follows every change of the primary language and
        // not just the first.
        QVERIFY(languages.setPrimaryLanguage(QStringLiteral("en-US")));
        QTRY_COMPARE(texts.description.wrappedValue(), QStringLiteral("Notes that stay calm."));
        fixture.stop();
    }

    // The language shown becomes an addition while it is shown (shown
    // before the languages knew it, as after a reload of the app's details):
    // its fields take up the copy its save will make, and give it back up
    // when the addition is taken back.
    void theFieldsFollowTheAdditionsWhileALanguageIsShown()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(app);
        AppLanguages languages(app->makeAppLanguages(fixture.service));
        AppStoryDescription texts(app,
                                  std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        // Sets the locale on the app information directly, because setCurrentLanguage() would
        // ignore a language that is not in the list yet.
        app->appInfo()->setCurrentLocale(QStringLiteral("fr-FR"));
        QVERIFY(testing::runQueuedWork());
        // fr-FR has no texts in the store and is not an addition yet, so there is nothing to copy
        // and the field is empty.
        QCOMPARE(texts.description.wrappedValue(), QString());

        QVERIFY(languages.addLanguage(QStringLiteral("fr-FR")));
        // The language shown has not changed here, so the field can fill up only by reacting to
        // the addition itself.
        QTRY_COMPARE(texts.description.wrappedValue(), QStringLiteral("Notes that stay calm."));
        QVERIFY(!texts.hasUnsavedChanges());
        // Another addition leaves the copy shown as it is.
        QVERIFY(languages.addLanguage(QStringLiteral("it")));
        // Queued updates run before the comparison. Without this the check could pass simply
        // because a wrong update had not come through yet.
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(texts.description.wrappedValue(), QStringLiteral("Notes that stay calm."));
        QVERIFY(!texts.hasUnsavedChanges());
        fixture.stop();
    }

    // The app information replaced (a reload of the app's details), the
    // languages follow the language the new one shows.
    void followsTheAppInformationShown()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(app);
        AppLanguages languages(app->makeAppLanguages(fixture.service));
        // Holding this pointer keeps the replaced object alive, so that it can still change its
        // locale further down.
        const AppStore::AppInfoPtr first = app->appInfo();
        // Same id and localizations as the first and also showing en-US, so the object itself is
        // the only thing that differs.
        const auto replacement = std::make_shared<AppStore::AppInfo>(
            first->appInfoId(), first->appInfoLocalizations(), QStringLiteral("en-US"), std::nullopt, std::nullopt,
            std::nullopt, std::nullopt);
        app->setAppInfo(replacement);
        // Changed after the swap, so the languages must be listening to the new object and not
        // merely have read its locale once.
        replacement->setCurrentLocale(QStringLiteral("de-DE"));
        QCOMPARE(languages.currentLanguage().locale, QStringLiteral("de-DE"));
        // The one replaced no longer speaks for the app.
        first->setCurrentLocale(QStringLiteral("en-US"));
        // Had the languages kept listening to the first object, its change to en-US would have
        // moved them away from de-DE.
        QCOMPARE(languages.currentLanguage().locale, QStringLiteral("de-DE"));
        fixture.stop();
    }
};

// Provides main() with the application object that the event loop needs. The class with Q_OBJECT
// is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TstAppLanguages)
#include "tst_app_languages.moc"
