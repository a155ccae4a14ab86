#include "enhanced_submission_issue_detail_view.h"
#include "enhanced_submission_readiness_view.h"
#include "event_turns.h"
#include "example_submission_readiness_integration.h"
#include "field_validation_grouped_view.h"
#include "floating_card.h"
#include "frozen_hand_over_clock.h"
#include "issue_section.h"
#include "mock_submission_readiness_provider.h"
#include "pointer_events.h"
#include "readiness_fixture.h"
#include "readiness_state_views.h"
#include "readiness_style.h"
#include "submission_issue_detail_view.h"
#include "submission_issues_card.h"
#include "submission_readiness_error.h"
#include "submission_readiness_view.h"
#include "symbol_view.h"
#include "tracked_save.h"
#include "wait_for.h"

#include <QApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <stdexcept>

using namespace tessaro;
using vantro::BusinessImpact;
using vantro::ValidationResult;
using VSeverity = vantro::ValidationSeverity;
using Scenario = MockSubmissionReadinessProvider::Scenario;

namespace {

// Refuses every fix, counting what it is asked.
class RefusingProvider final : public SubmissionReadinessProvider {
public:
    int fixes = 0;
    int refreshes = 0;
    std::optional<SubmissionReadinessReport> readinessReport() const override { return std::nullopt; }
    bool isAssessing() const override { return false; }
    std::optional<QString> assessmentError() const override { return std::nullopt; }
    QCoro::Task<void> refreshAssessment() override
    {
        ++refreshes;
        co_return;
    }
    QCoro::Task<void> assessSubmissionReadiness() override { co_return; }
    QCoro::Task<void> autoFix(SubmissionIssue issue) override
    {
        ++fixes;
        throw SubmissionReadinessError::autoFixNotSupported(issue.field, issue.type);
        co_return;
    }
    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview() override { co_return std::nullopt; }
    QCoro::Task<std::optional<ReviewSubmissionDocument>> cancelReviewSubmission(QString) override
    {
        co_return std::nullopt;
    }
};

class GatedProvider final : public SubmissionReadinessProvider {
public:
    std::optional<SubmissionReadinessReport> report;
    std::optional<SubmissionReadinessReport> nextReport;
    bool assessing = false;
    int fixes = 0;
    int waits = 0;
    int openings = 0;

    void openGate() { ++openings; }
    QCoro::Task<void> gate()
    {
        const int ticket = ++waits;
        while (openings < ticket)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    }

    std::optional<SubmissionReadinessReport> readinessReport() const override { return report; }
    bool isAssessing() const override { return assessing; }
    std::optional<QString> assessmentError() const override { return std::nullopt; }
    QCoro::Task<void> refreshAssessment() override
    {
        assessing = true;
        emit changed();
        co_await gate();
        assessing = false;
        report = nextReport;
        emit changed();
    }
    QCoro::Task<void> assessSubmissionReadiness() override { co_return; }
    QCoro::Task<void> autoFix(SubmissionIssue) override
    {
        ++fixes;
        co_await gate();
    }
    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview() override { co_return std::nullopt; }
    QCoro::Task<std::optional<ReviewSubmissionDocument>> cancelReviewSubmission(QString) override
    {
        co_return std::nullopt;
    }
    void set(std::optional<SubmissionReadinessReport> r)
    {
        report = std::move(r);
        emit changed();
    }
};

// A fresh assessment: the same findings under new ids.
SubmissionReadinessReport assessment(int validated)
{
    SubmissionReadinessReport r;
    for (int i = 0; i < 3; ++i) {
        r.mustFix << SubmissionIssue::make(QStringLiteral("field%1").arg(i), RequirementType::requiredFieldMissing,
                                           ValidationSeverity::error, QStringLiteral("Missing"));
        r.shouldFix << SubmissionIssue::make(QStringLiteral("other%1").arg(i), RequirementType::lengthViolation,
                                             ValidationSeverity::warning, QStringLiteral("Long"),
                                             QStringLiteral("Because"), QStringLiteral("Shorten it"));
    }
    for (int i = 0; i < validated; ++i)
        r.validatedFields << QStringLiteral("valid%1").arg(i);
    r.totalFieldCount = 6 + validated;
    r.isReadyForSubmission = false;
    return r;
}

QPushButton *groupHeader(QWidget *sheet, const QString &title)
{
    for (auto *card : sheet->findChildren<QWidget *>(QStringLiteral("validationGroupCard")))
        if (card->isVisible() && card->property("cardTitle").toString() == title)
            return card->findChild<QPushButton *>(QStringLiteral("groupHeader"));
    return nullptr;
}

// Lets posted layouts and deferred deletions run, so sizes are final.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void scrollDown(QScrollArea *area, int notches)
{
    for (int i = 0; i < notches; ++i) {
        const QPointF at = area->viewport()->rect().center();
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
    }
}

ValidationResult blocker()
{
    return ValidationResult(false, VSeverity::critical, QStringLiteral("Name missing"), std::nullopt, std::nullopt,
                            BusinessImpact::blocker(QStringLiteral("required")), std::nullopt, std::nullopt);
}

} // namespace

