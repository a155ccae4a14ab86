/*
 * Exercises the submission readiness bar from the controller's decisions up to drawn pixels: the
 * submit card, the cancel card, their questions and alerts, the issue sheet and its cards and
 * rings. Most cases put a scripted provider with a hand-made report under a controller, hand that
 * controller to a view, then click widgets and compare the provider's tallies with what is on
 * screen. The cases about saving, submitting and cancelling use a live chain instead, where a
 * controller talks through a provider and a submission manager to a recording service. Work
 * finishes through the event loop, so checks made straight after an action pin its immediate
 * effect, while the QTRY ones wait for the outcome. The event publisher, the card's URL opener and
 * the application palette are shared by the whole process, so cases touching them attach late or
 * put them back.
 */
#include "app_information_submission_provider.h"
#include "business_validation_issue_card.h"
#include "cancel_review_floating_button.h"
#include "circular_progress_view.h"
#include "destructive_answer.h"
#include "event_turns.h"
#include "frozen_hand_over_clock.h"
#include "issue_section.h"
#include "mock_submission_readiness_provider.h"
#include "modern_loading_view.h"
#include "pointer_events.h"
#include "readiness_fixture.h"
#include "readiness_header_view.h"
#include "readiness_state_views.h"
#include "scroll_bar_look.h"
#include "scroll_bar_reading.h"
#include "submission_event_publisher.h"
#include "submission_issue_detail_sheet.h"
#include "submission_readiness_error.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "symbol_view.h"
#include "theme.h"
#include "wait_for.h"

#include <QCoroTimer>

#include <cmath>

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <future>
#include <thread>

using namespace tessaro;
using vantro::ValidationResult;
using VSeverity = vantro::ValidationSeverity;

namespace {

// A provider whose report the test sets, counting what it is asked.
class ScriptedProvider final : public SubmissionReadinessProvider {
public:
    // Writing this directly tells nobody, which suits a report put in place before the controller
    // or sheet exists. Once something is listening, use set() so that changed() goes out.
    std::optional<SubmissionReadinessReport> report;
    // Changing this sends no signal either. sheetStates() sets it first and then calls set(), so
    // that listeners read the flag and the report together.
    bool assessing = false;
    int refreshes = 0;
    int submits = 0;
    int cancels = 0;
    // How long a submission takes to answer.
    std::chrono::milliseconds submitTime{0};

    std::optional<SubmissionReadinessReport> readinessReport() const override { return report; }
    bool isAssessing() const override { return assessing; }
    std::optional<QString> assessmentError() const override { return std::nullopt; }
    // Counts the request and announces a change although the report stays as it was. A test can
    // therefore tell that an assessment was asked for without its data moving underneath.
    QCoro::Task<void> refreshAssessment() override
    {
        // Counted before the signal, so a slot run by changed() already reads the new tally.
        ++refreshes;
        emit changed();
        co_return;
    }
    QCoro::Task<void> assessSubmissionReadiness() override { co_return; }
    QCoro::Task<void> autoFix(SubmissionIssue) override { co_return; }
    // Answers with no document, which the controller takes as neither a submission nor an error.
    // The tally shows that the request got through.
    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview() override
    {
        // Counted before the wait, so submits already reads 1 while the submission is still out.
        ++submits;
        // With the default of zero the coroutine ends without suspending. A positive time needs a
        // running event loop to finish, and keeps the controller submitting for that long.
        if (submitTime.count() > 0)
            co_await QCoro::sleepFor(submitTime);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<ReviewSubmissionDocument>> cancelReviewSubmission(QString) override
    {
        // The count is the evidence here: the tests check that it stays 0 until the user has
        // confirmed and becomes 1 afterwards.
        ++cancels;
        co_return std::nullopt;
    }
    void set(std::optional<SubmissionReadinessReport> r)
    {
        // Stored before the signal, because listeners fetch the report again through
        // readinessReport() when changed() arrives.
        report = std::move(r);
        emit changed();
    }
};

// Builds a report from bare counts. For example reportWith(3, 0, 0, 7, 12) holds three errors,
// seven validated fields and a total of twelve, which the bar shows as badge 3 and progress 7/12.
SubmissionReadinessReport reportWith(int must, int should, int could, int validated = 1, int total = 2)
{
    SubmissionReadinessReport r;
    // Numbering starts at 0 in each list, so the same field name can stand in several of them:
    // reportWith(1, 1, 0) has a field0 among the errors and another among the warnings. Texts are
    // built from the index too, as in Issue 0.
    const auto make = [](int n, ValidationSeverity severity) {
        QList<SubmissionIssue> list;
        for (int i = 0; i < n; ++i)
            list.append(SubmissionIssue::make(QStringLiteral("field%1").arg(i), RequirementType::requiredFieldMissing,
                                              severity, QStringLiteral("Issue %1").arg(i), QStringLiteral("Because"),
                                              QStringLiteral("Do this")));
        return list;
    };
    r.mustFix = make(must, ValidationSeverity::error);
    r.shouldFix = make(should, ValidationSeverity::warning);
    r.couldImprove = make(could, ValidationSeverity::info);
    // The same name is appended each time because only the length of the list matters to the
    // figures. Seven equal entries are expected to read as 7 validated fields.
    for (int i = 0; i < validated; ++i)
        r.validatedFields.append(QStringLiteral("appName"));
    // Taken as given and not checked against the other counts, so a test can ask for a total of 0
    // even with validated fields or issues present.
    r.totalFieldCount = total;
    // Only must-fix issues block readiness. A report with warnings alone is still ready, and it is
    // the controller that asks before sending it.
    r.isReadyForSubmission = must == 0;
    return r;
}

// The id is the same for each submission made here, so tests vary only the state and whether there
// is a date. The date matters: without one a waiting submission gets no cancel card.
AppStore::ReviewSubmissionInfo submission(const QString &state, bool dated)
{
    return {QStringLiteral("rs-1"), state, QStringLiteral("IOS"),
            dated ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt};
}

// A version holding `held` as its review submission, as the app model holds it.
AppStore::AppStoreVersionPtr versionHolding(std::optional<AppStore::ReviewSubmissionInfo> held,
                                            const QString &id = QStringLiteral("ver-1"))
{
    // The version is shared, not copied, so a test can keep its pointer, hand the same version to
    // a controller and change the submission afterwards to see whether the bar follows.
    return std::make_shared<AppStore::AppStoreVersion>(id, QStringLiteral("1.0"), QStringLiteral("IOS"), std::nullopt,
                                                       std::nullopt, std::nullopt, std::nullopt,
                                                       QList<AppStore::AppStoreVersionLocalization>{},
                                                       QList<AppStore::Build>{}, std::move(held));
}

// The pointer moving onto `widget`, as the user's does: a crossing alone is
// also what a card shown under a pointer at rest is sent.
void enter(QWidget *widget)
{
    // The qualifier is needed: a bare enter(widget) would find this function again and recurse
    // without end.
    testing::enter(widget);
}

// Moves the pointer to a spot up and left of the widget, then sends the Leave event by hand. The
// second step makes the widget receive the event whether or not the simulated move produces one.
void leave(QWidget *widget)
{
    QTest::mouseMove(widget, QPoint(-20, -20));
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Where the arrow stands as drawn: the mean column of its painted pixels,
// weighted by their coverage, in the arrow's frame.
qreal arrowColumn(QWidget *arrow)
{
    // One image pixel stands for one logical pixel, so columns measured here can be compared
    // directly with NudgeArrow::kNudge.
    QImage image(arrow->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and child widgets. Background pixels
    // would otherwise be weighed in and pull the mean towards the middle of the frame.
    arrow->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    qreal sum = 0;
    qreal weight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Coverage as weight makes shifts smaller than a pixel measurable. Column 4 at alpha
            // 255 and column 5 at alpha 85 give (4 * 255 + 5 * 85) / 340 = 4.25.
            const qreal alpha = qAlpha(image.pixel(x, y));
            sum += x * alpha;
            weight += alpha;
        }
    // The value -1 says nothing was painted and avoids a division by zero. The caller rejects it
    // by asking for a resting column above 0.
    return weight > 0 ? sum / weight : -1;
}

// How far the spinner's drawn pixels stand from the card under it: the
// largest colour distance from the card's own colour at the spinner's corner.
int spinnerContrast(QWidget *card, QWidget *spinner)
{
    // The whole card is grabbed rather than the spinner alone, so the spinner is compared with the
    // card actually painted behind it.
    const QImage image = card->grab().toImage();
    // A grab is in device pixels while widget geometry is logical, so position and size are both
    // scaled before pixels are read. Unscaled, a 2x screen would have the wrong part of the card
    // examined.
    const qreal ratio = image.devicePixelRatio();
    const QRect area(spinner->mapTo(card, QPoint()) * ratio, spinner->size() * ratio);
    // The corner of the spinner's rectangle serves as the card's own colour. This relies on the
    // drawing leaving that corner empty.
    const QRgb ground = image.pixel(area.topLeft());
    int most = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence the
    // inclusive comparison.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The distance is the sum of the three channel differences, from 0 to 765. A pixel of
            // 100, 100, 100 on a ground of 200, 200, 200 counts 300.
            most = std::max(most, std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) +
                                      std::abs(qBlue(p) - qBlue(ground)));
        }
    return most;
}

// The live road: a tracker with the essentials, the manager over a
// recording release service, the provider and the bar's controller.
struct LiveBar {
    // Tests steer the outcome here by setting its failure text, and read back what was submitted
    // or cancelled. The manager holds the same object.
    std::shared_ptr<fixtures::RecordingReleaseService> service = std::make_shared<fixtures::RecordingReleaseService>();
    AppStore::AppPtr app = fixtures::makeApp();
    // Built from app, so it has to stay declared below it: members are initialised in the order of
    // their declaration.
    std::shared_ptr<fixtures::EssentialsEntity> entity = std::make_shared<fixtures::EssentialsEntity>(app);
    std::shared_ptr<SubmissionManager> manager;
    std::shared_ptr<AppInformationSubmissionProvider> provider;
    std::shared_ptr<SubmissionReadinessController> controller;

