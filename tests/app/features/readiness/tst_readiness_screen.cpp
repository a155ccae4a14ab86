#include "../app-information/app_information_fixture.h"
#include "app_language_aware.h"
#include "app_languages.h"
#include "app_store_information_view.h"
#include "app_store_section_container.h"
#include "cancel_review_floating_button.h"
#include "default_app_release_service.h"
#include "focus_walk.h"
#include "form_layout.h"
#include "idle_work.h"
#include "pointer_events.h"
#include "readiness_fixture.h"
#include "settings_store.h"
#include "still_pointer_guard.h"
#include "submission_confirmation.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "tracked_editable_field_row.h"
#include "vantro_save_prompt.h"

#include <QApplication>
#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QJsonObject>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QLabel>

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

    // The tester's window: 900 by 600, its page ready to go to App Review
    // with a rejection risk left, over the live release service whose
    // submission App Store Connect answers late.
    std::unique_ptr<View> submittableScreen()
    {
        m_asc.attachBuildToNext();
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        EnvironmentValues environment = m_asc.environment();
        environment.appReleaseService = std::make_shared<DefaultAppReleaseService>(m_asc.provider);
        auto screen = std::make_unique<View>(environment, m_asc.settings);
        screen->resize(900, 600);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get()) ||
            !QTest::qWaitFor([&] { return screen->viewState() == View::ViewState::loaded && bar(*screen); }, 10000))
            return nullptr;
        for (const auto &registered : screen->submissionManager()->registeredEntities()) {
            if (auto confirmation = std::dynamic_pointer_cast<SubmissionConfirmation>(registered))
                confirmation->confirmAll();
        }
        const auto provider = bar(*screen)->controller()->provider();
        if (!QTest::qWaitFor(
                [&] { return provider->readinessReport() && provider->readinessReport()->isReadyForSubmission; },
                10000))
            return nullptr;
        // A risk left, so the submission goes through the question.
        if (provider->readinessReport()->shouldFix.isEmpty())
            return nullptr;
        m_asc.server->setLatency(std::chrono::milliseconds(800), QStringLiteral("/v1/reviewSubmission"));
        return screen;
    }

    // Clicks the readiness card with the pointer put there and left at rest,
    // then answers the question by keys: Shift+Tab to "Submit Anyway", Space.
    // Where the pointer rests, or nothing when the question did not come.
    static std::optional<QPoint> submitByKeysFromTheCard(View &screen)
    {
        SubmissionReadinessFloatingButton *card = bar(screen)->floatingButton();
        if (!QTest::qWaitFor([&] { return testing::reachable(card); }, 10000))
            return std::nullopt;
        // Where the card has come to stand, as the tester sees it: the bar
        // lays itself out as what it shows comes in.
        if (!testing::waitUntilIdle(bar(screen), std::chrono::milliseconds(300)).idle)
            return std::nullopt;
        const QPoint local = card->rect().center();
        const QPoint rest = card->mapToGlobal(local);
        QCursor::setPos(rest);
        QTest::mouseMove(card, local);
        QTest::mouseClick(card, Qt::LeftButton, {}, local);
        if (!QTest::qWaitFor([&] { return bar(screen)->confirmation() && bar(screen)->confirmation()->isVisible(); },
                             5000))
            return std::nullopt;
        QMessageBox *question = bar(screen)->confirmation();
        auto *proceed = question->findChild<QPushButton *>(QStringLiteral("confirmProceed"));
        QApplication::setActiveWindow(question);
        if (!QTest::qWaitFor([&] { return question->isActiveWindow(); }, 5000) ||
            !testing::tabTo(proceed, Qt::Key_Backtab))
            return std::nullopt;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        return rest;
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

    // The card that offers to withdraw the review comes up by itself where
    // the submit card stood, under a pointer that has not moved since it
    // clicked that card: it is not drawn hovered, and a click there before
    // the pointer moves was aimed at the card that was there. Once the
    // pointer moves, the card is the user's.
    void theCancelCardTakesNoClickFromTheStillPointer()
    {
        auto screen = submittableScreen();
        QVERIFY(screen);
        const std::optional<QPoint> rest = submitByKeysFromTheCard(*screen);
        QVERIFY(rest);
        QTRY_VERIFY_WITH_TIMEOUT(bar(*screen)->cancelButton()->isVisible(), 10000);
        CancelReviewFloatingButton *cancel = bar(*screen)->cancelButton();
        QTRY_VERIFY(cancel->isEnabled());
        const QPoint onCancel = cancel->mapFromGlobal(*rest);
        // It came where the pointer rests.
        QTRY_VERIFY2(testing::reachable(cancel) && kit::StillPointerGuard::isOver(cancel),
                     qPrintable(QStringLiteral("resting at %1,%2; the card at %3,%4 %5×%6; on top there: %7")
                                    .arg(rest->x())
                                    .arg(rest->y())
                                    .arg(cancel->mapToGlobal(QPoint()).x())
                                    .arg(cancel->mapToGlobal(QPoint()).y())
                                    .arg(cancel->width())
                                    .arg(cancel->height())
                                    .arg(QApplication::topLevelAt(*rest) ? QApplication::topLevelAt(*rest)->objectName()
                                                                         : QStringLiteral("nothing"))));
        QVERIFY(cancel->rect()
                    .marginsRemoved(
                        QMargins(FloatingCard::kRoom, FloatingCard::kRoom, FloatingCard::kRoom, FloatingCard::kRoom))
                    .contains(onCancel));
        QTRY_VERIFY(screen->moduleFrame()->floatingBar()->childAt(
                        cancel->mapTo(screen->moduleFrame()->floatingBar(), onCancel)) == cancel ||
                    cancel->isAncestorOf(screen->moduleFrame()->floatingBar()->childAt(
                        cancel->mapTo(screen->moduleFrame()->floatingBar(), onCancel))));
        QVERIFY(!cancel->isHovered());
        QTest::mouseClick(cancel, Qt::LeftButton, {}, onCancel);
        QCoreApplication::processEvents();
        QVERIFY(!bar(*screen)->confirmation());
        QVERIFY(!cancel->isHovered());

        const QPoint moved = onCancel + QPoint(6, 0);
        QCursor::setPos(cancel->mapToGlobal(moved));
        QTest::mouseMove(cancel, moved);
        QTRY_VERIFY(cancel->isHovered());
        QTest::mouseClick(cancel, Qt::LeftButton, {}, moved);
        QTRY_VERIFY(bar(*screen)->confirmation() && bar(*screen)->confirmation()->isVisible());
        QCOMPARE(bar(*screen)->controller()->pendingConfirmation(),
                 SubmissionReadinessController::Confirmation::cancelReview);
    }

    // The language button shares the bar with the readiness card: whatever
    // the card comes to say (Fix Issues, Fix Before Submitting, Submitting...,
    // Cancel Review) and while one card eases into the other, the button
    // keeps its look (the globe, its padding, the name on one line) and its
    // size, in a 900×600 window and on the page beside the sidebar there.
    void theLanguageButtonKeepsItsLookWhateverTheCardSays_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x600") << QSize(900, 600);
        // As wide as the page beside the sidebar there.
        QTest::newRow("page of a 900x600 window") << QSize(600, 566);
    }
    void theLanguageButtonKeepsItsLookWhateverTheCardSays()
    {
        QFETCH(QSize, size);
        m_asc.attachBuildToNext();
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        EnvironmentValues environment = m_asc.environment();
        environment.appReleaseService = std::make_shared<DefaultAppReleaseService>(m_asc.provider);
        auto screen = std::make_unique<View>(environment, m_asc.settings);
        screen->setMinimumSize(size);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_VERIFY(screen->viewState() == View::ViewState::loaded && bar(*screen));
        SubmissionReadinessView *readiness = bar(*screen);
        QPushButton *button = nullptr;
        QTRY_VERIFY((button = screen->moduleFrame()->findChild<QPushButton *>(
                         QStringLiteral("languageSwitcherButton"))) &&
                    button->isVisible());
        auto *name = button->findChild<QLabel *>(QStringLiteral("languageName"));
        auto *globe = button->findChild<QWidget *>(QStringLiteral("languageGlobe"));
        QVERIFY(name && globe);
        const auto provider = readiness->controller()->provider();
        QTRY_VERIFY(provider->readinessReport());
        auto outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const auto look = [&] {
            return QStringLiteral("%1x%2, %3, the name on %4 line(s)")
                .arg(button->width())
                .arg(button->height())
                .arg(globe->isVisible() ? QStringLiteral("globe") : QStringLiteral("no globe"))
                .arg(name->height() / name->fontMetrics().lineSpacing());
        };
        const auto says = [&] {
            return readiness->cancelButton()->isVisible() ? readiness->cancelButton()->titleText()
                                                          : readiness->floatingButton()->titleText();
        };
        const QString first = look();
        QVERIFY2(globe->isVisible() && name->height() < 2 * name->fontMetrics().lineSpacing(), qPrintable(first));
        QStringList seen;
        QStringList said{says()};
        // Every look the button shows from here on, frame by frame.
        const auto watch = [&] {
            if (!said.contains(says()))
                said.append(says());
            const QString now = look() + QStringLiteral(" beside \"%1\"").arg(says());
            if (look() != first && !seen.contains(now))
                seen.append(now);
        };
        QTimer frames;
        connect(&frames, &QTimer::timeout, this, watch);
        frames.start(5);

        // Confirmed: ready, with a rejection risk left.
        for (const auto &registered : screen->submissionManager()->registeredEntities()) {
            if (auto confirmation = std::dynamic_pointer_cast<SubmissionConfirmation>(registered))
                confirmation->confirmAll();
        }
        QTRY_VERIFY(provider->readinessReport()->isReadyForSubmission);
        QVERIFY(!provider->readinessReport()->shouldFix.isEmpty());
        QTRY_COMPARE(readiness->floatingButton()->titleText(), QStringLiteral("Fix Before Submitting"));
        outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        watch();
        // Submitted: the card eases into the one that withdraws the review.
        m_asc.server->setLatency(std::chrono::milliseconds(800), QStringLiteral("/v1/reviewSubmission"));
        QVERIFY(submitByKeysFromTheCard(*screen));
        QTRY_VERIFY_WITH_TIMEOUT(readiness->cancelButton()->isVisible(), 10000);
        QTRY_VERIFY(readiness->cancelButton()->isEnabled());
        outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        watch();
        frames.stop();
        QVERIFY2(said.contains(QStringLiteral("Fix Before Submitting")) && said.contains(QStringLiteral("Submitting...")) &&
                     said.contains(QStringLiteral("Cancel Review")),
                 qPrintable(said.join(u", ")));
        QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("first %1, then %2").arg(first, seen.join(u", "))));
        // Whole, and inside the window.
        QVERIFY(name->heightForWidth(name->width()) <= name->height());
        QVERIFY(screen->moduleFrame()->rect().contains(screen->moduleFrame()->floatingBar()->geometry()));
    }

    // Submitted from the foot of the page: the page turns read-only and
    // shorter, and stays where it was as far as its new end allows, the view
    // full of it down to its bottom edge; the keyboard stays on the
    // readiness card, which now withdraws the review.
    void aSubmissionLeavesThePageFullAndTheFocusOnTheCard()
    {
        auto screen = submittableScreen();
        QVERIFY(screen);
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        QScrollBar *scroll = page->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        const QStringList shown = [&] {
            QStringList ids;
            for (const auto &section : screen->sections())
                if (QWidget *view = screen->sectionContainer()->viewOf(section->id());
                    view &&
                    QRect(view->mapTo(page->viewport(), QPoint()), view->size()).intersects(page->viewport()->rect()))
                    ids << section->id();
            return ids;
        }();
        QVERIFY(!shown.isEmpty());
        QVERIFY(submitByKeysFromTheCard(*screen));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isEditable() && bar(*screen)->cancelButton()->isVisible(), 10000);
        CancelReviewFloatingButton *cancel = bar(*screen)->cancelButton();
        QTRY_VERIFY(cancel->isEnabled());
        // The window's keyboard focus, what its keys reach while it is active.
        QTRY_COMPARE(screen->focusWidget(), static_cast<QWidget *>(cancel));
        // Where the user looks, the card says the submission went in.
        QVERIFY2(cancel->subtitleText().startsWith(QStringLiteral("Submitted \u2022 ")),
                 qPrintable(cancel->subtitleText()));
        // The page as it is drawn, once laid out: what it shows reaches the
        // view's bottom edge, past the room every page keeps at its end.
        QWidget *viewport = page->viewport();
        const auto blank = [&] {
            QWidget *content = screen->sectionContainer();
            return viewport->height() - content->mapTo(viewport, QPoint(0, content->height())).y();
        };
        const int kept = 40 + 100 + page->bottomPadding();
        QTRY_VERIFY2(scroll->value() == 0 || blank() <= kept,
                     qPrintable(QStringLiteral("%1 blank at the view's foot at %2 of %3")
                                    .arg(blank())
                                    .arg(scroll->value())
                                    .arg(scroll->maximum())));
        // Where the user was is still in sight.
        QWidget *last = screen->sectionContainer()->viewOf(shown.constLast());
        QVERIFY(last);
        QVERIFY(QRect(last->mapTo(viewport, QPoint()), last->size()).intersects(viewport->rect()));
        QCOMPARE(screen->focusWidget(), static_cast<QWidget *>(cancel));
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