class TstReadinessAlternatives : public QObject {
    Q_OBJECT
private slots:
    void firstGenerationSheet()
    {
        auto provider = std::make_shared<MockSubmissionReadinessProvider>(Scenario::requiresAttention);
        SubmissionIssueDetailView sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        // 3 validated, 3 must-fix, no should-fix: could-improve issues are not counted.
        QCOMPARE(sheet.content()->findChild<QLabel *>(QStringLiteral("overviewTrailing"))->text(),
                 QStringLiteral("3/6 complete"));
        auto *card = sheet.content()->findChild<SubmissionIssuesCard *>();
        QVERIFY(card);
        QCOMPARE(card->rows().size(), 3);
        QCOMPARE(card->dividerCount(), 2);
        auto *overview = sheet.content()->findChild<FieldValidationGroupedView *>();
        QCOMPARE(overview->cardTitles(), (QStringList{QStringLiteral("Must Fix"), QStringLiteral("Could Improve"),
                                                      QStringLiteral("Valid Fields")}));
        // With room to spare, a section title stays on one line.
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QLabel *title = nullptr;
        for (QLabel *label : sheet.content()->findChildren<QLabel *>())
            if (label->text() == u"Field Validation Overview")
                title = label;
        QVERIFY(title);
        QTRY_VERIFY2(title->height() < 2 * title->fontMetrics().lineSpacing(),
                     qPrintable(QStringLiteral("%1 px tall, %2 wide").arg(title->height()).arg(title->width())));
        sheet.hide();

        auto ready = std::make_shared<MockSubmissionReadinessProvider>(Scenario::readyToSubmit);
        SubmissionIssueDetailView readySheet(ready, QStringLiteral("Submission Issues"), std::nullopt);
        QVERIFY(!readySheet.content()->findChild<QWidget *>(QStringLiteral("quickImprovements")));
    }

