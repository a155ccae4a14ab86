#include "app_language_aware.h"
#include "event_turns.h"

#include <QSignalSpy>
#include <QTest>

using namespace tessaro;

namespace {

AppStore::AppPtr makeApp(std::optional<QString> currentLocale)
{
    auto info =
        std::make_shared<AppStore::AppInfo>(QStringLiteral("info-1"), QList<AppStore::AppInfoLocalization>{},
                                            currentLocale, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return std::make_shared<AppStore::App>(QStringLiteral("app-1"), QStringLiteral("Calm"), QStringLiteral("com.calm"),
                                           QStringLiteral("SKU"), QStringLiteral("en-US"), std::nullopt, info);
}

class Follower final : public QObject, public AppLanguageAware {
public:
    explicit Follower(AppStore::AppPtr app)
        : m_app(std::move(app))
    {
        loadData();
        observeLanguageChanges(this);
    }
    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override { loaded.append(currentStoreLanguage(*m_app)); }
    bool hasLanguageBoundChanges() const override { return edited; }
    QStringList loaded;
    bool edited = false;

private:
    AppStore::AppPtr m_app;
};

// One name bound to the language shown, read from the app information.
class NameFollower final : public QObject, public AppLanguageAware {
public:
    explicit NameFollower(AppStore::AppPtr app)
        : m_app(std::move(app))
    {
        bindToShownLanguage(name, [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            return localization ? std::optional(localization->appName) : std::nullopt;
        });
        loadData();
        observeLanguageChanges(this);
    }
    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override { ++loads; }
    bool hasLanguageBoundChanges() const override { return name.hasChanged(); }
    void discardLanguageBoundChanges() override { name.discardChanges(); }
    vantro::Tracked<QString> name;
    int loads = 0;

private:
    AppStore::AppPtr m_app;
};

// A name and a subtitle bound to the language shown, the subtitle before
// observing or after it.
class TextsFollower final : public QObject, public AppLanguageAware {
public:
    TextsFollower(AppStore::AppPtr app, bool subtitleLate)
        : m_app(std::move(app))
    {
        const auto subtitleOf = [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            return localization ? std::optional(localization->subtitle) : std::nullopt;
        };
        bindToShownLanguage(name, [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            return localization ? std::optional(localization->appName) : std::nullopt;
        });
        if (!subtitleLate)
            bindToShownLanguage(subtitle, subtitleOf);
        observeLanguageChanges(this);
        if (subtitleLate)
            bindToShownLanguage(subtitle, subtitleOf);
    }
    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override {}
    vantro::Tracked<QString> name;
    vantro::Tracked<QString> subtitle;

private:
    AppStore::AppPtr m_app;
};

void giveEnglishAndGerman(const AppStore::App &app)
{
    app.appInfo()->setAppInfoLocalizations(
        {{QStringLiteral("l-en"), QStringLiteral("Calm"), QStringLiteral("Quiet"), QStringLiteral("en-US"), {}, {}},
         {QStringLiteral("l-de"), QStringLiteral("Ruhig"), QStringLiteral("Leise"), QStringLiteral("de-DE"), {}, {}}});
}

// Tells `name` as the name German is created with while it is added and not
// saved yet (while `pending`).
AppStore::App::LanguageCopyTeller germanCopy(std::function<QString()> name,
                                             std::function<bool()> pending = [] { return true; })
{
    return {[pending](const QString &locale) { return pending() && locale == QStringLiteral("de-DE"); },
            [name] {
                LocalizationContent copy;
                copy.name = name();
                return copy;
            }};
}

} // namespace

// A name bound to the language shown that takes up the copy a language added
// and not saved yet will be created with.
class CopyFollower final : public QObject, public AppLanguageAware {
public:
    explicit CopyFollower(AppStore::AppPtr app)
        : m_app(std::move(app))
        , name(QString(), {[](const QString &value) {
                   return value.isEmpty() ? vantro::ValidationResult::required(QStringLiteral("Name"))
                                          : vantro::ValidationResult::valid();
               }})
    {
        bindToShownLanguage(
            name,
            [](const AppStore::App &shown) -> std::optional<QString> {
                const auto localization = shown.currentAppInfoLocalization();
                return localization ? std::optional(localization->appName) : std::nullopt;
            },
            [](const LocalizationContent &copy) -> std::optional<QString> { return copy.name; });
        observeLanguageChanges(this);
    }
    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override {}

private:
    AppStore::AppPtr m_app;

public:
    vantro::Tracked<QString> name;
};

// A description bound to the language shown, read from the current version.
class DescriptionFollower final : public QObject, public AppLanguageAware {
public:
    explicit DescriptionFollower(AppStore::AppPtr app)
        : m_app(std::move(app))
    {
        bindToShownLanguage(description, [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentVersionLocalization();
            return localization ? localization->description : std::nullopt;
        });
        observeLanguageChanges(this);
    }
    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override {}
    vantro::Tracked<QString> description;

private:
    AppStore::AppPtr m_app;
};

AppStore::AppStoreVersionPtr versionDescribedAs(const QString &id, const QString &englishDescription)
{
    return std::make_shared<AppStore::AppStoreVersion>(
        id, id, QStringLiteral("IOS"), std::nullopt, QStringLiteral("PREPARE_FOR_SUBMISSION"), std::nullopt,
        std::nullopt,
        QList<AppStore::AppStoreVersionLocalization>{
            {QStringLiteral("vl-en-") + id, englishDescription, QStringLiteral("en-US"), {}, {}, {}, {}, {}}},
        QList<AppStore::Build>{}, std::nullopt);
}

class TstAppLanguageAware : public QObject {
    Q_OBJECT

private slots:
    void reloadsOncePerChangeOfTheCurrentLocale()
    {
        const auto app = makeApp(std::nullopt);
        Follower follower(app);
        QCOMPARE(follower.loaded, QStringList{QStringLiteral("en-US")});

        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QTRY_COMPARE(follower.loaded.size(), 2);
        QCOMPARE(follower.loaded.last(), QStringLiteral("de-DE"));

        // The locale it already shows is no change: a reload would drop edits.
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.loaded.size(), 2);

