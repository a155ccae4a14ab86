#pragma once

#include "app_release_service.h"
#include "submission_readiness_report.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace tessaro {

// What every readiness view talks to: the current report, whether an
// assessment runs or failed, and the actions on the version. Views redraw on
// changed(); a provider emits it whenever anything they read may differ.
//
// Lives on the main thread. Callers that start an operation keep the provider
// alive (hold its shared_ptr) until the operation ends.
class SubmissionReadinessProvider : public QObject {
    Q_OBJECT
public:
    using ReviewSubmissionDocument = AppReleaseService::ReviewSubmissionDocument;

    using QObject::QObject;

    virtual std::optional<SubmissionReadinessReport> readinessReport() const = 0;
    virtual bool isAssessing() const = 0;
    // The description of the last assessment failure, if any.
    virtual std::optional<QString> assessmentError() const = 0;

    virtual QCoro::Task<void> refreshAssessment() = 0;
    virtual QCoro::Task<void> assessSubmissionReadiness() = 0;
    virtual QCoro::Task<void> autoFix(SubmissionIssue issue) = 0;
    virtual QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview() = 0;
    virtual QCoro::Task<std::optional<ReviewSubmissionDocument>> cancelReviewSubmission(QString id) = 0;
    // Why submitting cannot start right now though nothing blocks it (a save
    // is running), or nothing.
    virtual std::optional<QString> submissionHeldBack() const { return std::nullopt; }
    // What the save made on the way to the last submission said besides
    // "saved" (what it could keep only in part), or nothing: told with the
    // submission, since the editor that would tell it goes read-only.
    virtual QString submissionNote() const { return {}; }

signals:
    void changed();
};

} // namespace tessaro
