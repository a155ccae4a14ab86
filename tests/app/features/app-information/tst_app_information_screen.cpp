#include "app_information_fixture.h"
#include "app_store_error_view.h"
#include "app_store_information_view.h"
#include "app_store_section_container.h"
#include "generic_module_view.h"
#include "submission_manager.h"
#include "vantro_save_prompt.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;
using View = AppStoreInformationView;

class TstAppInformationScreen : public QObject {
    Q_OBJECT

    fixtures::AppInformationFixture m_asc;

    std::unique_ptr<View> makeScreen()
    {
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 900);
        screen->show();
        return screen;
    }

    static QStringList sectionIds(const View &screen)
    {
        QStringList ids;
        for (const auto &section : screen.sections())
            ids.append(section->id());
        return ids;
    }

private slots:
    void init() { QVERIFY(m_asc.start()); }
    void cleanup() { m_asc.stop(); }

    void showsTheSixSectionsInDisplayOrder()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);

        QCOMPARE(sectionIds(*screen),
                 (QStringList{"app-essentials", "app-story-description", "version-release-section",
                              "privacy-compliance", "support-contact", "submission-confirmation"}));
        QList<int> orders;
        for (const auto &section : screen->sections())
            orders.append(section->displayOrder());
        QCOMPARE(orders, (QList<int>{100, 200, 300, 500, 700, 1000}));
        QVERIFY(screen->sectionContainer()->overrideCanEdit());
        QVERIFY(screen->moduleFrame()->savePrompt());
        // The placeholders of sections built elsewhere register nothing.
        for (const QString id : {"version-release-section"}) {
            QVERIFY(screen->sectionContainer()->viewOf(id));
            for (const auto &section : screen->sections())
                if (section->id() == id)
                    QVERIFY(!section->entity());
        }
    }

    void aReleasedVersionIsShownReadOnlyWithoutSavePrompt()
    {
        m_asc.select(QStringLiteral("app-2"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);

        QVERIFY(!screen->isEditable());
        QVERIFY(!screen->sectionContainer()->overrideCanEdit());
        QVERIFY(!screen->moduleFrame()->savePrompt());
        QVERIFY(!screen->moduleFrame()->readinessElement());
        QVERIFY(!screen->sectionContainer()->isEnabledTo(screen.get()));
    }

    void withNoAppSelectedNothingLoads()
    {
        auto screen = makeScreen();
        QTest::qWait(50);
        QCOMPARE(screen->viewState(), View::ViewState::idle);
        QVERIFY(screen->loadingView()->isVisible());
        QVERIFY(m_asc.server->requests().isEmpty());
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("offersRetry");
        QTest::newRow("unauthorized") << 401 << true;
        QTest::newRow("server error") << 500 << false;
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, offersRetry);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        m_asc.server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersions/v-next"), status);
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::error);
        QVERIFY(screen->errorView()->isVisible());
        QCOMPARE(screen->errorView()->retryButton() != nullptr, offersRetry);
        QCOMPARE(screen->submissionManager()->registeredEntities().size(), 0);
        if (!offersRetry)
            return;
        screen->errorView()->retryButton()->click();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
    }

    void aNetworkFailureOffersRetry()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        m_asc.server->stop();
        auto screen = makeScreen();
        QTRY_COMPARE_WITH_TIMEOUT(screen->viewState(), View::ViewState::error, 10000);
        QCOMPARE(screen->error()->errorCase(), AppStoreError::Case::NetworkError);
        QVERIFY(screen->errorView()->retryButton());
        QSignalSpy states(screen.get(), &View::viewStateChanged);
        screen->errorView()->retryButton()->click();
        QTRY_VERIFY(!states.isEmpty());
        QCOMPARE(states.first().first().value<View::ViewState>(), View::ViewState::loading);
    }
};

QTEST_MAIN(TstAppInformationScreen)
#include "tst_app_information_screen.moc"