    LiveBar()
    {
        // The tracker is kept alive by the manager alone, as no member of this struct holds it.
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{SubmissionManager::kMaxEntities, false});
        manager = std::make_shared<SubmissionManager>(tracker, service);
        // The entity has to be known to the manager for its edits to count. Tests then change its
        // fields and watch them being judged, saved and submitted.
        manager->registerEntity(entity);
        provider = std::make_shared<AppInformationSubmissionProvider>(manager);
        SubmissionReadinessController::Options options;
        options.appId = app->id();
        // The version comes from the app fixture. The tests later find its id, ver-1, in the
        // events and in the recorded submission.
        options.version = app->selectedVersion();
        // The controller shares the provider kept in this struct. A test may therefore drive the
        // provider directly, or put a second controller with other options over the same live
        // chain.
        controller = std::make_shared<SubmissionReadinessController>(provider, options);
    }
};

} // namespace

// Qt Test runs each private slot as a test case, and a slot ending in _data fills the table of
// rows for the slot of the same name. The cases build their own providers, controllers and views,
// so apart from process-wide objects they do not depend on their order.
class TstReadinessBar : public QObject {
    Q_OBJECT
private slots:
    // At most one of the last two columns is true in a row. When both are false, a report means
    // the tap opens the issues, and no report means the tap does nothing.
    void buttonTexts_data()
    {
        QTest::addColumn<bool>("hasReport");
        QTest::addColumn<int>("must");
        QTest::addColumn<int>("should");
        QTest::addColumn<int>("could");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("tapSubmits");
        QTest::addColumn<bool>("tapAsks");
        QTest::newRow("no report") << false << 0 << 0 << 0 << "Checking..." << false << false;
        QTest::newRow("must-fix") << true << 1 << 1 << 0 << "Fix Issues" << false << false;
        QTest::newRow("should-fix only") << true << 0 << 2 << 0 << "Fix Before Submitting" << false << true;
        QTest::newRow("could-improve only") << true << 0 << 0 << 3 << "Send It" << true << false;
        QTest::newRow("nothing") << true << 0 << 0 << 0 << "Send It" << true << false;
    }
    // Works on the controller alone, without any widget, so titles and tap decisions are pinned
    // apart from how they are drawn.
    void buttonTexts()
    {
        QFETCH(bool, hasReport);
        QFETCH(int, must);
        QFETCH(int, should);
        QFETCH(int, could);
        QFETCH(QString, title);
        QFETCH(bool, tapSubmits);
        QFETCH(bool, tapAsks);
        auto provider = std::make_shared<ScriptedProvider>();
        if (hasReport)
            provider->report = reportWith(must, should, could);
        int shown = 0;
        SubmissionReadinessController::Options options;
        // The custom text is used only when nothing stands in the way. Rows with must-fix or
        // should-fix issues keep the built-in titles, while the could-improve row already shows
        // Send It.
        options.completionButtonText = QStringLiteral("Send It");
        options.onShowIssues = [&shown] { ++shown; };
        auto controller = std::make_shared<SubmissionReadinessController>(provider, options);
        QCOMPARE(controller->buttonTitle(), title);
        if (!hasReport) {
            QCOMPARE(controller->buttonSubtitle(), QStringLiteral("Checking readiness..."));
            QCOMPARE(controller->buttonAccessibilityLabel(), QStringLiteral("Checking submission readiness"));
        } else {
            QCOMPARE(controller->buttonSubtitle(), provider->report->summaryText());
            // The accessible label joins title and summary, so a screen reader hears the same
            // state that the card shows in two lines.
            QCOMPARE(controller->buttonAccessibilityLabel(),
                     title + QStringLiteral(". ") + controller->buttonSubtitle());
        }
        controller->handleButtonTap();
        // The scripted provider's submission returns nothing: no event, no change.
        QTRY_COMPARE(provider->submits, tapSubmits ? 1 : 0);
        // The question is pending only for should-fix issues without must-fix ones. For the other
        // rows it has to be none, otherwise a dialog would appear beside the issues or beside a
        // running submission.
        QCOMPARE(controller->pendingConfirmation(), tapAsks
                                                        ? SubmissionReadinessController::Confirmation::submitWithIssues
                                                        : SubmissionReadinessController::Confirmation::none);
        // Only the must-fix row gives true here. Without a report the tap has neither issues to
        // show nor anything to send.
        const bool opens = hasReport && !tapSubmits && !tapAsks;
        QCOMPARE(controller->showingIssuesSheet(), opens);
        // The callback has to fire exactly once when the sheet opens and not at all otherwise, so
        // a host that listens does not open the issues twice.
        QCOMPARE(shown, opens ? 1 : 0);
        // A submission that returns no document must not be mistaken for a failed one, nor leave a
        // submission recorded.
        QVERIFY(!controller->showingErrorAlert());
        QVERIFY(!controller->reviewSubmission());
    }

    // Feeds the card one state after another on the same object, which also shows that each state
    // replaces the one before: the badge of the earlier reports is gone by the time the report is
    // free of issues.
    void floatingButtonLooks()
    {
        SubmissionReadinessFloatingButton button;
        button.setState(
            {std::nullopt, false, QStringLiteral("Checking..."), QStringLiteral("Checking readiness..."), {}});
        QCOMPARE(button.symbolName(), QStringLiteral("list.bullet"));
        // Without a report the progress reads 0/0 rather than staying empty, and the card cannot
        // submit.
        QCOMPARE(button.progressText(), QStringLiteral("0/0"));
        QVERIFY(!button.canSubmit());
        QVERIFY(!button.gradient());

        // The badge counts the must-fix issues, while the progress comes from the validated and
        // total fields. The two figures are independent of each other.
        button.setState({reportWith(3, 0, 0, 7, 12), false, QStringLiteral("Fix Issues"), {}, {}});
        QCOMPARE(button.symbolName(), QStringLiteral("exclamationmark.octagon.fill"));
        QCOMPARE(button.badgeText(), QStringLiteral("3"));
        QCOMPARE(button.progressText(), QStringLiteral("7/12"));

        // Warnings alone take over the badge and hide the progress. Submitting is possible, yet
        // the card keeps its plain look, because the gradient is kept for a report with nothing
        // left to do.
        button.setState({reportWith(0, 2, 0), false, QStringLiteral("Fix Before Submitting"), {}, {}});
        QCOMPARE(button.badgeText(), QStringLiteral("2"));
        QVERIFY(!button.showsProgress());
        QVERIFY(button.canSubmit());
        QVERIFY(!button.gradient());

        // The report has only 1 of 2 fields validated and still gets the star and the gradient:
        // the look follows the issues, not the field count.
        button.setState({reportWith(0, 0, 0), false, QStringLiteral("Submit for Review"), {}, {}});
        QCOMPARE(button.symbolName(), QStringLiteral("star.circle.fill"));
        QVERIFY(button.gradient());
        QVERIFY(button.badgeText().isEmpty());

        // The report and title equal the previous state, so the busy flag alone is what disables
        // the card.
        button.setState({reportWith(0, 0, 0), true, QStringLiteral("Submit for Review"), {}, {}});
        QVERIFY(!button.isEnabled());
    }

