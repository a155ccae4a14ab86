#include "../app-information/app_information_fixture.h"
#include "app_language_aware.h"
#include "app_languages.h"
#include "app_store_information_view.h"
#include "cancel_review_floating_button.h"
#include "default_app_release_service.h"
#include "pointer_events.h"
#include "readiness_fixture.h"
#include "settings_store.h"
#include "submission_confirmation.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "tracked_editable_field_row.h"
#include "vantro_save_prompt.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QJsonObject>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using View = AppStoreInformationView;

// The readiness bar on the App Information screen, over the fake App Store
// Connect server.
class TstReadinessScreen : public QObject {
    Q_OBJECT

    fixtures::AppInformationFixture m_asc;

    std::unique_ptr<View> makeScreen(std::shared_ptr<AppReleaseService> releaseService = {})
    {
        EnvironmentValues environment = m_asc.environment();
        environment.appReleaseService = std::move(releaseService);
        auto screen = std::make_unique<View>(environment, m_asc.settings);
        screen->resize(1200, 900);
        screen->show();
        return screen;
    }

    static SubmissionReadinessView *bar(View &screen)
    {
        return screen.moduleFrame() ? qobject_cast<SubmissionReadinessView *>(screen.moduleFrame()->readinessElement())
                                    : nullptr;
    }

    static qsizetype mustFix(View &screen)
    {
        return bar(screen)->controller()->provider()->readinessReport()->mustFix.size();
    }

private slots:
    void init() { QVERIFY(m_asc.start()); }
    void cleanup() { m_asc.stop(); }

