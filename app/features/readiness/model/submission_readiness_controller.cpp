#include "submission_readiness_controller.h"

#include "console.h"
#include "statistics_log.h"
#include "submission_readiness_error.h"

namespace tessaro {

SubmissionReadinessController::SubmissionReadinessController(std::shared_ptr<SubmissionReadinessProvider> provider,
                                                             Options options)
    : m_provider(std::move(provider))
    , m_options(std::move(options))
{
    connect(m_provider.get(), &SubmissionReadinessProvider::changed, this, &SubmissionReadinessController::changed);
    follow(m_options.version);
}

void SubmissionReadinessController::follow(const AppStore::AppStoreVersionPtr &version)
{
    disconnect(m_versionChanged);
    m_options.version = version;
    if (version)
        m_versionChanged = connect(version.get(), &AppStore::AppStoreVersion::reviewSubmissionChanged, this,
                                   &SubmissionReadinessController::changed);
}

std::optional<AppStore::ReviewSubmissionInfo> SubmissionReadinessController::reviewSubmission() const
{
    return m_options.version ? m_options.version->reviewSubmission() : std::nullopt;
}

bool SubmissionReadinessController::submittedHere() const
{
    const auto submission = reviewSubmission();
    return m_submittedId && submission && submission->id == *m_submittedId;
}

namespace {

const QString kSubmittingTitle = QStringLiteral("Submitting...");
const QString kCheckingTitle = QStringLiteral("Checking...");
const QString kMustFixTitle = QStringLiteral("Fix Issues");
const QString kShouldFixTitle = QStringLiteral("Fix Before Submitting");

} // namespace

QString SubmissionReadinessController::buttonTitle() const
{
    // While the version is on its way the card says so, whatever the report
    // held when the user chose to send it.
    if (m_isSubmitting)
        return kSubmittingTitle;
    const auto report = m_provider->readinessReport();
    if (!report)
        return kCheckingTitle;
    if (!report->mustFix.isEmpty())
        return kMustFixTitle;
    if (!report->shouldFix.isEmpty())
        return kShouldFixTitle;
    return m_options.completionButtonText;
}

QStringList SubmissionReadinessController::buttonTitles() const
{
    return {kSubmittingTitle, kCheckingTitle, kMustFixTitle, kShouldFixTitle, m_options.completionButtonText};
}

QString SubmissionReadinessController::buttonSubtitle() const
{
    if (m_isSubmitting)
        return QStringLiteral("Please wait...");
    const auto report = m_provider->readinessReport();
    return report ? report->summaryText() : QStringLiteral("Checking readiness...");
}

QString SubmissionReadinessController::buttonAccessibilityLabel() const
{
    if (!m_provider->readinessReport())
        return QStringLiteral("Checking submission readiness");
    return buttonTitle() + QStringLiteral(". ") + buttonSubtitle();
}

SubmissionReadinessController::Control SubmissionReadinessController::control() const
{
    const auto submission = reviewSubmission();
    return submission && submission->canCancel() ? Control::cancelButton : Control::floatingButton;
}

std::optional<QString> SubmissionReadinessController::submitOffReason() const
{
    const auto report = m_provider->readinessReport();
    if (!report || !report->isReadyForSubmission)
        return std::nullopt;
    return m_provider->submissionHeldBack();
}

void SubmissionReadinessController::handleButtonTap()
{
    const auto report = m_provider->readinessReport();
    if (!report || m_isSubmitting || m_confirmation != Confirmation::none || submitOffReason())
        return;
    if (!report->isReadyForSubmission) {
        showIssues();
    } else if (!report->shouldFix.isEmpty()) {
        // Sending a version to App Review is hard to take back: issues likely
        // to cause a rejection are shown first, and submitting is a second choice.
        m_confirmation = Confirmation::submitWithIssues;
        emit changed();
    } else {
        performSubmission();
    }
}

void SubmissionReadinessController::showIssues()
{
    if (m_options.onShowIssues)
        m_options.onShowIssues();
    setShowingIssuesSheet(true);
}

void SubmissionReadinessController::cancelReview()
{
    if (!reviewSubmission() || m_isSubmitting || m_confirmation != Confirmation::none)
        return;
    m_confirmation = Confirmation::cancelReview;
    emit changed();
}

void SubmissionReadinessController::answerConfirmation(bool proceed)
{
    const Confirmation asked = m_confirmation;
    if (asked == Confirmation::none)
        return;
    m_confirmation = Confirmation::none;
    emit changed();
    if (!proceed || m_isSubmitting)
        return;
    if (asked == Confirmation::submitWithIssues) {
        // The report may have changed while the question was open.
        const auto report = m_provider->readinessReport();
        if (report && report->isReadyForSubmission)
            performSubmission();
        else if (report)
            showIssues();
    } else if (const auto submission = reviewSubmission(); submission && submission->canCancel()) {
        performCancellation(*submission);
    }
}

void SubmissionReadinessController::setShowingIssuesSheet(bool shown)
{
    if (m_showingIssuesSheet == shown)
        return;
    m_showingIssuesSheet = shown;
    emit changed();
}

void SubmissionReadinessController::dismissErrorAlert(bool viewIssues)
{
    m_showingErrorAlert = false;
    if (viewIssues)
        m_showingIssuesSheet = true;
    emit changed();
}

void SubmissionReadinessController::dismissSubmissionNotice()
{
    if (!m_notice)
        return;
    m_notice.reset();
    emit changed();
}

void SubmissionReadinessController::setShowSubmissionButtons(bool shown)
{
    if (shown == m_options.showSubmissionButtons)
        return;
    m_options.showSubmissionButtons = shown;
    emit changed();
}

void SubmissionReadinessController::setContext(const QString &appId, const AppStore::AppStoreVersionPtr &version)
{
    if (appId == m_options.appId && version == m_options.version)
        return;
    m_options.appId = appId;
    follow(version);
    m_submittedId.reset();
    // A question asked about the old version has no answer for the new one.
    m_confirmation = Confirmation::none;
    emit changed();
}

AppStore::ReviewSubmissionInfo SubmissionReadinessController::infoOf(const asc::ReviewSubmission &resource)
{
    AppStore::ReviewSubmissionInfo info;
    info.id = resource.id;
    if (resource.attributes) {
        info.state = resource.attributes->state;
        info.platform = resource.attributes->platform;
        info.submittedDate = resource.attributes->submittedDate;
    }
    return info;
}

void SubmissionReadinessController::setSubmitting(bool submitting)
{
    m_isSubmitting = submitting;
    emit changed();
}

void SubmissionReadinessController::fail(std::exception_ptr error, QString title)
{
    m_lastError = readinessErrorText(error);
    m_errorTitle = std::move(title);
    m_showingErrorAlert = true;
}

QCoro::Task<void> SubmissionReadinessController::performSubmission()
{
    // Kept alive to the end: the bar may go away while App Store Connect answers.
    const std::shared_ptr<SubmissionReadinessController> self = shared_from_this();
    const std::shared_ptr<SubmissionReadinessProvider> provider = m_provider;
    const QString appId = m_options.appId;
    const QString versionId = m_options.versionId();
    const std::weak_ptr<AppStore::AppStoreVersion> submittedFor = m_options.version;
    self->setSubmitting(true);
    self->m_notice.reset();
    try {
        const auto reply = co_await provider->submitForReview();
        if (reply) {
            const AppStore::ReviewSubmissionInfo info = infoOf(reply->data);
            self->m_submittedId = info.id;
            // The version submitted for holds it, written here and nowhere
            // else; whoever shows the version follows it, and the event
            // only tells who reads states back that there is news.
            if (const AppStore::AppStoreVersionPtr version = submittedFor.lock())
                version->confirmSubmission(info);
            SubmissionEventPublisher::shared().send(SubmissionEvent::created(info, appId, versionId));
        }
    } catch (...) {
        self->fail(std::current_exception(), readiness::submissionErrorTitle());
    }
    // The save on the way went through whether or not the submission did.
    if (const QString note = provider->submissionNote(); !note.isEmpty())
        self->m_notice = note;
    self->setSubmitting(false);
}

QCoro::Task<void> SubmissionReadinessController::performCancellation(AppStore::ReviewSubmissionInfo submission)
{
    const std::shared_ptr<SubmissionReadinessController> self = shared_from_this();
    const std::shared_ptr<SubmissionReadinessProvider> provider = m_provider;
    const QString appId = m_options.appId;
    const QString versionId = m_options.versionId();
    const QString id = submission.id;
    const std::weak_ptr<AppStore::AppStoreVersion> cancelledFor = m_options.version;
    self->setSubmitting(true);
    qCInfo(lcStatistics).noquote() << QStringLiteral("🛑 Canceling review submission: %1").arg(id);
    try {
        co_await provider->cancelReviewSubmission(id);
        const AppStore::AppStoreVersionPtr version = cancelledFor.lock();
        if (version && version->reviewSubmission() && version->reviewSubmission()->id == id)
            version->setReviewSubmission(std::nullopt);
        SubmissionEventPublisher::shared().send(SubmissionEvent::cancelled(id, appId, versionId));
        qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully canceled review submission");
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        console::print(QStringLiteral("❌ Failed to cancel review: ") + readinessErrorText(error));
        self->fail(error, readiness::cancelReviewErrorTitle());
    }
    self->setSubmitting(false);
}

} // namespace tessaro
