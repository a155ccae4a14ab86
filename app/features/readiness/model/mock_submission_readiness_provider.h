#pragma once

#include "submission_readiness_provider.h"

#include <chrono>

namespace tessaro {

// The in-memory readiness provider: one of six fixed situations with canned
// reports and the timing of real operations, for showing the readiness views
// without a tracker or App Store Connect.
class MockSubmissionReadinessProvider final : public SubmissionReadinessProvider {
    Q_OBJECT
public:
    enum class Scenario { readyToSubmit, withWarnings, withSuggestions, requiresAttention, assessing, error };

    explicit MockSubmissionReadinessProvider(Scenario scenario, QObject *parent = nullptr);

    // One shared provider per scenario, made on first use.
    static std::shared_ptr<MockSubmissionReadinessProvider> shared(Scenario scenario);

    // The canned reports.
    static SubmissionReadinessReport readyReport();
    static SubmissionReadinessReport warningsReport();
    static SubmissionReadinessReport suggestionsReport();
    static SubmissionReadinessReport attentionReport();

    static QString mockErrorText();
    // appName -> "App Name", supportURL -> "Support Url".
    static QString displayName(const QString &field);

    Scenario scenario() const { return m_scenario; }
    // Multiplies every imitated wait; the gallery and tests shorten them.
    double waitScale = 1.0;

    std::optional<SubmissionReadinessReport> readinessReport() const override { return m_report; }
    bool isAssessing() const override { return m_isAssessing; }
    std::optional<QString> assessmentError() const override { return m_error; }

    QCoro::Task<void> refreshAssessment() override;
    QCoro::Task<void> assessSubmissionReadiness() override;
    QCoro::Task<void> autoFix(SubmissionIssue issue) override;
    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview() override;
    QCoro::Task<std::optional<ReviewSubmissionDocument>> cancelReviewSubmission(QString id) override;

private:
    void setupScenario();
    QCoro::Task<void> wait(std::chrono::milliseconds duration);

    Scenario m_scenario;
    std::optional<SubmissionReadinessReport> m_report;
    bool m_isAssessing = false;
    std::optional<QString> m_error;
};

} // namespace tessaro
