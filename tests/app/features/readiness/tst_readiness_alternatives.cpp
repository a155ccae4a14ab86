#include "enhanced_submission_issue_detail_view.h"
#include "enhanced_submission_readiness_view.h"
#include "example_submission_readiness_integration.h"
#include "field_validation_grouped_view.h"
#include "floating_card.h"
#include "issue_section.h"
#include "mock_submission_readiness_provider.h"
#include "readiness_fixture.h"
#include "submission_issue_detail_view.h"
#include "submission_issues_card.h"
#include "submission_readiness_error.h"
#include "submission_readiness_view.h"
#include "wait_for.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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

        auto ready = std::make_shared<MockSubmissionReadinessProvider>(Scenario::readyToSubmit);
        SubmissionIssueDetailView readySheet(ready, QStringLiteral("Submission Issues"), std::nullopt);
        QVERIFY(!readySheet.content()->findChild<QWidget *>(QStringLiteral("quickImprovements")));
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
        QCOMPARE(criticalRow.fieldText(), QStringLiteral("Appname"));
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
        blocked.card()->click();
        QCOMPARE(submits, 0);
        QTRY_VERIFY(blocked.detailsSheet());
        blocked.detailsSheet()->reject();

        const ValidationResult risk(false, VSeverity::warning, QStringLiteral("r"), std::nullopt, std::nullopt,
                                    BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::medium),
                                    std::nullopt, std::nullopt);
        EnhancedSubmissionReadinessView ready({risk}, [&submits]() -> QCoro::Task<void> {
            ++submits;
            co_return;
        });
        QCOMPARE(ready.titleText(), QStringLiteral("Submit for Review 0/1"));
        QCOMPARE(ready.subtitleText(), QStringLiteral("READY: Consider fixing 1 potential issue"));
        ready.card()->click();
        QTRY_COMPARE(submits, 1);
        // A new list changes the counts, not the verdict.
        ready.setValidationResults({risk, ValidationResult(true, VSeverity::none, QStringLiteral("ok"))});
        QCOMPARE(ready.counterText(), QStringLiteral("1/2"));
        QCOMPARE(ready.readyText(), QStringLiteral("1 of 2 ready"));
        QCOMPARE(ready.subtitleText(), QStringLiteral("READY: Consider fixing 1 potential issue"));
    }

    void enhancedCardOverATracker()
    {
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{SubmissionManager::kMaxEntities, false});
        QWidget window;
        auto &view = *new EnhancedSubmissionReadinessView(tracker, {}, {}, &window);
        QCOMPARE(view.currentAssessment().status, ReadinessStatus::perfect);
        QCOMPARE(view.titleText(), QStringLiteral("Submit for Review "));
        // With nothing changed the tracker refuses: the alert says so and offers the details.
        window.show();
        view.card()->click();
        QTRY_VERIFY(view.errorAlert());
        QCOMPARE(view.errorAlert()->windowTitle(), QStringLiteral("Submission Error"));
        QCOMPARE(view.errorAlert()->text(), QStringLiteral("No changes to submit to App Store"));
        view.errorAlert()->findChild<QPushButton *>(QStringLiteral("viewDetails"))->click();
        QTRY_VERIFY(view.detailsSheet());
        QVERIFY(view.detailsSheet()->showsAllClear());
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