    // Hovering a card that invites a click moves its arrow two points to the
    // right, as drawn, and leaving moves it back; both end at rest.
    void arrowNudgeMovesTheArrow_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("submit card") << false;
        QTest::newRow("cancel card") << true;
    }
    void arrowNudgeMovesTheArrow()
    {
        QFETCH(bool, cancel);
        SubmissionReadinessFloatingButton submit;
        submit.setState({reportWith(0, 0, 0), false, QStringLiteral("Submit for Review"), QStringLiteral("Ready"), {}});
        CancelReviewFloatingButton cancelCard;
        cancelCard.setState(submission(QStringLiteral("WAITING_FOR_REVIEW"), true), false);
        // The cast gives both branches of the conditional the common base type. Without it the two
        // pointer types have no common type and the line does not compile.
        FloatingCard *card = cancel ? static_cast<FloatingCard *>(&cancelCard) : &submit;
        NudgeArrow *arrow = cancel ? cancelCard.arrow() : submit.arrow();
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card));
        // Measured before the pointer arrives. The later checks compare against this column, so
        // they do not depend on the shape of the arrow or its place in the frame.
        const qreal rest = arrowColumn(arrow);
        // A negative value means no arrow was painted at all, and the comparisons below would then
        // prove nothing.
        QVERIFY(rest > 0);

        enter(card);
        QTRY_VERIFY(card->isHovered());
        QTRY_COMPARE(arrow->offset(), NudgeArrow::kNudge);
        // The offset can reach its end value before the animation reports that it has stopped, so
        // both are awaited before the pixels are measured.
        QTRY_VERIFY(!arrow->isRunning());
        // The offset alone only shows that a number changed. This checks the paint: an arrow
        // resting at column 6.4 has to be drawn at 8.4 with a nudge of 2, within a twentieth of a
        // pixel.
        QVERIFY(qAbs(arrowColumn(arrow) - rest - NudgeArrow::kNudge) < 0.05);

        leave(card);
        QTRY_COMPARE(arrow->offset(), 0.0);
        QTRY_VERIFY(!arrow->isRunning());
        QVERIFY(qAbs(arrowColumn(arrow) - rest) < 0.05);
    }

    // A new title fades in where the old one stood; the fade ends.
    void titleChangeFadesIn()
    {
        SubmissionReadinessFloatingButton button;
        button.setState({reportWith(1, 0, 0), false, QStringLiteral("Fix Issues"), QStringLiteral("1 issue"), {}});
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        auto *title = button.findChild<QLabel *>(QStringLiteral("floatingTitle"));
        // The text set before the card was shown appears without a fade. The effect is also what
        // the later checks look for, so it has to be absent to begin with.
        QVERIFY(!title->graphicsEffect());
        button.setState(
            {reportWith(0, 0, 0), false, QStringLiteral("Submit for Review"), QStringLiteral("1 issue"), {}});
        // Read at once, before the event loop runs again, so the fade is caught near its start and
        // not after it has already ended.
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(title->graphicsEffect());
        QVERIFY(fade);
        QVERIFY(fade->opacity() < 1);
        // The summary did not change: it stays as it was.
        QVERIFY(!button.findChild<QLabel *>(QStringLiteral("floatingSubtitle"))->graphicsEffect());
        // The effect has to go when the fade ends, not merely reach full opacity. The fade pointer
        // must not be used past this point, since the label owned the effect.
        QTRY_VERIFY(!title->graphicsEffect());
        QCOMPARE(button.titleText(), QStringLiteral("Submit for Review"));
    }

    // The submit guard: nothing reaches App Review while something must be
    // fixed, and unsaved edits are saved before the version is submitted.
    void submitGuard()
    {
        LiveBar bar;
        // An empty app name is a must-fix issue in the live assessment, which is what makes the
        // first attempt fail.
        bar.entity->appName.setWrappedValue(QString());
        // A plain try block is used because the text of the refusal is compared too. Any other
        // exception type passes through and fails the test.
        try {
            testing::waitFor(bar.provider->submitForReview());
            QFAIL("expected a refusal");
        } catch (const SubmissionReadinessError &e) {
            QCOMPARE(e.errorDescription(),
                     QStringLiteral("App is not ready for submission. Please resolve all blocking issues first."));
        }
        QCOMPARE(bar.service->submits, 0);
        // The refusal comes before anything is saved. An edit that does not pass must not reach
        // the store as a side effect of trying to submit.
        QCOMPARE(bar.entity->saves, 0);

        // Filling in the name clears the blocking issue and leaves an unsaved edit behind, so the
        // same call now has to save first and then submit.
        bar.entity->appName.setWrappedValue(QStringLiteral("Calm Notes Pro"));
        const auto reply = testing::waitFor(bar.provider->submitForReview());
        QCOMPARE(bar.entity->saves, 1);
        QVERIFY(!bar.entity->hasUnsavedChanges());
        QCOMPARE(bar.service->submits, 1);
        QCOMPARE(bar.service->submitted->id, QStringLiteral("ver-1"));
        // The id is made up by the recording service from the version's id. Finding it here shows
        // that the reply belongs to the version that was sent.
        QCOMPARE(reply->data.id, QStringLiteral("rs-ver-1"));
    }

    // The version must not go out without the edit the user believes is in it, so a failed save
    // ends the attempt before the service is asked. The edit stays unsaved and can be tried again.
    void aFailedSaveStopsTheSubmission()
    {
        LiveBar bar;
        bar.entity->subtitle.setWrappedValue(QStringLiteral("Louder"));
        bar.entity->saveFailure = QStringLiteral("disk full");
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::waitFor(bar.provider->submitForReview()));
        QCOMPARE(bar.service->submits, 0);
        QVERIFY(bar.entity->hasUnsavedChanges());
    }

    // submit -> cancel card -> cancel -> floating button, each announced.
    void submitThenCancel()
    {
        LiveBar bar;
        // The test does not show this view itself, so visibility is asked with isVisibleTo(&view):
        // whether the card would appear if the view did. A plain isVisible() also depends on the
        // window being on screen.
        SubmissionReadinessView view(bar.controller);
        // Attached just before the clicks, as the publisher is shared by all tests and only events
        // from here on may count.
        QSignalSpy events(&SubmissionEventPublisher::shared(), &SubmissionEventPublisher::eventSent);
        QVERIFY(view.floatingButton()->isVisibleTo(&view));
        QVERIFY(!view.cancelButton()->isVisibleTo(&view));

        QVERIFY(testing::clickWhenReachable(view.floatingButton()));
        // Checked right after the click and without waiting. The bar has to be busy and its card
        // disabled at once, or a second click could send the version twice.
        QVERIFY(bar.controller->isSubmitting());
        QVERIFY(!view.floatingButton()->isEnabled());
        QTRY_VERIFY(!bar.controller->isSubmitting());
        QCOMPARE(events.size(), 1);
        // Each entry of a spy is the argument list of one emission, so the first call picks the
        // emission and the second its only argument.
        const auto created = events.first().first().value<SubmissionEvent>();
        QCOMPARE(created.kind, SubmissionEvent::Kind::reviewSubmissionCreated);
        QCOMPARE(created.appId, QStringLiteral("app-1"));
        QCOMPARE(created.versionId, QStringLiteral("ver-1"));
        // The controller switches over by itself after the reply: it now holds a submission that
        // can still be withdrawn, so the cancel card replaces the submit card.
        QCOMPARE(bar.controller->control(), SubmissionReadinessController::Control::cancelButton);
        QVERIFY(view.cancelButton()->isVisibleTo(&view));
        QVERIFY(!view.floatingButton()->isVisibleTo(&view));
        // Sent from here: the card says it went in, and where it stands.
        QCOMPARE(view.cancelButton()->subtitleText(), QStringLiteral("Submitted \u2022 Waiting for Review"));

        QVERIFY(testing::clickWhenReachable(view.cancelButton()));
        QTRY_VERIFY(view.confirmation());
        // The click on the cancel card has only opened the question. The service must not have
        // heard of any cancellation yet.
        QCOMPARE(bar.service->cancelled, QString());
        QVERIFY(testing::clickWhenReachable(
            view.confirmation()->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        // The title changes in the same step as the click on the proceed button, before the
        // service has answered. The accessible name has its own wording.
        QCOMPARE(view.cancelButton()->titleText(), QStringLiteral("Canceling..."));
        QCOMPARE(view.cancelButton()->accessibleName(), QStringLiteral("Canceling review"));
        QTRY_VERIFY(!bar.controller->isSubmitting());
        // The id handed out at submission has travelled through the controller and back to the
        // service, so the right submission is withdrawn.
        QCOMPARE(bar.service->cancelled, QStringLiteral("rs-ver-1"));
        QCOMPARE(events.size(), 2);
        const auto cancelled = events.at(1).first().value<SubmissionEvent>();
        QCOMPARE(cancelled.kind, SubmissionEvent::Kind::reviewSubmissionCancelled);
        QCOMPARE(cancelled.submissionId, QStringLiteral("rs-ver-1"));
        // Once withdrawn the submission is forgotten, and that brings the submit card back for
        // another round.
        QVERIFY(!bar.controller->reviewSubmission());
        QVERIFY(view.floatingButton()->isVisibleTo(&view));
    }

    // Follows the whole way out of a failure: alert, the button for the issues, the issue sheet
    // and its close button. The controller's flags are checked beside the widgets, because the
    // view only mirrors them.
    void aFailedSubmitOffersTheIssues()
    {
        LiveBar bar;
        // The entity has no blocking issue, so the attempt gets past the readiness check and fails
        // in the service instead.
        bar.service->failure = QStringLiteral("The version has no build");
        QWidget window;
        auto *view = new SubmissionReadinessView(bar.controller, nullptr, &window);
        window.show();
        QSignalSpy events(&SubmissionEventPublisher::shared(), &SubmissionEventPublisher::eventSent);
        QTest::mouseClick(view->floatingButton(), Qt::LeftButton);
        QTRY_VERIFY(bar.controller->showingErrorAlert());
        QVERIFY(bar.controller->lastError()->contains(QStringLiteral("The version has no build")));
        // A failed attempt is not announced, otherwise listeners would record a submission that
        // does not exist.
        QVERIFY(events.isEmpty());
        QVERIFY(!bar.controller->reviewSubmission());
        // The controller's flag and the dialog are awaited separately, since the alert may open a
        // little later than the flag is raised.
        QTRY_VERIFY(view->errorAlert());
        QCOMPARE(view->errorAlert()->windowTitle(), QStringLiteral("Submission Error"));
        auto *viewIssues = view->errorAlert()->findChild<QPushButton *>(QStringLiteral("alertViewIssues"));
        QVERIFY(viewIssues);
        QVERIFY(testing::clickWhenReachable(viewIssues));
        QTRY_VERIFY(!view->errorAlert());
        // One click has to do both: take back the alert flag and raise the one for the sheet. A
        // leftover alert flag would stand for a dialog that is no longer there.
        QVERIFY(!bar.controller->showingErrorAlert());
        QVERIFY(bar.controller->showingIssuesSheet());
        QTRY_VERIFY(view->issueSheet());
        QVERIFY(view->issueSheet()->header()->closeButton());
        // Closing by the header has to reach the controller as well. If the flag stayed up, the
        // bar would still count the sheet as open.
        QVERIFY(testing::clickWhenReachable(view->issueSheet()->header()->closeButton()));
        QTRY_VERIFY(!bar.controller->showingIssuesSheet());
    }

    // The alert opens by itself when the submission fails, while the user
    // may be typing in a field of the window: what is typed in its first
    // moment stays in the field, and a Space closes nothing unread.
    void aFailedSubmitTakesNoKeyTypedForAField()
    {
        // The keys below fall in the alert's moment however busy the machine is.
        const testing::FrozenHandOverClock clock;
        LiveBar bar;
        bar.service->failure = QStringLiteral("The version has no build");
        QWidget window;
        window.resize(600, 400);
        auto *field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 30);
        auto *view = new SubmissionReadinessView(bar.controller, nullptr, &window);
        window.show();
        // Keyboard focus needs an active window, and without it the keys typed into the field
        // below might go nowhere.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(view->floatingButton(), Qt::LeftButton);
        // Back to the field while the submission is out.
        QTest::mouseClick(field, Qt::LeftButton);
        // These two letters reach the field in the ordinary way, before the alert is up. They are
        // the first part of the text compared at the end.
        QTest::keyClicks(field, QStringLiteral("ge"));
        QTRY_VERIFY(view->errorAlert() && view->errorAlert()->isVisible());
        // A guarded pointer, because a key that wrongly closed the alert could also destroy it. It
        // then reads null instead of pointing at freed memory.
        QPointer<QMessageBox> alert = view->errorAlert();
        QVERIFY(QTest::qWaitForWindowActive(alert));
        // On a busy machine the alert's focus can come an event after it is
        // active.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == alert);
        // The keys go to whatever holds the focus inside the alert, just as real typing would
        // after the window took over in mid-word.
        QWidget *typedAt = QApplication::focusWidget();
        QTest::keyClicks(typedAt, QStringLiteral(" x"));
        // A lone Space would normally press the focused button of a message box. Here it has to
        // end up in the field like the keys before it.
        QTest::keyClick(typedAt, Qt::Key_Space);
        QVERIFY(alert && alert->isVisible());
        QVERIFY(bar.controller->showingErrorAlert());
        // The field holds ge typed before the alert, then the space and x, then the last Space.
        // The trailing space is part of the expectation.
        QCOMPARE(field->text(), QStringLiteral("ge x "));
        alert->close();
    }

    // A refused withdrawal leaves the version in review, so the bar must keep the submission and
    // go on offering to cancel it.
    void aFailedCancelKeepsTheCancelCard()
    {
        LiveBar bar;
        SubmissionReadinessController::Options options;
        // The version already holds a waiting submission, which brings up the cancel card without
        // submitting first.
        options.version = versionHolding(submission(QStringLiteral("WAITING_FOR_REVIEW"), true));
        // A second controller over the live provider, because the one in the fixture was built
        // with the app's own version.
        auto controller = std::make_shared<SubmissionReadinessController>(bar.provider, options);
        bar.service->failure = QStringLiteral("refused");
        QWidget window;
        auto *view = new SubmissionReadinessView(controller, nullptr, &window);
        window.show();
        controller->cancelReview();
        // Answers the question through the controller instead of clicking in the dialog. What
        // matters here is what happens after the answer.
        controller->answerConfirmation(true);
        // isSubmitting() covers a cancellation in progress as well as a submission, so it marks
        // the end of this request too.
        QTRY_VERIFY(!controller->isSubmitting());
        QVERIFY(controller->showingErrorAlert());
        QVERIFY(controller->reviewSubmission());
        QCOMPARE(controller->control(), SubmissionReadinessController::Control::cancelButton);
        // The alert's title names the action that failed: no submission did.
        QTRY_VERIFY(view->errorAlert());
        QCOMPARE(view->errorAlert()->windowTitle(), QStringLiteral("Could Not Cancel the Review"));
        view->errorAlert()->close();
    }

    // With rejection risks left, a click shows them and submits only on
    // "Submit Anyway"; "Cancel" leaves everything as it was.
    void submittingWithRisksAsksFirst_data()
    {
        QTest::addColumn<int>("risks");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("advice");
        QTest::newRow("one") << 1 << "1 issue likely to cause rejection" << "Fix it first, or submit";
        QTest::newRow("two") << 2 << "2 issues likely to cause rejection" << "Fix them first, or submit";
    }
    // Goes through the question twice, first declined and then accepted. The second round also
    // shows that declining leaves the button able to ask again.
    void submittingWithRisksAsksFirst()
    {
        QFETCH(int, risks);
        QFETCH(QString, question);
        QFETCH(QString, advice);
        auto provider = std::make_shared<ScriptedProvider>();
        // One improvement is added on purpose. It must not be counted in the question, which
        // speaks only of the issues likely to cause rejection.
        provider->report = reportWith(0, risks, 1);
        auto controller =
            std::make_shared<SubmissionReadinessController>(provider, SubmissionReadinessController::Options{});
        QWidget window;
        window.resize(700, 300);
        auto *view = new SubmissionReadinessView(controller, nullptr, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(view->floatingButton(), Qt::LeftButton);
        QTRY_VERIFY(view->confirmation() && view->confirmation()->isVisible());
        // Asking is not yet submitting: nothing has been sent, and the bar does not look busy
        // behind the dialog.
        QCOMPARE(provider->submits, 0);
        QVERIFY(!controller->isSubmitting());
        QCOMPARE(view->confirmation()->text(), question);
        QVERIFY2(view->confirmation()->informativeText().contains(advice),
                 qPrintable(view->confirmation()->informativeText()));
        // The field name is put into words with a capital, so field0 appears as Field0 followed by
        // the issue's message.
        QVERIFY(view->confirmation()->informativeText().contains(QStringLiteral("Field0: Issue 0")));
        // Numbering starts at 0, so the index equal to the count is the first that must not be
        // listed: with two risks Field0 and Field1 exist and Field2 does not.
        QVERIFY(!view->confirmation()->informativeText().contains(QStringLiteral("Field%1: ").arg(risks)));
        QTest::mouseClick(view->confirmation()->findChild<QPushButton *>(QStringLiteral("confirmCancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(!view->confirmation());
        QCOMPARE(provider->submits, 0);
        // The pending question has to be cleared by the answer. Left standing, it would still
        // describe a dialog that is already gone.
        QCOMPARE(controller->pendingConfirmation(), SubmissionReadinessController::Confirmation::none);

        QTest::mouseClick(view->floatingButton(), Qt::LeftButton);
        QTRY_VERIFY(view->confirmation() && view->confirmation()->isVisible());
        auto *submitAnyway = view->confirmation()->findChild<QPushButton *>(QStringLiteral("confirmProceed"));
        QCOMPARE(submitAnyway->text(), QStringLiteral("Submit Anyway"));
        QTest::mouseClick(submitAnyway, Qt::LeftButton);
        QTRY_COMPARE(provider->submits, 1);
        QTRY_VERIFY(!view->confirmation());
    }

    // While the version is on its way to App Review the card shows a spinner
    // that stands out from it, on the plain card as on the coloured one.
    void theSubmittingSpinnerIsSeenOnItsCard_data()
    {
        QTest::addColumn<int>("risks");
        QTest::newRow("plain card, a risk left") << 1;
        QTest::newRow("coloured card, ready") << 0;
    }
    void theSubmittingSpinnerIsSeenOnItsCard()
    {
        QFETCH(int, risks);
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(0, risks, 0, 2, 2);
        // Long enough for the card to be grabbed and its texts read while the submission is still
        // out, and short enough for the waits at the end.
        provider->submitTime = std::chrono::milliseconds(1500);
        auto controller =
            std::make_shared<SubmissionReadinessController>(provider, SubmissionReadinessController::Options{});
        QWidget window;
        window.resize(700, 300);
        auto *view = new SubmissionReadinessView(controller, nullptr, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(view->floatingButton(), Qt::LeftButton);
        // With a warning left the click only opens the question, so that row has to confirm first.
        // The ready row goes straight to submitting.
        if (risks > 0) {
            QTRY_VERIFY(view->confirmation() && view->confirmation()->isVisible());
            QTest::mouseClick(view->confirmation()->findChild<QPushButton *>(QStringLiteral("confirmProceed")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(controller->isSubmitting());
        auto *spinner = view->floatingButton()->findChild<kit::Spinner *>();
        QVERIFY(spinner);
        QTRY_VERIFY(spinner->isVisible());
        const int contrast = spinnerContrast(view->floatingButton(), spinner);
        // The bound is 150 of a possible 765, which an almost invisible tint does not reach. The
        // measured value is printed if the check fails.
        QVERIFY2(contrast > 150, qPrintable(QString::number(contrast)));
        // Beside the spinner the card says what is happening, not what the
        // report asked before the user chose to send.
        auto *title = view->floatingButton()->findChild<QLabel *>(QStringLiteral("floatingTitle"));
        QVERIFY(title);
        QTRY_COMPARE(title->text(), QStringLiteral("Submitting..."));
        QVERIFY(title->isVisible());
        // The accessible name has to lead with the running action as well, so the change is not
        // only visible.
        QVERIFY(view->floatingButton()->accessibleName().startsWith(QStringLiteral("Submitting...")));
        QTRY_VERIFY(!controller->isSubmitting());
        // The provider answers without a document, so no submission is recorded and the card
        // returns to the title that fits the report.
        QTRY_VERIFY(title->text() != QStringLiteral("Submitting..."));
    }

    // "Cancel Review" withdraws only after the user says so once more.
    void cancellingAReviewAsksOnce()
    {
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(0, 0, 0);
        SubmissionReadinessController::Options options;
        options.version = versionHolding(submission(QStringLiteral("WAITING_FOR_REVIEW"), true));
        auto controller = std::make_shared<SubmissionReadinessController>(provider, options);
        QWidget window;
        window.resize(700, 300);
        auto *view = new SubmissionReadinessView(controller, nullptr, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->cancelButton()->isVisible());

        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(view->confirmation() && view->confirmation()->isVisible());
        QCOMPARE(provider->cancels, 0);
        QTest::mouseClick(view->confirmation()->findChild<QPushButton *>(QStringLiteral("confirmCancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(!view->confirmation());
        QCOMPARE(provider->cancels, 0);
        // After declining the card is still there, as the submission has not been touched.
        QVERIFY(view->cancelButton()->isVisible());

        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(view->confirmation() && view->confirmation()->isVisible());
        QTest::mouseClick(view->confirmation()->findChild<QPushButton *>(QStringLiteral("confirmProceed")),
                          Qt::LeftButton);
        QTRY_COMPARE(provider->cancels, 1);
        // The scripted provider returns no document, and the submission still counts as withdrawn.
        // Only an exception, as in aFailedCancelKeepsTheCancelCard(), keeps the cancel card.
        QTRY_VERIFY(view->floatingButton()->isVisible());
        QTRY_VERIFY(!view->confirmation());
    }

    // Enter in that question, as it opens, keeps the version in review:
    // only a deliberate press on Cancel Review withdraws it.
    void enterInTheCancelReviewQuestionWithdrawsNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterInTheCancelReviewQuestionWithdrawsNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(0, 0, 0);
        SubmissionReadinessController::Options options;
        options.version = versionHolding(submission(QStringLiteral("WAITING_FOR_REVIEW"), true));
        auto controller = std::make_shared<SubmissionReadinessController>(provider, options);
        QWidget window;
        window.resize(700, 300);
        auto *view = new SubmissionReadinessView(controller, nullptr, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->cancelButton()->isVisible());

        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(view->confirmation() && view->confirmation()->isVisible());
        // Watches the dialog itself: the pointer becomes null when the box is destroyed, whereas
        // view->confirmation() only tells what the view currently refers to.
        const QPointer<QMessageBox> box = view->confirmation();
        QVERIFY(testing::pressInDestructiveQuestion(box, key, modifiers));
        QTRY_VERIFY(!box);
        // A withdrawal started by the key could still be queued when the dialog closes. It has to
        // get its turn before the count of 0 means anything.
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(provider->cancels, 0);
        QVERIFY(view->cancelButton()->isVisible());
    }

    // Two conditions must hold together: a state that can still be withdrawn, and a submission
    // date. The last two rows each break one of them.
    void cancelCardOnlyForWaitingSubmissions_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("waiting") << "WAITING_FOR_REVIEW" << true << true;
        QTest::newRow("ready") << "READY_FOR_REVIEW" << true << true;
        QTest::newRow("in review") << "IN_REVIEW" << true << false;
        QTest::newRow("undated") << "WAITING_FOR_REVIEW" << false << false;
    }
    void cancelCardOnlyForWaitingSubmissions()
    {
        QFETCH(QString, state);
        QFETCH(bool, dated);
        QFETCH(bool, cancel);
        SubmissionReadinessController::Options options;
        options.version = versionHolding(submission(state, dated));
        auto controller =
            std::make_shared<SubmissionReadinessController>(std::make_shared<ScriptedProvider>(), options);
        // Compares two booleans, so the rows expecting no cancel card fail as well if one shows
        // up.
        QCOMPARE(controller->control() == SubmissionReadinessController::Control::cancelButton, cancel);
    }

    // The bar shows the submission its version holds now: confirmed, moved
    // on or cancelled elsewhere (another bar, a read of the service), it
    // follows at once. Another version's submission is not its own, and a
    // bar moved to another version shows that one's.
    void theBarShowsWhatItsVersionHolds()
    {
        const AppStore::AppStoreVersionPtr shown = versionHolding(std::nullopt);
        // A second version with its own id lets the test change a submission that does not belong
        // to the bar, and later serves as the version it moves to.
        const AppStore::AppStoreVersionPtr other = versionHolding(std::nullopt, QStringLiteral("ver-2"));
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(0, 0, 0);
        SubmissionReadinessController::Options options;
        options.appId = QStringLiteral("app-1");
        options.version = shown;
        auto controller = std::make_shared<SubmissionReadinessController>(provider, options);
        QWidget window;
        window.resize(700, 300);
        auto *view = new SubmissionReadinessView(controller, nullptr, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->floatingButton()->isVisible());

        other->confirmSubmission(submission(QStringLiteral("WAITING_FOR_REVIEW"), true));
        // The other version has just received a submission. The bar is bound to ver-1 and has to
        // stay without one.
        QVERIFY(!controller->reviewSubmission());
        shown->confirmSubmission(submission(QStringLiteral("WAITING_FOR_REVIEW"), true));
        QTRY_VERIFY(view->cancelButton()->isVisible());
        QVERIFY(!view->floatingButton()->isVisible());
        // A submission in review can no longer be withdrawn here, so the cancel card goes. The
        // controller still holds the submission, as the state compared below shows.
        shown->setReviewSubmission(submission(QStringLiteral("IN_REVIEW"), true));
        QTRY_VERIFY(view->floatingButton()->isVisible());
        QCOMPARE(controller->reviewSubmission()->state, QStringLiteral("IN_REVIEW"));
        shown->setReviewSubmission(submission(QStringLiteral("WAITING_FOR_REVIEW"), true));
        QTRY_VERIFY(view->cancelButton()->isVisible());
        // Losing the submission brings back the same button as being in review does, so the
        // controller is asked too, to tell the two cases apart.
        shown->setReviewSubmission(std::nullopt);
        QTRY_VERIFY(view->floatingButton()->isVisible());
        QVERIFY(!controller->reviewSubmission());

        // The new version already holds a waiting submission from earlier in this test. It has to
        // show at once, without a further change to that version.
        controller->setContext(QStringLiteral("app-1"), other);
        QTRY_VERIFY(view->cancelButton()->isVisible());
        // The two changes pull in opposite directions: the version left behind gains a submission
        // while the current one loses its own. If the bar still listened to the old version, the
        // cancel card would stay.
        shown->confirmSubmission(submission(QStringLiteral("WAITING_FOR_REVIEW"), true));
        other->setReviewSubmission(std::nullopt);
        QTRY_VERIFY(view->floatingButton()->isVisible());
        QVERIFY(!controller->reviewSubmission());
    }

    void eventPublisher()
    {
        auto &publisher = SubmissionEventPublisher::shared();
        // An event sent before anyone listens is not replayed.
        publisher.send(SubmissionEvent::cancelled(QStringLiteral("early")));
        // Two spies on the same signal check that each listener gets its own delivery and none
        // uses up the event for the next.
        QSignalSpy all(&publisher, &SubmissionEventPublisher::eventSent);
        QSignalSpy second(&publisher, &SubmissionEventPublisher::eventSent);
        // This signal concerns only events that carry a submission. A cancellation carries just an
        // id, so it leaves this spy empty, while a creation reaches both signals.
        QSignalSpy submissions(&publisher, &SubmissionEventPublisher::reviewSubmissionChanged);
        QVERIFY(all.isEmpty());
        publisher.send(SubmissionEvent::cancelled(QStringLiteral("rs-9")));
        QCOMPARE(all.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(submissions.isEmpty());
        publisher.send(SubmissionEvent::created(submission(QStringLiteral("WAITING_FOR_REVIEW"), true)));
        QCOMPARE(all.size(), 2);
        QCOMPARE(submissions.size(), 1);

        // The first uses may race; all of them see one instance.
        std::vector<std::future<SubmissionEventPublisher *>> uses;
        // The async policy forces each call onto a thread of its own. With the default policy the
        // calls might be put off until get() and then run one after another on this thread.
        for (int i = 0; i < 8; ++i)
            uses.push_back(std::async(std::launch::async, [] { return &SubmissionEventPublisher::shared(); }));
        for (auto &use : uses)
            QCOMPARE(use.get(), &publisher);
    }

    // Each appearance assesses again: the bar itself shown again, and the
    // screen around it coming back (as when another section was shown between).
    void viewAssessesOnEveryAppearance()
    {
        auto provider = std::make_shared<ScriptedProvider>();
        QWidget screen;
        auto *view = new SubmissionReadinessView(
            std::make_shared<SubmissionReadinessController>(provider, SubmissionReadinessController::Options{}),
            nullptr, &screen);
        // Building the view asks for nothing. Only appearing on screen starts an assessment, so a
        // view made in advance costs no work.
        QCOMPARE(provider->refreshes, 0);
        screen.show();
        QTRY_COMPARE(provider->refreshes, 1);
        view->hide();
        // Hiding must not count as an appearance, so the tally stays until the view is shown
        // again.
        QCOMPARE(provider->refreshes, 1);
        view->show();
        QTRY_COMPARE(provider->refreshes, 2);
        // Here only the parent is hidden and shown. The view was never hidden explicitly, so it
        // has to notice that it became visible along with its surroundings.
        screen.hide();
        screen.show();
        QTRY_COMPARE(provider->refreshes, 3);
        // Nothing more while it stays on screen.
        QTest::qWait(50);
        // Each refresh emits changed(), and the view listens to it. If that led to another refresh
        // the count would keep climbing during the wait.
        QCOMPARE(provider->refreshes, 3);
    }

    // Switching the buttons off must hide both cards while the accessory passed in by the host
    // still shows.
    void hiddenSubmissionButtonsLeaveTheAccessory()
    {
        SubmissionReadinessController::Options options;
        options.showSubmissionButtons = false;
        auto controller =
            std::make_shared<SubmissionReadinessController>(std::make_shared<ScriptedProvider>(), options);
        auto *accessory = new QLabel(QStringLiteral("English"));
        SubmissionReadinessView view(controller, accessory);
        view.show();
        QVERIFY(accessory->isVisible());
        QVERIFY(!view.floatingButton()->isVisible());
        QVERIFY(!view.cancelButton()->isVisible());
        // Without buttons and accessory the bar draws nothing.
        SubmissionReadinessView bare(controller);
        bare.show();
        QVERIFY(!bare.floatingButton()->isVisible());
        QVERIFY(!bare.cancelButton()->isVisible());
        // A width of zero keeps the bar from leaving a gap in the host's layout when it has
        // nothing to draw.
        QCOMPARE(bare.sizeHint().width(), 0);
    }

    // Room beyond what the parts ask for lies before them in a row, so they
    // keep the trailing edge; stacked, they stand from the top down, the
    // accessory above the card, however tall the view is made. Only the
    // row's width grows.
    void extraRoomLiesBeforeTheParts_data()
    {
        QTest::addColumn<bool>("stacked");
        QTest::newRow("side by side") << false;
        QTest::newRow("stacked") << true;
    }

    void extraRoomLiesBeforeTheParts()
    {
        QFETCH(bool, stacked);
        auto controller = std::make_shared<SubmissionReadinessController>(std::make_shared<ScriptedProvider>(),
                                                                          SubmissionReadinessController::Options{});
        auto *accessory = new QWidget;
        // A fixed size makes the positions below exact, whatever font or style the test runs with.
        accessory->setFixedSize(120, 30);
        QWidget window;
        auto *view = new SubmissionReadinessView(controller, accessory, &window);
        view->setStacked(stacked);
        QCOMPARE(view->isStacked(), stacked);
        QWidget *card = view->floatingButton();
        QVERIFY(card->isVisibleTo(view));
        // The view itself asks for no extra room, while its layout can use extra width. The
        // distinction keeps the bar from pushing its neighbours aside, and still tells it what to
        // do with width it is given.
        QCOMPARE(view->sizePolicy().expandingDirections(), Qt::Orientations());
        QCOMPARE(view->layout()->expandingDirections(), Qt::Horizontal);
        const QSize wanted = view->sizeHint();
        // Both directions get 200 pixels more than wanted, so a part that stretches or drifts to
        // the middle shows up in the checks that follow.
        view->setGeometry(0, 0, wanted.width() + 200, wanted.height() + 200);
        window.resize(view->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QRect::right() is the last column inside the rectangle, so a card flush with the
        // trailing edge ends at width - 1.
        QTRY_COMPARE(card->geometry().right(), view->width() - 1);
        QCOMPARE(card->size(), card->sizeHint());
        if (stacked) {
            QCOMPARE(accessory->geometry().top(), 0);
            QCOMPARE(accessory->geometry().right(), view->width() - 1);
            // The accessory covers rows 0 to 29. The first free row is 30, and after the gap of 8
            // the card starts at 38.
            QCOMPARE(card->geometry().top(), accessory->geometry().bottom() + 1 + 8);
        } else {
            // Side by side the gap is 16. The added 1 again turns the last column inside the
            // accessory into the first one after it.
            QCOMPARE(card->geometry().left(), accessory->geometry().right() + 1 + 16);
        }
    }

    // How far the fields are is one figure, the bar's: the issue sheet
    // opened from the bar shows it the same way, not as a bare percentage.
    void theBarAndTheSheetShowOneFigure()
    {
        auto provider = std::make_shared<ScriptedProvider>();
        // One must-fix issue makes the click open the sheet instead of submitting. Of 22 fields 17
        // are validated, a figure that differs clearly from its percentage.
        provider->report = reportWith(1, 1, 0, 17, 22);
        auto controller =
            std::make_shared<SubmissionReadinessController>(provider, SubmissionReadinessController::Options{});
        QWidget window;
        window.resize(700, 300);
        auto *view = new SubmissionReadinessView(controller, nullptr, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(view->floatingButton()->progressText(), QStringLiteral("17/22"));
        QTest::mouseClick(view->floatingButton(), Qt::LeftButton);
        QTRY_VERIFY(view->issueSheet() && view->issueSheet()->isVisible());
        QVERIFY(view->issueSheet()->header()->statusCard());
        auto *ring = view->issueSheet()->header()->statusCard()->findChild<QWidget *>(QStringLiteral("completionRing"));
        QVERIFY(ring);
        // The ring paints its figure itself, so its accessible name is what the test can read.
        QCOMPARE(ring->accessibleName(), view->floatingButton()->progressText());
        QStringList cells;
        for (const auto &cell : ReadinessStatusCard::breakdown(StatusCardPair::enhanced, *provider->report))
            cells << cell.value;
        // The same text also has to be one of the cells under the status card. If it is not, the
        // failure message lists the cells found.
        QVERIFY2(cells.contains(view->floatingButton()->progressText()), qPrintable(cells.join(u'|')));

        // The ring of "All Validation Data", opened by its header, states the same count.
        auto *allData = view->issueSheet()->content()->findChild<QPushButton *>(QStringLiteral("allValidationHeader"));
        QVERIFY(allData);
        QTest::mouseClick(allData, Qt::LeftButton);
        QTRY_VERIFY(view->issueSheet()->allValidationExpanded());
        auto *required = view->issueSheet()->content()->findChild<CircularProgressView *>(
            QStringLiteral("requiredFieldsRing"));
        QVERIFY(required);
        QCOMPARE(required->labelText(), view->floatingButton()->progressText());
        QCOMPARE(required->accessibleName(), view->floatingButton()->progressText());
    }

    // Takes one sheet through loading, error, report and all clear by changing only the provider,
    // so it also checks that each state removes the content of the one before.
    void sheetStates()
    {
        auto provider = std::make_shared<ScriptedProvider>();
        provider->assessing = true;
        AlternativeSubmissionIssueDetailViewV2 sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        // No report and an assessment under way give the loading view. There are no figures to
        // show yet, hence no status card in the header.
        QVERIFY(sheet.content()->findChild<AlternativeSubmissionReadinessLoadingViewV2 *>());
        QCOMPARE(sheet.header()->subtitleText(),
                 QStringLiteral("Review your progress and address any remaining items"));
        QVERIFY(!sheet.header()->statusCard());
        provider->assessing = false;
        // Neither a report nor a running assessment gives the error view, even though the provider
        // names no error.
        provider->set(std::nullopt);
        auto *error = sheet.content()->findChild<AlternativeSubmissionReadinessErrorViewV2 *>();
        QVERIFY(error);
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(provider->refreshes, 1);
        // A report wins over a running assessment. The old header leaves
        // the layout and the screen at once, not when it is deleted later.
        const QPointer<ReadinessHeaderView> oldHeader = sheet.header();
        provider->assessing = true;
        provider->set(reportWith(2, 0, 0));
        // The guarded pointer is still set, so the old header has not been destroyed yet. That is
        // why the next checks ask whether it is hidden and out of the layout.
        QVERIFY(oldHeader);
        QVERIFY(sheet.header() != oldHeader);
        QVERIFY(oldHeader->isHidden());
        QCOMPARE(sheet.layout()->indexOf(oldHeader), -1);
        QVERIFY(!sheet.content()->findChild<AlternativeSubmissionReadinessLoadingViewV2 *>());
        const auto sections = sheet.sections();
        // Only lists with issues get a section. Two must-fix issues and nothing else make one.
        QCOMPARE(sections.size(), 1);
        QCOMPARE(sections.first()->values().title, QStringLiteral("Critical Issues"));
        QVERIFY(sections.first()->isExpanded());
        // The critical section has no chevron, as it is not meant to be folded away.
        QVERIFY(!sections.first()->chevron());
        QVERIFY(!sheet.content()->findChild<QWidget *>(QStringLiteral("allClearPanel")));

        // No issues and no fields at all give the all-clear panel. With one validated field of one
        // the report has figures to show, and the panel stays away.
        provider->set(reportWith(0, 0, 0, 0, 0));
        QVERIFY(sheet.content()->findChild<QWidget *>(QStringLiteral("allClearPanel")));
        provider->set(reportWith(0, 0, 0, 1, 1));
        QVERIFY(!sheet.content()->findChild<QWidget *>(QStringLiteral("allClearPanel")));
    }

    // A new report under an open sheet updates what it shows: the sections,
    // the "All Validation Data" card and its ring stay the same widgets and
    // follow the report; the ring eases to its new value.
    void aNewReportUpdatesTheSheetInPlace()
    {
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(1, 2, 0, 1, 4);
        AlternativeSubmissionIssueDetailViewV2 sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.setAllValidationExpanded(true);
        QWidget *content = sheet.content();
        // These pointers are the measure of the whole test: if the sheet rebuilt its content, the
        // comparisons below would meet different widgets.
        const QList<IssueSection *> sections = sheet.sections();
        QCOMPARE(sections.size(), 2);
        const QPointer<CircularProgressView> ring = content->findChild<CircularProgressView *>();
        QVERIFY(ring);
        // One of four fields is 0.25. The ring has to come to rest there first, so the movement
        // checked later can only come from the new report.
        QTRY_COMPARE(ring->shownFraction(), 0.25);

        provider->set(reportWith(3, 1, 0, 2, 4));
        QCOMPARE(sheet.content(), content);
        QCOMPARE(sheet.sections(), sections);
        QCOMPARE(sections[0]->countText(), QStringLiteral("3"));
        QCOMPARE(sections[0]->cards().size(), 3);
        QCOMPARE(sections[1]->countText(), QStringLiteral("1"));
        // Comparing the full list shows both that the ring is the old one and that no second one
        // was added beside it.
        QCOMPARE(content->findChildren<CircularProgressView *>(), QList<CircularProgressView *>{ring.data()});
        QCOMPARE(ring->labelText(), QStringLiteral("2/4"));
        QCOMPARE(content->findChild<QLabel *>(QStringLiteral("progressLine"))->text(),
                 QStringLiteral("2 of 4 required fields completed"));
        // The total covers all sections: 3 must-fix and 1 should-fix issue make 4.
        QCOMPARE(content->findChild<QLabel *>(QStringLiteral("issuesFoundTitle"))->text(),
                 QStringLiteral("Issues Found (4)"));
        // Read straight after the change, the ring must not have jumped to 2 / 4 yet, while its
        // label already reads 2/4.
        QVERIFY(ring->shownFraction() < 0.5);
        QTRY_COMPARE(ring->shownFraction(), 0.5);

        // A section whose issues are gone leaves; one that comes back is new.
        provider->set(reportWith(0, 1, 0, 2, 4));
        // The should-fix section survives as the same widget although the one before it has left.
        QCOMPARE(sheet.sections(), QList<IssueSection *>{sections[1]});
        provider->set(reportWith(1, 1, 0, 2, 4));
        QCOMPARE(sheet.sections().size(), 2);
        // The returning critical section is put in front of the surviving one, so the order
        // follows severity and not the time of creation.
        QCOMPARE(sheet.sections().last(), sections[1]);
        QCOMPARE(sheet.sections().first()->values().title, QStringLiteral("Critical Issues"));
        QVERIFY(ring);
    }

    // The figure stands inside its ring with room around it, at 1× and 2×,
    // on the readiness summary's card and on the issue sheet: nothing of it
    // is drawn in the band just inside the ring's inner edge, so the two
    // never touch.
    void theFigureStandsClearOfItsRing_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<int>("validated");
        QTest::addColumn<int>("total");
        QTest::addColumn<qreal>("ratio");
        // Two places, four figures and two pixel ratios make 16 rows. The figures run from three
        // characters, 3/4, to seven, 120/134, because the longest text comes closest to the ring.
        for (const bool summary : {true, false})
            for (const auto &[validated, total] :
                 {std::pair(17, 22), std::pair(88, 88), std::pair(3, 4), std::pair(120, 134)})
                for (const qreal ratio : {1.0, 2.0})
                    QTest::addRow("%s %d/%d at %gx", summary ? "summary" : "sheet", validated, total, ratio)
                        << summary << validated << total << ratio;
    }
    void theFigureStandsClearOfItsRing()
    {
        QFETCH(bool, summary);
        QFETCH(int, validated);
        QFETCH(int, total);
        QFETCH(qreal, ratio);
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(1, 1, 0, validated, total);
        // Owns whichever widget the row builds, so that it stays alive for the rendering at the
        // end.
        std::unique_ptr<QWidget> shown;
        QWidget *ring = nullptr;
        // The ring's inner edge from its centre, by the line each is drawn with.
        qreal inner = 0;
        if (summary) {
            shown = std::make_unique<ReadinessStatusCard>(StatusCardPair::enhanced, *provider->report, false);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
            ring = shown->findChild<QWidget *>(QStringLiteral("completionRing"));
            QVERIFY(ring);
            // Half the width less the 4 pixels of the summary ring's line. The sheet's ring uses
            // 3, so the edge has to be worked out for each.
            inner = ring->width() / 2.0 - 4;
        } else {
            auto sheet = std::make_unique<AlternativeSubmissionIssueDetailViewV2>(
                provider, QStringLiteral("Submission Issues"), std::nullopt);
            sheet->show();
            QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
            auto *progress = sheet->content()->findChild<CircularProgressView *>();
            QVERIFY(progress);
            // The arc eases to its value, so the picture is taken only after it has settled.
            QTRY_COMPARE(progress->shownFraction(), double(validated) / total);
            ring = progress;
            inner = ring->width() / 2.0 - 3;
            // Moving the pointer hands over ownership without moving the sheet itself, so ring
            // still points at a living child.
            shown = std::move(sheet);
        }
        QCOMPARE(ring->accessibleName(), QStringLiteral("%1/%2").arg(validated).arg(total));
        // The image is made in device pixels and then told its ratio, so the widget paints in
        // logical units at the chosen sharpness on any screen.
        QImage image((QSizeF(ring->size()) * ratio).toSize(), QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        // The ring and its figure alone, without the background behind them.
        ring->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const QPointF centre(ring->width() / 2.0, ring->height() / 2.0);
        QStringList touching;
        qreal reach = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Very faint pixels are skipped, since soft edges of glyphs and arc spread a
                // little further than the eye sees.
                if (qAlpha(image.pixel(x, y)) < 40)
                    continue;
                // Adds half a pixel to measure from the pixel's middle, then returns to logical
                // units. At 2x, column 41 lies at 41.5 / 2 = 20.75.
                const qreal distance = std::hypot((x + 0.5) / ratio - centre.x(), (y + 0.5) / ratio - centre.y());
                // Just inside the edge, beyond the ring's own softened rim.
                if (distance < inner - 1)
                    reach = std::max(reach, distance);
                // The forbidden band is 1.5 wide and ends 1 short of the inner edge. With an inner
                // edge at 20 it runs from 17.5 to 19.
                if (distance > inner - 2.5 && distance < inner - 1)
                    touching.append(QStringLiteral("%1,%2").arg(x).arg(y));
            }
        }
        // Guards against passing on nothing: a ring without any figure would have an empty band
        // too. The text has to reach beyond a third of the inner radius.
        QVERIFY2(reach > inner / 3, qPrintable(QStringLiteral("no figure drawn: %1").arg(reach)));
        QVERIFY2(touching.isEmpty(), qPrintable(QStringLiteral("the figure reaches %1 of %2 px: %3")
                                                    .arg(reach)
                                                    .arg(inner)
                                                    .arg(touching.join(u' '))));
    }

    void issueListIsCappedAtFive_data()
    {
        QTest::addColumn<int>("must");
        QTest::addColumn<int>("should");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("more");
        // Five issues is the largest number listed without a remainder, so the line about further
        // issues is expected to be missing.
        QTest::newRow("five") << 2 << 3 << 5 << QString();
        // Six issues leave 6 - 5 = 1, which needs the singular. Twelve leave 7 and the plural.
        QTest::newRow("six") << 3 << 3 << 5 << "... and 1 more issue";
        QTest::newRow("twelve") << 6 << 6 << 5 << "... and 7 more issues";
        QTest::newRow("two") << 1 << 1 << 2 << QString();
    }
    void issueListIsCappedAtFive()
    {
        QFETCH(int, must);
        QFETCH(int, should);
        QFETCH(int, rows);
        QFETCH(QString, more);
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(must, should, 0, 3, 4);
        AlternativeSubmissionIssueDetailViewV2 sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        auto *header = sheet.content()->findChild<QPushButton *>(QStringLiteral("allValidationHeader"));
        QTest::mouseClick(header, Qt::LeftButton);
        QTRY_VERIFY(sheet.allValidationExpanded());
        QTRY_VERIFY(sheet.content()->findChild<QWidget *>(QStringLiteral("allValidationDetail")));
        QCOMPARE(sheet.content()->findChildren<QWidget *>(QStringLiteral("issueRow")).size(), rows);
        auto *moreLabel = sheet.content()->findChild<QLabel *>(QStringLiteral("moreIssues"));
        // A missing label counts as empty text, so rows without a remainder are compared in the
        // same way as those with one.
        QCOMPARE(moreLabel ? moreLabel->text() : QString(), more);
        // The heading counts all issues found, including those beyond the five that are listed.
        QCOMPARE(sheet.content()->findChild<QLabel *>(QStringLiteral("issuesFoundTitle"))->text(),
                 QStringLiteral("Issues Found (%1)").arg(must + should));
        QCOMPARE(sheet.content()->findChild<QLabel *>(QStringLiteral("progressLine"))->text(),
                 QStringLiteral("3 of 4 required fields completed"));
        QCOMPARE(sheet.content()->findChild<CircularProgressView *>()->labelText(), QStringLiteral("3/4"));
        // Must-fix first, then should-fix; a field without a title from the
        // editor is named in words, never by the code's name.
        const auto firstRow = sheet.content()->findChildren<QWidget *>(QStringLiteral("issueRow")).first();
        QVERIFY2(firstRow->findChild<QLabel *>()->text().startsWith(QStringLiteral("Field0: Issue 0")),
                 qPrintable(firstRow->findChild<QLabel *>()->text()));
    }

    // The issues sheet's bar, scrolled by a hand, shows its thumb where the
    // list stands and as what stands out on the bar: at the top at first,
    // moving the list on as it is dragged down, at the bottom at the end.
    void theIssueSheetsThumbReadsWhereTheListStands()
    {
        kit::ScrollBarLook::install(qApp); // as the application does
        // The palette belongs to the whole application. The guard puts it back even when a failed
        // check returns from the middle of the test.
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        // A fixed light palette keeps the drawn colours the same on any desktop, which matters
        // because the thumb is judged by how it stands out.
        QApplication::setPalette(theme::applicationPalette(Appearance::Light));
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(6, 6, 3, 3, 4);
        AlternativeSubmissionIssueDetailViewV2 sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        // Fifteen issues in a height of 360 make the list longer than the sheet, so the bar has
        // something to scroll.
        sheet.resize(sheet.width(), 360);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QScrollBar *bar = sheet.findChild<QScrollArea *>()->verticalScrollBar();
        // The range is known only after the layout has settled. It has to exceed a quarter of a
        // page, to leave the thumb enough way to go.
        QTRY_VERIFY(bar->maximum() > bar->pageStep() / 4);
        QCOMPARE(bar->value(), 0);

        // The helper returns a description of the first thing wrong, or an empty text when the
        // thumb reads correctly, so a failure names its cause.
        const QString fault = testing::thumbReadingFault(bar);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // "All Validation Data" opens and closes in place over the sheet as it
    // stands: its detail grows from nothing to its full height, and the
    // sheet's content is the same widget throughout.
    void allValidationDataOpensInPlace()
    {
        auto provider = std::make_shared<ScriptedProvider>();
        provider->report = reportWith(1, 1, 0, 3, 4);
        AlternativeSubmissionIssueDetailViewV2 sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QWidget *content = sheet.content();
        auto *header = content->findChild<QPushButton *>(QStringLiteral("allValidationHeader"));
        // The detail exists from the start and is merely hidden while closed, so the pointer taken
        // here stays good through opening and closing.
        auto *detail = content->findChild<QWidget *>(QStringLiteral("allValidationDetail"));
        auto *chevron = content->findChild<kit::SymbolView *>(QStringLiteral("allValidationChevron"));
        QVERIFY(detail->isHidden());
        // Scrolls the header into sight, so that the click lands on a part of the sheet the user
        // could reach.
        sheet.findChild<QScrollArea *>()->ensureWidgetVisible(header);

        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(sheet.allValidationExpanded());
        QCOMPARE(chevron->symbolName(), QStringLiteral("chevron.up"));
        QVERIFY(detail->isVisible());
        // Right after the click the detail is visible but capped below its wanted height. The
        // opening is animated by raising that cap.
        QVERIFY(detail->maximumHeight() < detail->sizeHint().height());
        // At the end the cap is lifted altogether rather than left at the final height. A leftover
        // cap would cut off rows added by a later report.
        QTRY_COMPARE(detail->maximumHeight(), QWIDGETSIZE_MAX);
        QTRY_VERIFY(!detail->graphicsEffect());
        QTRY_VERIFY(detail->height() >= detail->layout()->minimumSize().height());
        QCOMPARE(sheet.content(), content);

        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(!sheet.allValidationExpanded());
        QCOMPARE(chevron->symbolName(), QStringLiteral("chevron.down"));
        // Closing flips the flag and the chevron at once, but the detail stays on screen until its
        // animation is over.
        QVERIFY(detail->isVisible());
        // It leaves as it came: shrinking while it fades.
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(detail->graphicsEffect());
        QVERIFY(fade);
        // The order of the two conditions matters: when the animation has finished the effect is
        // gone, and fade must then not be read any more.
        QTRY_VERIFY(!detail->graphicsEffect() || fade->opacity() < 0.9);
        QTRY_VERIFY(detail->isHidden());
        QVERIFY(!detail->graphicsEffect());
        QCOMPARE(sheet.content(), content);
    }

    // Follows one issue through its conversion into a validation result and on to the card, to
    // show that the suggested text, the reason and the severity all arrive.
    void sheetCardsShowTheFixAndNeverPassACriticalIssue()
    {
        const auto critical = SubmissionIssue::make(QStringLiteral("name"), RequirementType::requiredFieldMissing,
                                                    ValidationSeverity::critical, QStringLiteral("Name missing"),
                                                    QStringLiteral("Required"), QStringLiteral("Enter a name"));
        const ValidationResult r = AlternativeSubmissionIssueDetailViewV2::validationResult(critical);
        // A critical issue has to become an invalid result. The warning made further down is
        // valid, so the severity decides.
        QVERIFY(!r.isValid());
        QCOMPARE(r.severity(), VSeverity::critical);
        QCOMPARE(r.suggestedFix(), std::optional(QStringLiteral("Enter a name")));
        QCOMPARE(r.businessReason(), std::optional(QStringLiteral("Required")));
        BusinessValidationIssueCard card(r, true, true);
        QVERIFY(card.isUrgent());
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("cardSuggestedFix"))->text(), QStringLiteral("Enter a name"));
        const auto warning = AlternativeSubmissionIssueDetailViewV2::validationResult(SubmissionIssue::make(
            QStringLiteral("k"), RequirementType::suggestion, ValidationSeverity::warning, QStringLiteral("m")));
        QVERIFY(warning.isValid());
        // That issue was made without a suggestion, and the result must say there is none instead
        // of carrying an empty text that the card would show.
        QVERIFY(!warning.suggestedFix());
    }

    void businessCard_data()
    {
        QTest::addColumn<ValidationResult>("result");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("urgent");
        // An int column, because -1 has to stand for gray beside the colour roles. The test turns
        // it back into a role for the other values.
        QTest::addColumn<int>("tint"); // ColorRole of the border, -1 gray
        QTest::newRow("valid info") << ValidationResult(true, VSeverity::info, QStringLiteral("Tip"))
                                    << "lightbulb.fill" << false << int(ColorRole::Green);
        QTest::newRow("invalid critical") << ValidationResult(false, VSeverity::critical, QStringLiteral("Broken"))
                                          << "exclamationmark.octagon.fill" << true << int(ColorRole::Red);
        QTest::newRow("filled required field")
            << ValidationResult::validRequired(QStringLiteral("App name")) << "checkmark.circle.fill" << false << -1;
        // The result is an error, but its display style asks for plain information. The style wins
        // for both symbol and border, and the card is not urgent.
        QTest::newRow("display style info")
            << ValidationResult(false, VSeverity::error, QStringLiteral("x"), std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt,
                                vantro::DisplayBehavior{vantro::DisplayBehavior::DisplayTiming::onBlur(), 0,
                                                        vantro::DisplayBehavior::DisplayStyle::info})
            << "lightbulb.fill" << false << -1;
        // Here the critical severity wins over an impact described as an opportunity, so the card
        // keeps its warning symbol, red border and urgent badge.
        QTest::newRow("urgent opportunity")
            << ValidationResult(false, VSeverity::critical, QStringLiteral("x"), std::nullopt, std::nullopt,
                                vantro::BusinessImpact::opportunity(QStringLiteral("b")), std::nullopt, std::nullopt)
            << "exclamationmark.octagon.fill" << true << int(ColorRole::Red);
    }
    void businessCard()
    {
        QFETCH(ValidationResult, result);
        QFETCH(QString, symbol);
        QFETCH(bool, urgent);
        QFETCH(int, tint);
        BusinessValidationIssueCard card(result, true, true);
        QCOMPARE(card.symbolName(), symbol);
        QCOMPARE(card.isUrgent(), urgent);
        // The badge exists only on urgent cards, so its presence is compared with the flag instead
        // of its visibility.
        QCOMPARE(bool(card.findChild<QLabel *>(QStringLiteral("urgentBadge"))), urgent);
        const QColor expected = theme::withOpacity(theme::color(tint < 0 ? ColorRole::Gray : ColorRole(tint)), 0.2);
        QCOMPARE(card.border(), expected);
    }

    void cardActions()
    {
        QList<QUrl> opened;
        // Replaces the opener for all cards in the process, so no browser starts. It records what
        // it is given and reports success.
        BusinessValidationIssueCard::setUrlOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // Makes the same result each time except for the kind of action, so differences between
        // the cards below come from the action alone.
        const auto withAction = [](vantro::ActionGuidance::Action::ActionType type) {
            vantro::ActionGuidance guidance{
                {QStringLiteral("Do"), QStringLiteral("d"), type}, {}, std::nullopt, QStringLiteral("2 min")};
            return ValidationResult(false, VSeverity::warning, QStringLiteral("m"), std::nullopt, QStringLiteral("r"),
                                    std::nullopt, guidance, std::nullopt);
        };
        BusinessValidationIssueCard web(withAction(vantro::ActionGuidance::Action::ActionType::external(
                                            QUrl(QStringLiteral("https://example.com/help")))),
                                        true, true);
        QVERIFY(testing::clickWhenReachable(web.actionButton()));
        // This button is clicked just like the one before, but its address names a local file. It
        // must not reach the opener, so the list compared below holds only the web address.
        BusinessValidationIssueCard file(withAction(vantro::ActionGuidance::Action::ActionType::external(
                                             QUrl(QStringLiteral("file:///usr/bin/xterm")))),
                                         true, true);
        QVERIFY(testing::clickWhenReachable(file.actionButton()));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/help"))});

        int fixes = 0;
        BusinessValidationIssueCard fix(
            withAction(vantro::ActionGuidance::Action::ActionType::autoFix([&fixes] { ++fixes; })), true, true);
        QVERIFY(testing::clickWhenReachable(fix.actionButton()));
        // A second click runs the action again: the button is not used up by the first one.
        QVERIFY(testing::clickWhenReachable(fix.actionButton()));
        QCOMPARE(fixes, 2);

        BusinessValidationIssueCard manual(withAction(vantro::ActionGuidance::Action::ActionType::manual(
                                               {QStringLiteral("Open settings"), QStringLiteral("Type a name")})),
                                           true, true);
        manual.show();
        // The steps of a manual action stay hidden until the button is pressed. Pressing it shows
        // them in the card and opens nothing outside.
        QVERIFY(!manual.actionDetails()->isVisible());
        QVERIFY(testing::clickWhenReachable(manual.actionButton()));
        QVERIFY(manual.actionDetails()->isVisible());

        BusinessValidationIssueCard hidden(withAction(vantro::ActionGuidance::Action::ActionType::manual({})), true,
                                           false);
        QVERIFY(!hidden.actionButton());
        // The opener holds a reference to the local list, so it has to be dropped before this
        // function ends.
        BusinessValidationIssueCard::setUrlOpener({});
    }

    void issueSectionCollapses()
    {
        IssueSection::Values values;
        values.title = QStringLiteral("Improvements");
        values.validations = {ValidationResult(true, VSeverity::info, QStringLiteral("a")),
                              ValidationResult(true, VSeverity::info, QStringLiteral("b"))};
        values.isExpanded = false;
        values.isCollapsible = true;
        values.priority = IssuePriority::low;
        IssueSection section(values);
        QCOMPARE(section.countText(), QStringLiteral("2"));
        // A collapsed section has no cards at all, although its count already reads 2. They appear
        // on expanding and are gone again after collapsing.
        QVERIFY(section.cards().isEmpty());
        QCOMPARE(section.chevron()->property("symbolName").toString(), QStringLiteral("chevron.down"));
        QCOMPARE(section.findChild<QLabel *>(QStringLiteral("priorityBadge"))->text(), QStringLiteral("LOW"));
        QTest::mouseClick(section.header(), Qt::LeftButton);
        QCOMPARE(section.cards().size(), 2);
        QCOMPARE(section.chevron()->property("symbolName").toString(), QStringLiteral("chevron.up"));
        // The chevron works as a control of its own. One click on it has to toggle the section
        // exactly once, though it stands for the same action as the header.
        QTest::mouseClick(section.chevron(), Qt::LeftButton);
        QVERIFY(section.cards().isEmpty());

        values.isCollapsible = false;
        values.isExpanded = true;
        IssueSection fixed(values);
        QVERIFY(!fixed.chevron());
        // The click on a section that cannot collapse has no effect, so critical issues cannot be
        // folded out of sight.
        QTest::mouseClick(fixed.header(), Qt::LeftButton);
        QVERIFY(fixed.isExpanded());
    }

    // The two pairs read one report differently. Classic speaks of errors and warnings and works
    // the field count out itself, while enhanced names three levels and uses the report's total.
    void statusCardPairs()
    {
        auto r = reportWith(1, 1, 0, 2, 9);
        QCOMPARE(ReadinessStatusCard::summaryLine(StatusCardPair::classic, r),
                 QStringLiteral("1 error \u2022 1 warning"));
        QCOMPARE(ReadinessStatusCard::summaryLine(StatusCardPair::enhanced, reportWith(1, 1, 1)),
                 QStringLiteral("1 critical \u2022 1 risk \u2022 1 improvement"));
        QCOMPARE(ReadinessStatusCard::summaryLine(StatusCardPair::classic, reportWith(2, 3, 0)),
                 QStringLiteral("2 errors \u2022 3 warnings"));
        // The total is 0, with 2 validated fields and 1 must-fix issue. Classic takes 2 + 1 = 3 as
        // the total, and 2 / 3 gives 66 with the fraction cut off. Enhanced goes by the stated
        // total and answers 0 instead of dividing by it.
        r = reportWith(1, 0, 0, 2, 0);
        QCOMPARE(ReadinessStatusCard::completionPercent(StatusCardPair::classic, r), 66);
        QCOMPARE(ReadinessStatusCard::completionPercent(StatusCardPair::enhanced, r), 0);
        QStringList cells;
        for (const auto &cell : ReadinessStatusCard::breakdown(StatusCardPair::classic, r))
            cells << cell.label + QLatin1Char('=') + cell.value;
        QCOMPARE(cells, (QStringList{QStringLiteral("Required=2/3"), QStringLiteral("To Improve=1"),
                                     QStringLiteral("Total=2/3")}));
        r = reportWith(0, 0, 3, 2, 5);
        QCOMPARE(ReadinessStatusCard::summaryLine(StatusCardPair::enhanced, r), QStringLiteral("3 improvements"));
        // Classic has no word for improvements, so a report with three of them and nothing else
        // counts as passed.
        QCOMPARE(ReadinessStatusCard::summaryLine(StatusCardPair::classic, r), QStringLiteral("All checks passed"));
        cells.clear();
        for (const auto &cell : ReadinessStatusCard::breakdown(StatusCardPair::enhanced, r))
            cells << cell.label + QLatin1Char('=') + cell.value;
        // Levels without issues get no cell, which leaves the improvements and the completion
        // figure.
        QCOMPARE(cells, (QStringList{QStringLiteral("Could Improve=3"), QStringLiteral("Complete=2/5")}));

        ReadinessStatusCard card(StatusCardPair::enhanced, r, false);
        QVERIFY(!card.breakdownRow()->isVisibleTo(&card));
        QTest::mouseClick(&card, Qt::LeftButton);
        QVERIFY(card.breakdownRow()->isVisibleTo(&card));
        // Dividers stand only between cells, so the two cells have one.
        QCOMPARE(card.findChildren<QFrame *>(QStringLiteral("cellDivider")).size(), 1);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TstReadinessBar)
#include "tst_readiness_bar.moc"