    void theBarCountsIssuesWhileTheUserTypes()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QVERIFY(bar(*screen));
        auto *button = bar(*screen)->floatingButton();
        QTRY_VERIFY(button->isVisible());
        const qsizetype before = mustFix(*screen);
        QCOMPARE(button->badgeText(), QString::number(before));

        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTRY_COMPARE(button->badgeText(), QString::number(before + 1));
        QCOMPARE(button->titleText(), QStringLiteral("Fix Issues"));
        QTest::keyClicks(line, QStringLiteral("Calm Notes Pro"));
        QTRY_COMPARE(button->badgeText(), QString::number(before));
    }

    void submitForReviewGoesThroughTheReleaseService()
    {
        m_asc.attachBuildToNext();
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto service = std::make_shared<fixtures::RecordingReleaseService>();
        auto screen = makeScreen(service);
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        for (const auto &registered : screen->submissionManager()->registeredEntities()) {
            if (auto confirmation = std::dynamic_pointer_cast<SubmissionConfirmation>(registered))
                confirmation->confirmAll();
        }
        auto *button = bar(*screen)->floatingButton();
        // Should-fix issues do not hold a submission back.
        QTRY_VERIFY(bar(*screen)->controller()->provider()->readinessReport()->isReadyForSubmission);
        QVERIFY(button->titleText() != QStringLiteral("Fix Issues"));
        QVERIFY(testing::clickWhenReachable(button));
        if (QMessageBox *question = bar(*screen)->confirmation())
            QVERIFY(testing::clickWhenReachable(question->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        QTRY_COMPARE(service->submits, 1);
        QCOMPARE(service->submitted->id, QStringLiteral("v-next"));
        QCOMPARE(service->submitted->appId, QStringLiteral("app-1"));
        QCOMPARE(service->submittedPlatform, QStringLiteral("IOS"));
        // The screen takes the new submission and its bar offers to withdraw it.
        QTRY_VERIFY(app->selectedVersion()->reviewSubmission());
        QCOMPARE(app->selectedVersion()->reviewSubmission()->id, QStringLiteral("rs-v-next"));
        QTRY_VERIFY(bar(*screen) && bar(*screen)->cancelButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(bar(*screen)->cancelButton()));
        QTRY_VERIFY(bar(*screen)->confirmation());
        QCOMPARE(service->cancels, 0);
        QVERIFY(testing::clickWhenReachable(
            bar(*screen)->confirmation()->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        QTRY_COMPARE(service->cancels, 1);
        QCOMPARE(service->cancelled, QStringLiteral("rs-v-next"));
        QTRY_VERIFY(!app->selectedVersion()->reviewSubmission());
        QTRY_VERIFY(bar(*screen) && bar(*screen)->floatingButton()->isVisible());
    }

    void submitForReviewThroughTheLiveReleaseService()
    {
        m_asc.attachBuildToNext();
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen(std::make_shared<DefaultAppReleaseService>(m_asc.provider));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        for (const auto &registered : screen->submissionManager()->registeredEntities()) {
            if (auto confirmation = std::dynamic_pointer_cast<SubmissionConfirmation>(registered))
                confirmation->confirmAll();
        }
        auto *button = bar(*screen)->floatingButton();
        // Should-fix issues do not hold a submission back.
        QTRY_VERIFY(bar(*screen)->controller()->provider()->readinessReport()->isReadyForSubmission);
        QVERIFY(button->titleText() != QStringLiteral("Fix Issues"));
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(button));
        if (QMessageBox *question = bar(*screen)->confirmation())
            QVERIFY(testing::clickWhenReachable(question->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        QTRY_VERIFY_WITH_TIMEOUT(app->selectedVersion()->reviewSubmission(), 10000);
        QStringList writes;
        for (const auto &request : m_asc.server->requests()) {
            if (request.method != QLatin1String("GET"))
                writes << request.method + QLatin1Char(' ') + request.path;
        }
        const QString id = app->selectedVersion()->reviewSubmission()->id;
        QCOMPARE(writes, (QStringList{QStringLiteral("POST /v1/reviewSubmissions"),
                                      QStringLiteral("POST /v1/reviewSubmissionItems"),
                                      QStringLiteral("PATCH /v1/reviewSubmissions/") + id}));
        QVERIFY(!bar(*screen)->controller()->showingErrorAlert());
    }

    // A language the user added and has not saved yet goes to App Store
    // Connect before the version goes to App Review, within the same save as
    // the edits; a language that cannot be created stops the submission, and
    // the user is told why.
    void submittingSavesThePendingLanguagesFirst_data()
    {
        QTest::addColumn<bool>("languageFails");
        QTest::newRow("created") << false;
        QTest::newRow("refused") << true;
    }
    void submittingSavesThePendingLanguagesFirst()
    {
        QFETCH(bool, languageFails);
        m_asc.attachBuildToNext();
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen(std::make_shared<DefaultAppReleaseService>(m_asc.provider));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        for (const auto &registered : screen->submissionManager()->registeredEntities()) {
            if (auto confirmation = std::dynamic_pointer_cast<SubmissionConfirmation>(registered))
                confirmation->confirmAll();
        }
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        QVERIFY(languages);
        QVERIFY(languages->addLanguage(QStringLiteral("fr-FR")));
        QVERIFY(languages->hasUnsavedChanges());
        QTRY_VERIFY(bar(*screen)->controller()->provider()->readinessReport()->isReadyForSubmission);
        // The store answers the language late, so the submission could overtake it.
        m_asc.server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (languageFails)
            m_asc.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 409);
        m_asc.server->clearRequests();

        QVERIFY(testing::clickWhenReachable(bar(*screen)->floatingButton()));
        if (QMessageBox *question = bar(*screen)->confirmation())
            QVERIFY(testing::clickWhenReachable(question->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        const auto writes = [this] {
            QStringList sent;
            for (const auto &request : m_asc.server->requests())
                if (request.method != QLatin1String("GET"))
                    sent << request.method + QLatin1Char(' ') + request.path;
            return sent;
        };
        const QString language = QStringLiteral("POST /v1/appStoreVersionLocalizations");
        const QString submission = QStringLiteral("POST /v1/reviewSubmissions");
        if (languageFails) {
            QTRY_VERIFY_WITH_TIMEOUT(bar(*screen)->errorAlert() && bar(*screen)->errorAlert()->isVisible(), 10000);
            // The store has answered the language; nothing was sent after it.
            QVERIFY(writes().contains(language));
            QVERIFY2(!writes().contains(submission), qPrintable(writes().join(u'|')));
            const QString told = bar(*screen)->errorAlert()->text() + bar(*screen)->errorAlert()->informativeText();
            QVERIFY2(told.contains(QStringLiteral("French")) || told.contains(QStringLiteral("fr-FR")), qPrintable(told));
            QVERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
            QVERIFY(!app->selectedVersion()->reviewSubmission());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(app->selectedVersion()->reviewSubmission(), 10000);
        const QStringList sent = writes();
        QVERIFY2(sent.contains(language) && sent.contains(submission), qPrintable(sent.join(u'|')));
        QVERIFY2(sent.indexOf(language) < sent.indexOf(submission), qPrintable(sent.join(u'|')));
        QVERIFY(!languages->hasUnsavedChanges());
        bool french = false;
        for (const QJsonObject &resource : m_asc.server->resources(QStringLiteral("appStoreVersionLocalizations")))
            french = french || resource.value("attributes").toObject().value("locale") == QLatin1String("fr-FR");
        QVERIFY(french);
        QVERIFY(!bar(*screen)->controller()->showingErrorAlert());
    }

    // The languages saved on the way to a submission, once the settings
    // file can no longer be written (the checklist was confirmed while it
    // could): the submission goes ahead, and what the save could not keep,
    // where a copied language's texts came from, is told where the user
    // looks after it, as after any other save of the languages.
    void aSubmissionTellsWhatItsSaveCouldNotKeep()
    {
        m_asc.attachBuildToNext();
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("settings"));
        QVERIFY(QDir().mkpath(folder));
        const auto settings = std::make_shared<SettingsStore>(folder + QStringLiteral("/defaults.ini"));
        LocalSubmissionConfirmationRepository confirmations(settings);
        testing::waitFor(confirmations.saveState(app->id(), true, true, true));
        EnvironmentValues environment = m_asc.environment();
        environment.appReleaseService = std::make_shared<DefaultAppReleaseService>(m_asc.provider);
        auto screen = std::make_unique<View>(environment, settings);
        screen->resize(1200, 900);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QTRY_VERIFY(bar(*screen)->controller()->provider()->readinessReport()->isReadyForSubmission);
        // A file where the settings' folder was: nothing can be written there any more.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        QVERIFY(languages->addLanguage(QStringLiteral("fr-FR")));
        QTRY_VERIFY(bar(*screen)->controller()->provider()->readinessReport()->isReadyForSubmission);

        QVERIFY(testing::clickWhenReachable(bar(*screen)->floatingButton()));
        if (QMessageBox *question = bar(*screen)->confirmation())
            QVERIFY(testing::clickWhenReachable(question->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        QTRY_VERIFY_WITH_TIMEOUT(app->selectedVersion()->reviewSubmission(), 10000);
        QVERIFY(!languages->hasUnsavedChanges());
        QVERIFY(!bar(*screen)->controller()->showingErrorAlert());
        // The page went read-only with the submission: the note comes with it.
        QTRY_VERIFY(bar(*screen)->submissionNotice() && bar(*screen)->submissionNotice()->isVisible());
        const QString told = bar(*screen)->submissionNotice()->text();
        QVERIFY2(told.contains(QStringLiteral("could not be written")) &&
                     told.contains(localeDisplayName(QStringLiteral("fr-FR"))),
                 qPrintable(told));
        QVERIFY(testing::clickWhenReachable(bar(*screen)->submissionNotice()->findChild<QPushButton *>(
            QStringLiteral("noticeOk"))));
        QTRY_VERIFY(!bar(*screen)->submissionNotice());
        QVERIFY(!bar(*screen)->controller()->submissionNotice());
    }
};

QTEST_MAIN(TstReadinessScreen)
#include "tst_readiness_screen.moc"
