#include "readiness_page.h"

#include "enhanced_submission_issue_detail_view.h"
#include "enhanced_submission_readiness_view.h"
#include "example_submission_readiness_integration.h"
#include "kit_style.h"
#include "mock_submission_readiness_provider.h"
#include "motion_sample.h"
#include "submission_issue_detail_sheet.h"
#include "submission_issue_detail_view.h"
#include "submission_readiness_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace tessaro;
using Scenario = MockSubmissionReadinessProvider::Scenario;
using vantro::BusinessImpact;
using vantro::ValidationResult;
using VSeverity = vantro::ValidationSeverity;

namespace readiness_gallery {

namespace {

std::shared_ptr<MockSubmissionReadinessProvider> mock(Scenario scenario)
{
    auto provider = std::make_shared<MockSubmissionReadinessProvider>(scenario);
    provider->waitScale = 0.5;
    return provider;
}

QWidget *barOf(const QString &caption, std::shared_ptr<SubmissionReadinessProvider> provider,
               std::optional<AppStore::ReviewSubmissionInfo> submission = std::nullopt, bool submitting = false)
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setSpacing(8);
    column->addWidget(kit::makeLabel(caption, TextStyle::Caption, theme::color(ColorRole::SecondaryText)));
    SubmissionReadinessController::Options options;
    // A version of its own holds what the bar submits.
    options.version = std::make_shared<AppStore::AppStoreVersion>(
        caption, QStringLiteral("1.0"), QStringLiteral("IOS"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::move(submission));
    // Each bar is its own app, so one bar's submission does not reach another.
    options.appId = caption;
    auto controller = std::make_shared<SubmissionReadinessController>(std::move(provider), std::move(options));
    auto *view = new SubmissionReadinessView(controller);
    if (submitting) {
        // Held in the submitting state past the moment its sample turns into
        // a still, then allowed to end: a submission that never ends would
        // keep its controller alive after the gallery has gone.
        if (auto *sample = dynamic_cast<MockSubmissionReadinessProvider *>(controller->provider().get()))
            sample->waitScale = 4.0;
        // It submits when it is seen, each time it plays: one started with the
        // page would be over before anyone opened it.
        auto *sample = new tessaro::gallery::MotionSample(view);
        const std::weak_ptr<SubmissionReadinessController> weak = controller;
        QObject::connect(sample, &tessaro::gallery::MotionSample::played, view, [weak] {
            if (const auto alive = weak.lock())
                alive->handleButtonTap();
        });
        column->addWidget(sample, 0, Qt::AlignLeft);
    } else {
        column->addWidget(view, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return cell;
}

QList<ValidationResult> enhancedResults()
{
    vantro::ActionGuidance guidance{{QStringLiteral("Add app name"), QStringLiteral("Enter it"),
                                     vantro::ActionGuidance::Action::ActionType::manual(
                                         {QStringLiteral("Click on the field"), QStringLiteral("Enter app name")})},
                                    {},
                                    std::nullopt,
                                    QStringLiteral("< 1 minute")};
    vantro::ActionGuidance help{{QStringLiteral("Read the guidelines"), QStringLiteral("Open the page"),
                                 vantro::ActionGuidance::Action::ActionType::external(
                                     QUrl(QStringLiteral("https://developer.apple.com/app-store/review/guidelines/")))},
                                {},
                                std::nullopt,
                                std::nullopt};
    return {
        ValidationResult(false, VSeverity::critical, QStringLiteral("App name is required"),
                         QStringLiteral("Enter a descriptive name"), QStringLiteral("Every app needs a name"),
                         BusinessImpact::blocker(QStringLiteral("Required")), guidance, std::nullopt),
        ValidationResult(false, VSeverity::warning, QStringLiteral("Support URL points to a home page"), std::nullopt,
                         QStringLiteral("Reviewers look for a support page"),
                         BusinessImpact::rejectionRisk(BusinessImpact::RejectionSeverity::medium), help, std::nullopt),
        ValidationResult(true, VSeverity::warning, QStringLiteral("Keywords repeat the app name"), std::nullopt,
                         QStringLiteral("Repeated words waste keyword space"),
                         BusinessImpact::suboptimal(QStringLiteral("Search")), std::nullopt, std::nullopt),
        ValidationResult(true, VSeverity::info, QStringLiteral("Add promotional text"), std::nullopt,
                         QStringLiteral("Promotional text can change without a review"),
                         BusinessImpact::opportunity(QStringLiteral("Visibility")), std::nullopt, std::nullopt),
        ValidationResult::validRequired(QStringLiteral("Subtitle")),
    };
}

} // namespace

QWidget *openReadinessSheet(const QString &name, QWidget *window)
{
    QDialog *sheet = nullptr;
    if (name == QLatin1String("v2"))
        sheet = new AlternativeSubmissionIssueDetailViewV2(mock(Scenario::requiresAttention),
                                                           QStringLiteral("Submission Issues"), std::nullopt, window);
    else if (name == QLatin1String("v2-warnings"))
        sheet = new AlternativeSubmissionIssueDetailViewV2(mock(Scenario::withWarnings),
                                                           QStringLiteral("Submission Issues"), std::nullopt, window);
    else if (name == QLatin1String("v2-error"))
        sheet = new AlternativeSubmissionIssueDetailViewV2(mock(Scenario::error), QStringLiteral("Submission Issues"),
                                                           std::nullopt, window);
    else if (name == QLatin1String("first"))
        sheet = new SubmissionIssueDetailView(mock(Scenario::requiresAttention), QStringLiteral("Submission Issues"),
                                              std::nullopt, window);
    else if (name == QLatin1String("enhanced"))
        sheet = new EnhancedSubmissionIssueDetailView(ReadinessAssessment(enhancedResults()), window);
    else if (name == QLatin1String("enhanced-clear"))
        sheet = new EnhancedSubmissionIssueDetailView(ReadinessAssessment(QList<ValidationResult>{}), window);
    if (!sheet)
        return nullptr;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QWidget *readinessPage(QWidget *window)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addWidget(kit::makeLabel(QStringLiteral("Readiness bar"), TextStyle::Title2,
                                     theme::color(ColorRole::PrimaryText), nullptr, QFont::DemiBold));
    // One bar under the other: a bar never narrows below its words, and the
    // widest two side by side would need a window wider than 900.
    auto *bars = new QVBoxLayout;
    bars->setSpacing(24);
    const AppStore::ReviewSubmissionInfo waiting{QStringLiteral("rs-1"), QStringLiteral("WAITING_FOR_REVIEW"),
                                                 QStringLiteral("IOS"), QDateTime::currentDateTimeUtc()};
    bars->addWidget(barOf(QStringLiteral("No report yet"), mock(Scenario::assessing)));
    bars->addWidget(barOf(QStringLiteral("Must fix"), mock(Scenario::requiresAttention)));
    bars->addWidget(barOf(QStringLiteral("Should fix"), mock(Scenario::withWarnings)));
    bars->addWidget(barOf(QStringLiteral("Suggestions"), mock(Scenario::withSuggestions)));
    bars->addWidget(barOf(QStringLiteral("Ready"), mock(Scenario::readyToSubmit)));
    bars->addWidget(barOf(QStringLiteral("Submitting"), mock(Scenario::readyToSubmit), std::nullopt, true));
    bars->addWidget(barOf(QStringLiteral("Waiting for review"), mock(Scenario::readyToSubmit), waiting));
    column->addLayout(bars);

    column->addWidget(kit::makeLabel(QStringLiteral("Issue sheets"), TextStyle::Title2,
                                     theme::color(ColorRole::PrimaryText), nullptr, QFont::DemiBold));
    // Three to a row, close together: all six in one row would ask for more
    // than a 900-wide window has.
    auto *buttons = new QGridLayout;
    buttons->setSpacing(8);
    const QList<QPair<QString, QString>> sheets{
        {QStringLiteral("Issue sheet"), QStringLiteral("v2")},
        {QStringLiteral("Issue sheet, warnings"), QStringLiteral("v2-warnings")},
        {QStringLiteral("Issue sheet, error"), QStringLiteral("v2-error")},
        {QStringLiteral("First-generation sheet"), QStringLiteral("first")},
        {QStringLiteral("Enhanced details"), QStringLiteral("enhanced")},
        {QStringLiteral("Enhanced, all clear"), QStringLiteral("enhanced-clear")}};
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const auto &[title, name] = sheets[i];
        auto *button = new QPushButton(title);
        QObject::connect(button, &QPushButton::clicked, window,
                         [name = name, window] { openReadinessSheet(name, window); });
        buttons->addWidget(button, int(i / 3), int(i % 3));
    }
    buttons->setColumnStretch(3, 1);
    column->addLayout(buttons);

    column->addWidget(kit::makeLabel(QStringLiteral("Enhanced readiness card and integration example"),
                                     TextStyle::Title2, theme::color(ColorRole::PrimaryText), nullptr,
                                     QFont::DemiBold));
    auto *alternatives = new QVBoxLayout;
    auto *blocked = new EnhancedSubmissionReadinessView(enhancedResults(), []() -> QCoro::Task<void> { co_return; });
    blocked->setMinimumHeight(90);
    alternatives->addWidget(blocked);
    auto *ready = new EnhancedSubmissionReadinessView(
        QList<ValidationResult>{enhancedResults().at(2), enhancedResults().at(3), enhancedResults().at(4)},
        []() -> QCoro::Task<void> { co_return; });
    ready->setMinimumHeight(90);
    alternatives->addWidget(ready);
    auto *example = new ExampleSubmissionReadinessIntegration;
    example->setMinimumHeight(90);
    alternatives->addWidget(example);
    column->addLayout(alternatives);
    column->addStretch(1);
    return page;
}

} // namespace readiness_gallery
