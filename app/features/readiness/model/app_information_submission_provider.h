#pragma once

#include "submission_readiness_provider.h"

#include "tracked_save.h"

#include "unified_change_tracker.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace tessaro {

class SubmissionManager;

// The live readiness provider: builds its report afresh from the field
// results of the submission manager's tracker on every read, and follows the
// tracker's changes, so the views count the issues while the user types.
class AppInformationSubmissionProvider final : public SubmissionReadinessProvider {
    Q_OBJECT
public:
    AppInformationSubmissionProvider(std::shared_ptr<SubmissionManager> submissionManager,
                                     SubmissionReadinessConfiguration configuration = {}, QObject *parent = nullptr);

    const std::shared_ptr<SubmissionManager> &submissionManager() const { return m_manager; }
    const SubmissionReadinessConfiguration &configuration() const { return m_configuration; }
    const std::optional<QDateTime> &lastAssessmentTime() const { return m_lastAssessmentTime; }
    // What a save here sends besides the tracker's entities, as the editor's
    // own saves do (the pending languages go first); asked at every save.
    void setSaveParts(std::function<kit::TrackedSaveParts()> parts) { m_saveParts = std::move(parts); }

    std::optional<SubmissionReadinessReport> readinessReport() const override { return buildReport(); }
    bool isAssessing() const override { return m_isAssessing; }
    std::optional<QString> assessmentError() const override { return std::nullopt; }
    std::optional<QString> submissionHeldBack() const override;
    QString submissionNote() const override { return m_submissionNote; }

    QCoro::Task<void> refreshAssessment() override;
    QCoro::Task<void> assessSubmissionReadiness() override;
    // Only unsaved changes can be fixed here: by saving them.
    QCoro::Task<void> autoFix(SubmissionIssue issue) override;
    // Refuses while anything must be fixed; saves unsaved edits first, so
    // App Review sees what the user sees.
    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview() override;
    QCoro::Task<std::optional<ReviewSubmissionDocument>> cancelReviewSubmission(QString id) override;

    SubmissionReadinessReport buildReport() const;

    // The names of the fields that passed, and the issues, of tracker results.
    static QStringList validFieldNames(const QList<vantro::UnifiedChangeTracker::FieldValidationResult> &results);
    static SubmissionReadinessReport
    classify(const QList<vantro::UnifiedChangeTracker::FieldValidationResult> &results);

private:
    // The parts of a save from here: the editor's, when it gave them.
    kit::TrackedSaveParts saveParts() const;

    std::shared_ptr<SubmissionManager> m_manager;
    std::function<kit::TrackedSaveParts()> m_saveParts;
    QString m_submissionNote;
    SubmissionReadinessConfiguration m_configuration;
    bool m_isAssessing = false;
    std::optional<QDateTime> m_lastAssessmentTime;
};

} // namespace tessaro