    // A new report updates the sheet in place: a collapsed group stays
    // collapsed, the scroll position stays, and a running fix keeps its mark
    // although the new report names the issue under a new id.
    void firstGenerationSheetKeepsItsStateAcrossReports()
    {
        auto provider = std::make_shared<GatedProvider>();
        provider->report = assessment(4);
        provider->nextReport = assessment(5);
        SubmissionIssueDetailView sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));

        QTest::mouseClick(groupHeader(&sheet, QStringLiteral("Should Fix")), Qt::LeftButton);
        const auto shouldFix = FieldValidationGroupedView::ValidationGroup::shouldFix;
        QTRY_VERIFY(!sheet.content()->findChild<FieldValidationGroupedView *>()->isExpanded(shouldFix));
        // The list slides away under its header, then hides.
        QWidget *closing = groupHeader(&sheet, QStringLiteral("Should Fix"))
                               ->parentWidget()
                               ->findChild<QWidget *>(QStringLiteral("groupPanel"));
        QVERIFY(closing && closing->isVisible());
        QTRY_VERIFY(!closing->isVisible());
        settle();
        scrollDown(sheet.scrollArea(), 3);
        auto *card = sheet.content()->findChild<SubmissionIssuesCard *>();
        QTest::mouseClick(card->rows().first()->fixButton(), Qt::LeftButton);
        QCOMPARE(provider->fixes, 1);
        QTRY_VERIFY(!sheet.content()->findChild<SubmissionIssuesCard *>()->rows().first()->fixButton());

        settle();
        const int scrolled = sheet.scrollArea()->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        provider->set(assessment(5));
        provider->assessing = true;
        emit provider->changed();
        settle();

        QCOMPARE(sheet.content()->findChild<QLabel *>(QStringLiteral("overviewTrailing"))->text(),
                 QStringLiteral("5/11 complete"));
        QVERIFY(!sheet.content()->findChild<FieldValidationGroupedView *>()->isExpanded(shouldFix));
        QCOMPARE(sheet.scrollArea()->verticalScrollBar()->value(), scrolled);
        card = sheet.content()->findChild<SubmissionIssuesCard *>();
        QCOMPARE(card->rows().size(), 3);
        QVERIFY(!card->rows().first()->fixButton());
        QVERIFY(card->rows().at(1)->fixButton());

        provider->openGate(); // the fix ends and its refresh starts
        QTRY_COMPARE(provider->waits, 2);
        QVERIFY(!card->rows().first()->fixButton());
        provider->openGate(); // the refresh ends
        QTRY_VERIFY(card->fixingIssues().isEmpty());
        QTRY_VERIFY(card->rows().first()->fixButton());
        QCOMPARE(sheet.content()->findChild<SubmissionIssuesCard *>(), card);
    }

    // "Try Again" leads to the loading view while the provider assesses, then
    // to the sections; the button that started it is not freed under its click.
    void firstGenerationSheetRetries()
    {
        auto provider = std::make_shared<GatedProvider>();
        provider->nextReport = assessment(2);
        SubmissionIssueDetailView sheet(provider, QStringLiteral("Submission Issues"), std::nullopt);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto *retry = sheet.content()->findChild<SubmissionReadinessErrorView *>()->retryButton();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(sheet.content()->findChild<SubmissionReadinessLoadingView *>());
        QTRY_VERIFY(sheet.content()->findChild<SubmissionReadinessLoadingView *>()->isVisible());
        QTRY_VERIFY(!sheet.content()->findChild<SubmissionReadinessErrorView *>());
        provider->openGate();
        QTRY_VERIFY(sheet.content()->findChild<SubmissionIssuesCard *>());
        QTRY_VERIFY(!sheet.content()->findChild<SubmissionReadinessLoadingView *>());
        QCOMPARE(sheet.content()->findChild<QLabel *>(QStringLiteral("overviewTrailing"))->text(),
                 QStringLiteral("2/8 complete"));
    }

    void issueRows()
    {
        const auto error = SubmissionIssue::make(QStringLiteral("app name"), RequirementType::requiredFieldMissing,
                                                 ValidationSeverity::error, QStringLiteral("m"));
        SubmissionIssueRow errorRow(error, false, {});
        QCOMPARE(errorRow.fieldText(), QStringLiteral("App Name"));
        QVERIFY(errorRow.showsRequiredBadge());
        QVERIFY(!errorRow.fixButton());
        QVERIFY(!errorRow.findChild<QLabel *>(QStringLiteral("suggestedAction")));
        auto critical = error;
        critical.field = QStringLiteral("appName");
        critical.severity = ValidationSeverity::critical;
        SubmissionIssueRow criticalRow(critical, false, {});
        QCOMPARE(criticalRow.fieldText(), QStringLiteral("App Name"));
        critical.field = QStringLiteral("supportUrl");
        QCOMPARE(SubmissionIssueRow(critical, false, {}).fieldText(), QStringLiteral("Support URL"));
        QVERIFY(!criticalRow.showsRequiredBadge());
        QCOMPARE(SubmissionIssueRow::borderColor(ValidationSeverity::critical, false), QColor(Qt::transparent));
        QCOMPARE(SubmissionIssueRow::borderColor(ValidationSeverity::info, true),
                 theme::withOpacity(theme::color(ColorRole::Blue), 0.4));
    }

    void aRefusedFixIsDroppedWithoutRefresh()
    {
        auto provider = std::make_shared<RefusingProvider>();
        const auto issue = SubmissionIssue::make(QStringLiteral("f"), RequirementType::suggestion,
                                                 ValidationSeverity::info, QStringLiteral("m"));
        SubmissionIssuesCard card({issue}, provider);
        QCOMPARE(card.dividerCount(), 0);
        testing::waitFor(card.fixIssue(issue));
        QCOMPARE(provider->fixes, 1);
        QCOMPARE(provider->refreshes, 0);
        QVERIFY(card.fixingIssues().isEmpty());
    }

    void overviewCardsToggle()
    {
        auto report = MockSubmissionReadinessProvider::warningsReport();
        FieldValidationGroupedView overview(report, std::make_shared<RefusingProvider>());
        QVERIFY(overview.isExpanded(FieldValidationGroupedView::ValidationGroup::shouldFix));
        QVERIFY(!overview.validFieldsExpanded());
        overview.toggle(FieldValidationGroupedView::ValidationGroup::shouldFix);
        QVERIFY(!overview.isExpanded(FieldValidationGroupedView::ValidationGroup::shouldFix));
        QVERIFY(overview.isExpanded(FieldValidationGroupedView::ValidationGroup::couldImprove));
        QCOMPARE(FieldValidationGroupedView::countText(1), QStringLiteral("1 field"));
        QCOMPARE(FieldValidationGroupedView::countText(3), QStringLiteral("3 fields"));
        QCOMPARE(FieldValidationGroupedView::groupFromTitle(QStringLiteral("Must Fix")),
                 std::optional(FieldValidationGroupedView::ValidationGroup::mustFix));
        QVERIFY(!FieldValidationGroupedView::groupFromTitle(QStringLiteral("must fix")));
        FieldValidationGroupedView empty(SubmissionReadinessReport{}, std::make_shared<RefusingProvider>());
        QVERIFY(empty.cardTitles().isEmpty());
    }

    // A header click opens or closes that card's list where it stands: every
    // card stays the same widget, the chevron turns, and closing takes as
    // long as opening.
    void overviewCardsOpenAndCloseInPlace()
    {
        auto report = MockSubmissionReadinessProvider::warningsReport();
        report.validatedFields = {QStringLiteral("appName")};
        FieldValidationGroupedView overview(report, std::make_shared<RefusingProvider>());
        overview.resize(600, 900);
        overview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overview));
        const QList<QWidget *> cards =
            overview.findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly);
        const QString title =
            FieldValidationGroupedView::groupTitle(FieldValidationGroupedView::ValidationGroup::shouldFix);
        QWidget *card = nullptr;
        for (QWidget *candidate : cards)
            if (candidate->property("cardTitle").toString() == title)
                card = candidate;
        QVERIFY(card);
        QWidget *list = card->findChild<QWidget *>(QStringLiteral("groupPanelHolder"));
        QVERIFY(list && list->isVisible());
        QVERIFY(overview.chevronPointsUp(title));

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("groupHeader")), Qt::LeftButton);
        QTRY_VERIFY(!overview.chevronPointsUp(title));
        QVERIFY(list->isVisible());
        QTRY_VERIFY(list->isHidden());
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(overview.findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly),
                 cards);

        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("groupHeader")), Qt::LeftButton);
        QTRY_VERIFY(overview.chevronPointsUp(title));
        QTRY_VERIFY(list->isVisible());
        QTRY_COMPARE(list->maximumHeight(), QWIDGETSIZE_MAX);
        QCOMPARE(overview.findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly),
                 cards);

        // The valid fields open the same way.
        overview.toggleValidFields();
        QVERIFY(overview.chevronPointsUp(QStringLiteral("Valid Fields")));
        QCOMPARE(overview.findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly),
                 cards);
    }

    // A field that passed shows the green check symbol beside its name.
    void validFieldChipsShowTheGreenCheck()
    {
        auto report = MockSubmissionReadinessProvider::warningsReport();
        report.validatedFields = {QStringLiteral("appName"), QStringLiteral("subtitle")};
        FieldValidationGroupedView overview(report, std::make_shared<RefusingProvider>());
        const QList<QWidget *> chips = overview.findChildren<QWidget *>(QStringLiteral("validFieldChip"));
        QCOMPARE(chips.size(), 2);
        for (QWidget *chip : chips) {
            auto *check = chip->findChild<kit::SymbolView *>(QStringLiteral("validFieldCheck"));
            QVERIFY(check);
            QCOMPARE(check->symbolName(), QStringLiteral("checkmark.circle.fill"));
            QCOMPARE(check->color(), theme::color(ColorRole::Green));
            auto *name = chip->findChild<QLabel *>(QStringLiteral("validFieldName"));
            QVERIFY(name);
            QVERIFY2(!name->text().contains(QChar(0x2713)), qPrintable(name->text()));
        }
        QCOMPARE(chips.first()->findChild<QLabel *>(QStringLiteral("validFieldName"))->text(),
                 QStringLiteral("appName"));
    }

    // Between the rows of a group stands a faint line, inset from their edges.
    void dividersAreFaintAndInset()
    {
        auto report = MockSubmissionReadinessProvider::warningsReport();
        const auto provider = std::make_shared<RefusingProvider>();
        FieldValidationGroupedView overview(report, provider);
        overview.resize(600, 900);
        overview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overview));
        const QList<QWidget *> cards =
            overview.findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly);
        QVERIFY(!cards.isEmpty());
        QTest::mouseClick(cards.first()->findChild<QWidget *>(QStringLiteral("groupHeader")), Qt::LeftButton);
        QWidget *divider = nullptr;
        QTRY_VERIFY((divider = overview.findChild<QWidget *>(QStringLiteral("groupDivider"))) && divider->isVisible() &&
                    divider->width() > 0);
        QTRY_VERIFY(divider->height() == 1);
        const QImage picture = overview.grab().toImage();
        const QPoint middle = divider->mapTo(&overview, divider->rect().center());
        const QColor drawn = picture.pixelColor(middle * picture.devicePixelRatio());
        const QColor text = theme::color(ColorRole::PrimaryText);
        // Faint: far lighter than the text it separates.
        QVERIFY2(drawn.lightness() > text.lightness() + 150,
                 qPrintable(QStringLiteral("%1 on text %2").arg(drawn.name(), text.name())));
        QWidget *row = divider->parentWidget()->findChild<SubmissionIssueRow *>();
        QVERIFY(row);
        QCOMPARE(divider->mapTo(&overview, QPoint(0, 0)).x() - row->mapTo(&overview, QPoint(0, 0)).x(), 16);
        QCOMPARE(row->width() - divider->width(), 32);
    }

    void enhancedCard()
    {
        int submits = 0;
        EnhancedSubmissionReadinessView blocked({blocker(), blocker()}, [&submits]() -> QCoro::Task<void> {
            ++submits;
            co_return;
        });
        QCOMPARE(blocked.titleText(), QStringLiteral("Review Critical Issues"));
        QCOMPARE(blocked.subtitleText(), QStringLiteral("BLOCKED: 2 critical issues need immediate attention"));
        QCOMPARE(blocked.issueCount(), 2);
        QVERIFY(testing::clickWhenReachable(blocked.card()));
        QCOMPARE(submits, 0);
        QTRY_VERIFY(blocked.detailsSheet());
        QTest::keyClick(blocked.detailsSheet(), Qt::Key_Escape);

        const ValidationResult risk(false, VSeverity::warning, QStringLiteral("r"), std::nullopt, std::nullopt,
                                    BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::medium),
                                    std::nullopt, std::nullopt);
        EnhancedSubmissionReadinessView ready({risk}, [&submits]() -> QCoro::Task<void> {
            ++submits;
            co_return;
        });
        QCOMPARE(ready.titleText(), QStringLiteral("Submit for Review 0/1"));
        QCOMPARE(ready.subtitleText(), QStringLiteral("READY: Consider fixing 1 potential issue"));
        QVERIFY(testing::clickWhenReachable(ready.card()));
        QTRY_COMPARE(submits, 1);
        // A new list changes the counts, not the verdict.
        ready.setValidationResults({risk, ValidationResult(true, VSeverity::none, QStringLiteral("ok"))});
        QCOMPARE(ready.counterText(), QStringLiteral("1/2"));
        QCOMPARE(ready.readyText(), QStringLiteral("1 of 2 ready"));
        QCOMPARE(ready.subtitleText(), QStringLiteral("READY: Consider fixing 1 potential issue"));
    }

    // A card that can submit nudges its arrow under the pointer and back,
    // and a new counter springs into place; both come to rest.
    void enhancedCardMotionsEnd()
    {
        const ValidationResult risk(false, VSeverity::warning, QStringLiteral("r"), std::nullopt, std::nullopt,
                                    BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::medium),
                                    std::nullopt, std::nullopt);
        EnhancedSubmissionReadinessView view({risk}, []() -> QCoro::Task<void> { co_return; });
        view.resize(520, 160);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        NudgeArrow *arrow = view.arrow();
        QVERIFY(arrow && arrow->isVisible());

        // The pointer moving onto it: a crossing alone is also what a card
        // shown under a pointer at rest is sent.
        QVERIFY(testing::enter(view.card()));
        QTRY_COMPARE(arrow->offset(), NudgeArrow::kNudge);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(view.card(), &leave);
        QTRY_COMPARE(arrow->offset(), 0.0);
        QTRY_VERIFY(!arrow->isRunning());

        auto *title = view.findChild<QLabel *>(QStringLiteral("enhancedTitle"));
        QVERIFY(!title->graphicsEffect());
        view.setValidationResults({risk, ValidationResult(true, VSeverity::none, QStringLiteral("ok"))});
        QCOMPARE(title->text(), QStringLiteral("Submit for Review 1/2"));
        QVERIFY(title->graphicsEffect());
        QTRY_VERIFY(!title->graphicsEffect());
        // The same counter again changes nothing.
        view.setValidationResults({risk, ValidationResult(true, VSeverity::none, QStringLiteral("ok"))});
        QVERIFY(!title->graphicsEffect());
    }

    // The card eases its changes: the status symbol cross-fades, the texts'
    // colours ease over 0.3 s, the badge grows in and shrinks out, and a
    // spinner stands in for the symbol while a submission runs. Its drawn
    // edge stands 24 from the view's trailing and bottom edges.
    void enhancedCardEasesItsChanges()
    {
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{SubmissionManager::kMaxEntities, false});
        auto entity = std::make_shared<fixtures::EssentialsEntity>();
        tracker->registerEntity(entity);
        bool released = false;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        kit::TrackerSaver saver(tracker);
        auto *view = new EnhancedSubmissionReadinessView(saver, [&released]() -> QCoro::Task<void> {
            while (!released)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        });
        layout->addWidget(view);
        window.resize(640, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->canSubmit());
        QCOMPARE(view->filledLook(), 1.0);
        QVERIFY(view->badge()->isHidden());
        const QRect card = view->card()->geometry();
        QCOMPARE(view->width() - (card.right() + 1 - FloatingCard::kRoom), 24);
        QCOMPARE(view->height() - (card.bottom() + 1 - FloatingCard::kRoom), 24);

        const QString before = view->statusSymbol()->symbolName();
        entity->appName.setWrappedValue(QString());
        QTRY_VERIFY(!view->canSubmit());
        QTRY_VERIFY(view->badge()->isVisible());
        QVERIFY(view->statusSymbol()->symbolName() != before);
        // Mid-change: the old symbol still fading out, the colours between looks, the badge growing in.
        QVERIFY(view->statusSymbol()->isChanging());
        QVERIFY(view->filledLook() > 0.0);
        QVERIFY(view->badge()->graphicsEffect());
        QTRY_VERIFY(!view->statusSymbol()->isChanging());
        QTRY_COMPARE(view->filledLook(), 0.0);
        QTRY_VERIFY(!view->badge()->graphicsEffect());

        entity->appName.setWrappedValue(QStringLiteral("Calm Notes Two"));
        QTRY_VERIFY(view->canSubmit());
        // The badge leaves by shrinking and fading, not at once.
        QVERIFY(view->badge()->isVisible());
        QVERIFY(view->badge()->graphicsEffect());
        QTRY_VERIFY(view->badge()->isHidden());
        QTRY_COMPARE(view->filledLook(), 1.0);

        QVERIFY(view->spinner()->isHidden());
        QTest::mouseClick(view->card(), Qt::LeftButton);
        QTRY_VERIFY(view->isSubmitting());
        QVERIFY(view->spinner()->isVisible());
        QVERIFY(view->statusSymbol()->isHidden());
        released = true;
        QTRY_VERIFY(!view->isSubmitting());
        QVERIFY(view->spinner()->isHidden());
        QVERIFY(view->statusSymbol()->isVisible());
        if (view->errorAlert())
            view->errorAlert()->close();
    }

    // White text on the filled cards reads at 4.5:1 on both gradient stops.
    void filledCardsCarryWhiteText()
    {
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        for (const auto &gradient : {readiness::greenGradient(), readiness::blueGradient(), readiness::redGradient(),
                                     readiness::orangeGradient()}) {
            for (const QColor &stop : {gradient.first, gradient.second}) {
                const double ratio = 1.05 / (luminance(stop) + 0.05);
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("white on %1: %2").arg(stop.name()).arg(ratio)));
            }
        }
    }

    // The alert opens by itself when the submission fails, while the user
    // has gone back to typing in a field: what is typed in its first moment
    // stays in the field, and a Space answers nothing unread.
    void theEnhancedCardsAlertTakesNoKeyTypedForAField()
    {
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{SubmissionManager::kMaxEntities, false});
        kit::TrackerSaver saver(tracker);
        // The keys below fall in the alert's moment however busy the machine is.
        const testing::FrozenHandOverClock clock;
        // Fires when the test lets the submission fail; waited for from the start.
        QTimer release;
        release.setSingleShot(true);
        release.start(std::chrono::hours(1));
        QWidget window;
        window.resize(640, 400);
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit;
        layout->addWidget(field);
        auto *view = new EnhancedSubmissionReadinessView(saver, [&release]() -> QCoro::Task<void> {
            co_await qCoro(&release).waitForTimeout();
            throw std::runtime_error("The version has no build");
        });
        layout->addWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(view->card(), Qt::LeftButton);
        QTRY_VERIFY(view->isSubmitting());
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("ge"));
        release.start(0);
        QTRY_VERIFY(view->errorAlert() && view->errorAlert()->isVisible());
        QPointer<QMessageBox> alert = view->errorAlert();
        QVERIFY(QTest::qWaitForWindowActive(alert));
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == alert);
        QWidget *typedAt = QApplication::focusWidget();
        QTest::keyClicks(typedAt, QStringLiteral(" x"));
        QTest::keyClick(typedAt, Qt::Key_Space);
        QVERIFY2(alert && alert->isVisible(), "a key typed for the field answered the alert");
        QCOMPARE(field->text(), QStringLiteral("ge x "));
        QVERIFY(!view->detailsSheet());
        alert->close();
    }

    void enhancedCardOverATracker()
    {
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{SubmissionManager::kMaxEntities, false});
        kit::TrackerSaver saver(tracker);
        QWidget window;
        auto &view = *new EnhancedSubmissionReadinessView(saver, {}, {}, &window);
        QCOMPARE(view.currentAssessment().status, ReadinessStatus::perfect);
        QCOMPARE(view.titleText(), QStringLiteral("Submit for Review "));
        // With nothing changed the tracker refuses: the alert says so and offers the details.
        window.show();
        QTest::mouseClick(view.card(), Qt::LeftButton);
        QTRY_VERIFY(view.errorAlert());
        QCOMPARE(view.errorAlert()->windowTitle(), QStringLiteral("Submission Error"));
        QCOMPARE(view.errorAlert()->text(), QStringLiteral("No changes to submit to App Store"));
        QVERIFY(
            testing::clickWhenReachable(view.errorAlert()->findChild<QPushButton *>(QStringLiteral("viewDetails"))));
        QTRY_VERIFY(view.detailsSheet());
        QVERIFY(view.detailsSheet()->showsAllClear());
    }

    // Its own save is the editor's save of everything: what the saver leads
    // with (the languages) goes first, nothing else is sent while it runs,
    // and a failure there sends nothing else and is told in the card's
    // alert with its reason.
    void enhancedCardSavesTheLeadingWorkFirst_data()
    {
        QTest::addColumn<bool>("leadFails");
        QTest::newRow("languages saved") << false;
        QTest::newRow("languages refused") << true;
    }

    void enhancedCardSavesTheLeadingWorkFirst()
    {
        QFETCH(bool, leadFails);
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{SubmissionManager::kMaxEntities, false});
        auto entity = std::make_shared<fixtures::EssentialsEntity>();
        tracker->registerEntity(entity);
        kit::TrackerSaver saver(tracker);
        QStringList order;
        bool languagesPending = true;
        // The languages answer only once the test lets them.
        bool languagesAnswer = false;
        saver.setLeadingWork([&]() -> std::optional<kit::TrackerSaver::Leading> {
            if (!languagesPending)
                return std::nullopt;
            kit::TrackerSaver::Leading leading;
            leading.names = QStringLiteral("the languages");
            leading.step = [&]() -> QCoro::Task<std::optional<kit::SaveOutcome>> {
                order.append(QStringLiteral("languages, essentials sent %1").arg(entity->saves));
                while (!languagesAnswer)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                if (leadFails)
                    co_return kit::SaveOutcome::refused(QStringLiteral("French could not be added."), {});
                languagesPending = false;
                co_return std::nullopt;
            };
            return leading;
        });
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new EnhancedSubmissionReadinessView(saver, {}, {});
        layout->addWidget(view);
        window.resize(640, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        entity->subtitle.setWrappedValue(QStringLiteral("Quieter"));
        QTRY_VERIFY(view->canSubmit());

        QVERIFY(testing::clickWhenReachable(view->card()));
        QTRY_COMPARE(order, QStringList{QStringLiteral("languages, essentials sent 0")});
        // The languages still on their way: nothing else has been sent.
        QVERIFY(testing::runQueuedWork());
        QVERIFY(view->isSubmitting());
        QCOMPARE(entity->saves, 0);
        languagesAnswer = true;
        QTRY_VERIFY(!view->isSubmitting());
        QCOMPARE(order, QStringList{QStringLiteral("languages, essentials sent 0")});
        if (leadFails) {
            QCOMPARE(entity->saves, 0);
            QVERIFY(entity->hasUnsavedChanges());
            QTRY_VERIFY(view->errorAlert());
            QVERIFY2(view->errorAlert()->text().contains(QStringLiteral("French could not be added.")),
                     qPrintable(view->errorAlert()->text()));
            view->errorAlert()->close();
        } else {
            QCOMPARE(entity->saves, 1);
            QVERIFY(!entity->hasUnsavedChanges());
            QVERIFY(!languagesPending);
            QVERIFY(!view->errorAlert());
        }
    }

    void enhancedSheet()
    {
        const ValidationResult optimization(true, VSeverity::warning, QStringLiteral("o"), std::nullopt, std::nullopt,
                                            BusinessImpact::suboptimal(QStringLiteral("a")), std::nullopt,
                                            std::nullopt);
        EnhancedSubmissionIssueDetailView sheet(ReadinessAssessment({optimization}));
        QCOMPARE(sheet.sections().size(), 1);
        IssueSection *section = sheet.sections().first();
        QCOMPARE(section->values().title, QStringLiteral("Optimization Opportunities"));
        QVERIFY(!section->isExpanded());
        QVERIFY(!section->values().showFixActions);
        QCOMPARE(sheet.statusBadgeText(), QStringLiteral("Ready"));
        QVERIFY(!sheet.showsAllClear());

        EnhancedSubmissionIssueDetailView clear{ReadinessAssessment(QList<ValidationResult>{})};
        QVERIFY(clear.showsAllClear());
        QCOMPARE(clear.statusBadgeText(), QStringLiteral("Perfect"));
    }

    void integrationExampleSubmitsWithoutAReleaseService()
    {
        ExampleSubmissionReadinessIntegration example;
        example.show();
        QVERIFY(example.readinessView());
        const auto controller = example.readinessView()->controller();
        QVERIFY(controller->provider()->readinessReport()->isReadyForSubmission);
        controller->handleButtonTap();
        QTRY_VERIFY(controller->showingErrorAlert());
        QVERIFY(controller->lastError()->contains(QStringLiteral("appReleaseService not ready")));
    }
};

QTEST_MAIN(TstReadinessAlternatives)
#include "tst_readiness_alternatives.moc"
