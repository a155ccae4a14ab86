#pragma once

#include "app_store_version.h"
#include "review_submission_info.h"
#include "submission_event_publisher.h"
#include "submission_readiness_provider.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tessaro {

// The readiness bar's state and its submit / cancel state machine, apart from
// any widget: which control shows (the floating button or, while the known
// review submission can be withdrawn, the cancel card), the button's texts,
// whether a submit or cancel runs, the last failure and whether the issue
// sheet or the error alert is asked for.
//
// A submit or cancel holds the controller (make it with std::make_shared) and
// its provider until it ends, so it finishes and announces its result even
// when the bar that started it is gone.
class SubmissionReadinessController final : public QObject,
                                            public std::enable_shared_from_this<SubmissionReadinessController> {
    Q_OBJECT
public:
    enum class Control { floatingButton, cancelButton };
    // What the bar asks the user before it acts: a submit while should-fix
    // issues remain, and every cancel of a review.
    enum class Confirmation { none, submitWithIssues, cancelReview };

    struct Options {
        QString completionButtonText = QStringLiteral("Submit for Review");
        QString issuesTitle = QStringLiteral("Submission Issues");
        std::function<void()> onShowIssues;
        // Whether the editor can show the field an issue names, and showing
        // it (scrolled into view, with the keyboard focus); the issue sheet
        // offers its issues as links only with both.
        std::function<bool(const QString &)> canShowField;
        std::function<void(const QString &)> showField;
        // The title the editor shows for a field; empty or absent when it
        // has none.
        std::function<QString(const QString &)> fieldTitle;
        // The version the bar submits for, which holds its review
        // submission: the bar shows what the version holds now, whoever
        // changed it, and writes there what its own submit or cancel did.
        // None: no submission is known.
        AppStore::AppStoreVersionPtr version;
        bool showSubmissionButtons = true;
        // The app the bar submits for, named in the submission events it
        // sends with its version's id.
        QString appId;

        QString versionId() const { return version ? version->id() : QString(); }
    };

    SubmissionReadinessController(std::shared_ptr<SubmissionReadinessProvider> provider, Options options);

    const std::shared_ptr<SubmissionReadinessProvider> &provider() const { return m_provider; }
    const Options &options() const { return m_options; }

    QString buttonTitle() const;
    // Every title buttonTitle() may give, for what stands beside the card to
    // keep its width whichever it gives.
    QStringList buttonTitles() const;
    QString buttonSubtitle() const;
    QString buttonAccessibilityLabel() const;
    Control control() const;

    bool isSubmitting() const { return m_isSubmitting; }
    // Why the button that would submit is off now, or nothing: it is off
    // only where a tap would submit, not where it shows the issues.
    std::optional<QString> submitOffReason() const;
    std::optional<AppStore::ReviewSubmissionInfo> reviewSubmission() const;
    // Whether the known review submission is the one this bar's own submit
    // has just sent, which the cancel card then says it went in.
    bool submittedHere() const;
    const std::optional<QString> &lastError() const { return m_lastError; }
    // The title of the alert that tells lastError(): which action failed.
    const QString &errorTitle() const { return m_errorTitle; }
    bool showingIssuesSheet() const { return m_showingIssuesSheet; }
    bool showingErrorAlert() const { return m_showingErrorAlert; }
    // What the last submission has to tell beside going through (what its
    // save could keep only in part), until the user has read it.
    const std::optional<QString> &submissionNotice() const { return m_notice; }
    void dismissSubmissionNotice();
    Confirmation pendingConfirmation() const { return m_confirmation; }

    // Submits when the report allows it (after asking while should-fix
    // issues remain), else opens the issue sheet; nothing without a report.
    void handleButtonTap();
    void showIssues();
    // The cancel card's action: asks, then withdraws the known review submission.
    void cancelReview();
    // The user's answer to the pending confirmation; the action runs only
    // when it still applies.
    void answerConfirmation(bool proceed);
    void setShowingIssuesSheet(bool shown);
    // The alert's "OK" (false) and "View Issues" (true).
    void dismissErrorAlert(bool viewIssues);
    // The bar now shows another app or version, whose review submission it
    // shows from then on.
    void setContext(const QString &appId, const AppStore::AppStoreVersionPtr &version);
    // Whether the submission control shows at all: it follows the version
    // shown as it turns read-only or editable again.
    void setShowSubmissionButtons(bool shown);

    QCoro::Task<void> performSubmission();
    QCoro::Task<void> performCancellation(AppStore::ReviewSubmissionInfo submission);

    // The review submission a resource describes.
    static AppStore::ReviewSubmissionInfo infoOf(const asc::ReviewSubmission &resource);

signals:
    void changed();

private:
    void setSubmitting(bool submitting);
    void fail(std::exception_ptr error, QString title);

    std::shared_ptr<SubmissionReadinessProvider> m_provider;
    Options m_options;
    bool m_isSubmitting = false;
    void follow(const AppStore::AppStoreVersionPtr &version);
    QMetaObject::Connection m_versionChanged;
    std::optional<QString> m_lastError;
    QString m_errorTitle;
    bool m_showingIssuesSheet = false;
    bool m_showingErrorAlert = false;
    std::optional<QString> m_notice;
    // The review submission the last submit of this bar created.
    std::optional<QString> m_submittedId;
    Confirmation m_confirmation = Confirmation::none;
};

} // namespace tessaro