        // Each change is answered before it returns, also one of two quick
        // ones: no turn goes by with another language's texts shown.
        app->appInfo()->setCurrentLocale(QStringLiteral("fr-FR"));
        QCOMPARE(follower.loaded.last(), QStringLiteral("fr-FR"));
        app->appInfo()->setCurrentLocale(QStringLiteral("ja"));
        QCOMPARE(follower.loaded, (QStringList{"en-US", "de-DE", "fr-FR", "ja"}));
    }

    // A fresh load of the app's details from the service is shown, but never
    // over language-bound edits not saved yet.
    void aReloadOfTheDetailsSparesEdits()
    {
        const auto app = makeApp(QStringLiteral("en-US"));
        Follower follower(app);
        follower.edited = true;
        emit app->detailsReloaded();
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.loaded.size(), 1);
        follower.edited = false;
        emit app->detailsReloaded();
        QTRY_COMPARE(follower.loaded.size(), 2);
    }

    void aReplacedAppInfoIsFollowedToo()
    {
        const auto app = makeApp(QStringLiteral("en-US"));
        Follower follower(app);
        const auto replacement = std::make_shared<AppStore::AppInfo>(
            QStringLiteral("info-2"), QList<AppStore::AppInfoLocalization>{}, QStringLiteral("it-IT"), std::nullopt,
            std::nullopt, std::nullopt, std::nullopt);
        app->setAppInfo(replacement);
        QTRY_COMPARE(follower.loaded.last(), QStringLiteral("it-IT"));
        const qsizetype before = follower.loaded.size();
        replacement->setCurrentLocale(QStringLiteral("es-ES"));
        QTRY_COMPARE(follower.loaded.size(), before + 1);
        QCOMPARE(follower.loaded.last(), QStringLiteral("es-ES"));
    }

    void aReleasedEntityIsNotReloaded()
    {
        const auto app = makeApp(QStringLiteral("en-US"));
        auto follower = std::make_unique<Follower>(app);
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        follower.reset(); // released right after the switch it answered
        app->appInfo()->setCurrentLocale(QStringLiteral("fr-FR"));
        QVERIFY(testing::runQueuedWork());
    }

    // An edit of the language left goes with the switch; a name typed after
    // it, even in the switch's own turn, is one of the language shown.
    void aSwitchKeepsOnlyWhatIsTypedAfterIt_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("to a language with app information") << "de-DE"
                                                            << "Ruhig";
        QTest::newRow("to a language without") << "it"
                                               << "";
    }
    void aSwitchKeepsOnlyWhatIsTypedAfterIt()
    {
        QFETCH(QString, to);
        QFETCH(QString, loaded);
        const auto app = makeApp(QStringLiteral("en-US"));
        app->appInfo()->setAppInfoLocalizations(
            {{QStringLiteral("l-en"), QStringLiteral("Calm"), QString(), QStringLiteral("en-US"), {}, {}},
             {QStringLiteral("l-de"), QStringLiteral("Ruhig"), QString(), QStringLiteral("de-DE"), {}, {}}});
        NameFollower follower(app);
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Calm"));

        follower.name.setWrappedValue(QStringLiteral("Calm Notes"));
        app->appInfo()->setCurrentLocale(to);
        QTRY_COMPARE(follower.loads, 2);
        QCOMPARE(follower.name.wrappedValue(), loaded);
        QVERIFY(!follower.name.hasChanged());

        // A key pressed in the turn of a switch edits the text the field
        // shows by then: the new language's, never the one left ("Calm!"
        // kept as the German name).
        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        QTRY_COMPARE(follower.loads, 3);
        app->appInfo()->setCurrentLocale(to);
        QCOMPARE(follower.name.wrappedValue(), loaded);
        follower.name.setWrappedValue(follower.name.wrappedValue() + QStringLiteral("!"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.loads, 4);
        QCOMPARE(follower.name.wrappedValue(), loaded + QStringLiteral("!"));
        QCOMPARE(follower.name.originalValue(), loaded);
        QVERIFY(follower.name.hasChanged());
    }

    // A text bound after the entity began to observe follows the language
    // as one bound before: it shows the language shown, drops an edit of the
    // language left and keeps one typed after the switch.
    void aTextBoundLateFollowsTheLanguageAsTheOthers_data()
    {
        QTest::addColumn<bool>("late");
        QTest::newRow("bound before observing") << false;
        QTest::newRow("bound after observing") << true;
    }
    void aTextBoundLateFollowsTheLanguageAsTheOthers()
    {
        QFETCH(bool, late);
        const auto app = makeApp(QStringLiteral("en-US"));
        giveEnglishAndGerman(*app);
        TextsFollower follower(app, late);
        QCOMPARE(follower.subtitle.wrappedValue(), QStringLiteral("Quiet"));
        QVERIFY(!follower.subtitle.hasChanged());

        follower.subtitle.setWrappedValue(QStringLiteral("Quiet notes"));
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QCOMPARE(follower.subtitle.wrappedValue(), QStringLiteral("Leise"));
        follower.subtitle.setWrappedValue(QStringLiteral("Leise Notizen"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.subtitle.wrappedValue(), QStringLiteral("Leise Notizen"));
        QCOMPARE(follower.subtitle.originalValue(), QStringLiteral("Leise"));

        // Gone with the language, as the name.
        app->appInfo()->setCurrentLocale(QStringLiteral("it"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.subtitle.wrappedValue(), QString());
        QVERIFY(!follower.subtitle.hasChanged());
    }

    // A language added and not saved shows what its save will create, as
    // stored (nothing to send, nothing required missing); typing over it is
    // an edit of it, and the language saved keeps the field as it reads.
    void aPendingLanguageShowsItsCopyAsStored()
    {
        const auto app = makeApp(QStringLiteral("en-US"));
        app->appInfo()->setAppInfoLocalizations(
            {{QStringLiteral("l-en"), QStringLiteral("Calm"), QStringLiteral("Quiet"), QStringLiteral("en-US"), {}, {}}});
        bool pending = true;
        QObject teller;
        app->setLanguageCopyTeller(&teller, germanCopy([] { return QStringLiteral("Calm"); }, [&pending] { return pending; }));
        CopyFollower follower(app);

        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Calm"));
        QVERIFY(!follower.name.hasChanged());
        QVERIFY(follower.name.validationResult().isValid());

        // Another language the model holds nothing of still shows nothing.
        app->appInfo()->setCurrentLocale(QStringLiteral("fr-FR"));
        QCOMPARE(follower.name.wrappedValue(), QString());

        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        follower.name.setWrappedValue(QStringLiteral("Ruhig"));
        QVERIFY(follower.name.hasChanged());
        QCOMPARE(follower.name.originalValue(), QStringLiteral("Calm"));

        // Saved: the model holds the copy now; the edit stays one.
        pending = false;
        app->appInfo()->setAppInfoLocalizations(
            {{QStringLiteral("l-en"), QStringLiteral("Calm"), QStringLiteral("Quiet"), QStringLiteral("en-US"), {}, {}},
             {QStringLiteral("l-de"), QStringLiteral("Calm"), QString(), QStringLiteral("de-DE"), {}, {}}});
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Ruhig"));
        QCOMPARE(follower.name.originalValue(), QStringLiteral("Calm"));
        follower.name.discardChanges();
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Calm"));
    }

    // What the save of the language creates may differ from the copy shown
    // (the primary language changed meanwhile, the service wrote its own):
    // the copy was never what the store holds, so an untouched field takes
    // up the store's text, and an edit is measured against it.
    void theCopyGivesWayToWhatTheSaveCreated_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("changed");
        QTest::newRow("untouched") << QString() << "Gelassen" << false;
        QTest::newRow("typed over the copy") << "Ruhig" << "Ruhig" << true;
        QTest::newRow("typed what the save made") << "Gelassen" << "Gelassen" << false;
    }
    void theCopyGivesWayToWhatTheSaveCreated()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, changed);
        const auto app = makeApp(QStringLiteral("en-US"));
        app->appInfo()->setAppInfoLocalizations(
            {{QStringLiteral("l-en"), QStringLiteral("Calm"), QString(), QStringLiteral("en-US"), {}, {}}});
        bool pending = true;
        QObject teller;
        app->setLanguageCopyTeller(&teller, germanCopy([] { return QStringLiteral("Calm"); }, [&pending] { return pending; }));
        CopyFollower follower(app);
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Calm"));
        if (!typed.isEmpty())
            follower.name.setWrappedValue(typed);

        pending = false;
        app->appInfo()->setAppInfoLocalizations(
            {{QStringLiteral("l-en"), QStringLiteral("Calm"), QString(), QStringLiteral("en-US"), {}, {}},
             {QStringLiteral("l-de"), QStringLiteral("Gelassen"), QString(), QStringLiteral("de-DE"), {}, {}}});
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.name.wrappedValue(), shown);
        QCOMPARE(follower.name.originalValue(), QStringLiteral("Gelassen"));
        QCOMPARE(follower.name.hasChanged(), changed);
    }

    // The copy shown follows what the additions would copy while it is
    // shown, not only at the next switch; an edit over it stays.
    void theCopyShownFollowsWhatTheAdditionsCopy_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("untouched") << false;
        QTest::newRow("edited") << true;
    }
    void theCopyShownFollowsWhatTheAdditionsCopy()
    {
        QFETCH(bool, edited);
        const auto app = makeApp(QStringLiteral("en-US"));
        QString source = QStringLiteral("Calm");
        QObject teller;
        app->setLanguageCopyTeller(&teller, germanCopy([&source] { return source; }));
        CopyFollower follower(app);
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Calm"));
        if (edited)
            follower.name.setWrappedValue(QStringLiteral("Ruhig"));

        source = QStringLiteral("Serene");
        emit app->pendingLanguageCopyChanged();
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.name.wrappedValue(), edited ? QStringLiteral("Ruhig") : QStringLiteral("Serene"));
        QCOMPARE(follower.name.originalValue(), QStringLiteral("Serene"));
        QCOMPARE(follower.name.hasChanged(), edited);
    }

    // Of several tellers the last one made that still lives speaks; when it
    // goes the one before speaks again, and once none is left nothing is
    // copied (and nothing calls into one gone).
    void theLastLivingTellerSpeaks()
    {
        const auto app = makeApp(QStringLiteral("en-US"));
        const auto telling = [](const QString &name) { return germanCopy([name] { return name; }); };
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        app->setLanguageCopyTeller(first.get(), telling(QStringLiteral("First")));
        app->setLanguageCopyTeller(second.get(), telling(QStringLiteral("Second")));
        // Told again (a sheet built anew for the same editor): still one teller.
        app->setLanguageCopyTeller(second.get(), telling(QStringLiteral("Second")));
        CopyFollower follower(app);
        app->appInfo()->setCurrentLocale(QStringLiteral("de-DE"));
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Second"));

        QSignalSpy told(app.get(), &AppStore::App::pendingLanguageCopyChanged);
        second.reset();
        QCOMPARE(told.count(), 1);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("First"));
        first.reset();
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.name.wrappedValue(), QString());
        QVERIFY(!app->pendingLanguageCopy(QStringLiteral("de-DE")));
    }

    // Another version selected, whose localization of the language shown
    // says something else: a field holding no edit shows that version's
    // text, one holding an edit keeps it.
    void anotherVersionShowsItsOwnTexts_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("unedited") << false;
        QTest::newRow("edited") << true;
    }

    void anotherVersionShowsItsOwnTexts()
    {
        QFETCH(bool, edited);
        const auto app = makeApp(QStringLiteral("en-US"));
        const auto first = versionDescribedAs(QStringLiteral("1.0"), QStringLiteral("Calm for hikers."));
        const auto next = versionDescribedAs(QStringLiteral("1.1"), QStringLiteral("Calm for climbers."));
        app->setVersions({first, next});
        app->setSelectedVersion(first);
        DescriptionFollower follower(app);
        QCOMPARE(follower.description.wrappedValue(), QStringLiteral("Calm for hikers."));
        if (edited)
            follower.description.setWrappedValue(QStringLiteral("Calm for everyone."));

        app->setSelectedVersion(next);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(follower.description.wrappedValue(),
                 edited ? QStringLiteral("Calm for everyone.") : QStringLiteral("Calm for climbers."));
        QCOMPARE(follower.description.hasChanged(), edited);
        if (!edited) {
            app->setSelectedVersion(first);
            QVERIFY(testing::runQueuedWork());
            QCOMPARE(follower.description.wrappedValue(), QStringLiteral("Calm for hikers."));
            QVERIFY(!follower.description.hasChanged());
        }
    }

    void localeNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("german in germany") << "de-DE"
                                           << "Deutsch (Deutschland)";
        QTest::newRow("plain language") << "fr"
                                        << "français";
        QTest::newRow("unknown code") << "xx-YY"
                                      << "xx-YY";
        QTest::newRow("empty") << ""
                               << "";
    }

    void localeNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(localeDisplayName(code), name);
    }
};

QTEST_MAIN(TstAppLanguageAware)
#include "tst_app_language_aware.moc"
