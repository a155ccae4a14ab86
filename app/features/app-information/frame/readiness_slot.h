#pragma once

#include "app_release_service.h"
#include "review_submission_info.h"
#include "unified_change_tracker.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;

namespace tessaro {

class SubmissionManager;

// What the module frame hands to the readiness element it floats beside the
// save prompt.
struct ReadinessSlotInputs {
    std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker;
    std::shared_ptr<AppReleaseService> appReleaseService;
    // The app and version the frame shows, for the submission events.
    QString appId;
    QString versionId;
    // Shown beside the buttons; the readiness element takes ownership.
    QWidget *accessory = nullptr;
    std::optional<AppStore::ReviewSubmissionInfo> currentReviewSubmission;
    bool showSubmissionButtons = true;
};

// THE PLUG FOR THE READINESS VIEW. The module frame calls this once per build
// and places what it returns in the bottom trailing corner. Replace the body
// with the readiness view (over an AppInformationSubmissionProvider over a
// SubmissionManager(inputs.changeTracker, inputs.appReleaseService)); nothing
// else of the frame needs to change.
QWidget *makeReadinessSlot(ReadinessSlotInputs inputs);

// The stand-in readiness element: "Submit for Review" over a submission
// manager of its own (or "Cancel Review" while the current submission can be
// withdrawn), announcing what it did as a submission event. Failures are shown
// in an "Error" alert.
class SubmitForReviewButton final : public QWidget {
    Q_OBJECT
public:
    explicit SubmitForReviewButton(ReadinessSlotInputs inputs, QWidget *parent = nullptr);

    SubmissionManager *submissionManager() const { return m_manager.get(); }
    QPushButton *button() const { return m_button; }
    bool isWorking() const { return m_working; }

signals:
    void finished(bool succeeded, const QString &message);

private:
    void refresh();
    void start();
    static QCoro::Task<void> submit(QPointer<SubmitForReviewButton> self, std::shared_ptr<SubmissionManager> manager);
    static QCoro::Task<void> cancel(QPointer<SubmitForReviewButton> self, std::shared_ptr<SubmissionManager> manager,
                                    QString id);
    void finish(bool succeeded, const QString &message);

    ReadinessSlotInputs m_inputs;
    // Shared with a running submission, which may outlive the button.
    std::shared_ptr<SubmissionManager> m_manager;
    QPushButton *m_button = nullptr;
    bool m_working = false;
};

} // namespace tessaro
