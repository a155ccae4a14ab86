#include "app_language_aware.h"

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

} // namespace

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
        QTest::qWait(20);
        QCOMPARE(follower.loaded.size(), 2);

        // Two quick changes end on the second locale.
        app->appInfo()->setCurrentLocale(QStringLiteral("fr-FR"));
        app->appInfo()->setCurrentLocale(QStringLiteral("ja"));
        QTRY_COMPARE(follower.loaded.last(), QStringLiteral("ja"));
        QTest::qWait(20);
        QCOMPARE(follower.loaded.size(), 3);
    }

    // A fresh load of the app's details from the service is shown, but never
    // over language-bound edits not saved yet.
    void aReloadOfTheDetailsSparesEdits()
    {
        const auto app = makeApp(QStringLiteral("en-US"));
        Follower follower(app);
        follower.edited = true;
        emit app->detailsReloaded();
        QTest::qWait(20);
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
        follower.reset(); // before the queued reload runs
        QTest::qWait(20);
        app->appInfo()->setCurrentLocale(QStringLiteral("fr-FR"));
        QTest::qWait(20);
    }

    // The reload of a switch comes a turn late: an edit of the language left
    // goes with it, a name typed before it is one of the language loaded.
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

        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        QTRY_COMPARE(follower.loads, 3);
        app->appInfo()->setCurrentLocale(to);
        follower.name.setWrappedValue(QStringLiteral("Notes"));
        QTRY_COMPARE(follower.loads, 4);
        QCOMPARE(follower.name.wrappedValue(), QStringLiteral("Notes"));
        QCOMPARE(follower.name.originalValue(), loaded);
        QVERIFY(follower.name.hasChanged());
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
