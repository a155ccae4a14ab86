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
