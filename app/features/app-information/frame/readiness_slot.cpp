#include "readiness_slot.h"

#include "service_errors.h"
#include "submission_event_publisher.h"
#include "submission_manager.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace tessaro {

namespace {

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const vantro::ChangeTrackingError &e) {
        // A refusal lists what stands in the way, one line each.
        if (e.kind() == vantro::ChangeTrackingError::Kind::submissionBlocked && e.details().size() > 1)
            return e.errorDescription() + QStringLiteral("\n\n• ") + e.details().join(QStringLiteral("\n• "));
        return e.errorDescription();
    } catch (...) {
        return describeError(std::current_exception());
    }
}

AppStore::ReviewSubmissionInfo infoOf(const asc::ReviewSubmission &resource)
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

bool canCancel(const std::optional<AppStore::ReviewSubmissionInfo> &submission)
{
    return submission && submission->canCancel();
}

} // namespace

QWidget *makeReadinessSlot(ReadinessSlotInputs inputs)
{
    return new SubmitForReviewButton(std::move(inputs));
}

SubmitForReviewButton::SubmitForReviewButton(ReadinessSlotInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_manager(std::make_shared<SubmissionManager>(m_inputs.changeTracker, m_inputs.appReleaseService))
{
    setObjectName(QStringLiteral("readinessSlot"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (m_inputs.accessory)
        row->addWidget(m_inputs.accessory);
    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("submitForReview"));
    m_button->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_button);
    m_button->setVisible(m_inputs.showSubmissionButtons);
    connect(m_button, &QPushButton::clicked, this, &SubmitForReviewButton::start);
    connect(m_inputs.changeTracker.get(), &vantro::UnifiedChangeTracker::changed, this,
            &SubmitForReviewButton::refresh);
    refresh();
}

void SubmitForReviewButton::refresh()
{
    const bool cancelling = canCancel(m_inputs.currentReviewSubmission);
    const QColor tint = theme::color(cancelling ? ColorRole::Red : ColorRole::Green);
    m_button->setText(m_working ? (cancelling ? tr("Cancelling...") : tr("Submitting..."))
                                : (cancelling ? tr("Cancel Review") : tr("Submit for Review")));
    m_button->setIcon(
        Symbols::icon(cancelling ? QStringLiteral("xmark.circle") : QStringLiteral("paperplane"), Qt::white));
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 18px; padding: 9px 18px; font-weight: 600; }"
                                           "QPushButton:disabled { background: %2; }")
                                .arg(tint.name(), theme::color(ColorRole::Gray).name()));
    // Submitting needs everything registered to be valid; cancelling does not.
    m_button->setEnabled(!m_working && (cancelling || m_inputs.changeTracker->isValid()));
    m_button->setToolTip(cancelling || m_inputs.changeTracker->isValid()
                             ? QString()
                             : m_inputs.changeTracker->validationErrors().join(QLatin1Char('\n')));
}

void SubmitForReviewButton::start()
{
    if (m_working)
        return;
    m_working = true;
    refresh();
    if (canCancel(m_inputs.currentReviewSubmission))
        cancel(QPointer(this), m_manager, m_inputs.currentReviewSubmission->id);
    else
        submit(QPointer(this), m_manager);
}

QCoro::Task<void> SubmitForReviewButton::submit(QPointer<SubmitForReviewButton> self,
                                                std::shared_ptr<SubmissionManager> manager)
{
    const QString appId = self->m_inputs.appId;
    const QString versionId = self->m_inputs.versionId;
    try {
        const auto reply = co_await manager->submitToAppStore();
        if (!self)
            co_return;
        if (reply) {
            const AppStore::ReviewSubmissionInfo info = infoOf(reply->data);
            self->m_inputs.currentReviewSubmission = info;
            self->finish(true, {});
            SubmissionEventPublisher::shared().send(SubmissionEvent::created(info, appId, versionId));
        } else {
            self->finish(false, tr("The review submission is not ready for review."));
        }
    } catch (...) {
        const QString message = describe(std::current_exception());
        if (self)
            self->finish(false, message);
    }
}

QCoro::Task<void> SubmitForReviewButton::cancel(QPointer<SubmitForReviewButton> self,
                                                std::shared_ptr<SubmissionManager> manager, QString id)
{
    const QString appId = self->m_inputs.appId;
    const QString versionId = self->m_inputs.versionId;
    try {
        co_await manager->cancelReviewSubmission(id);
        if (!self)
            co_return;
        self->m_inputs.currentReviewSubmission.reset();
        self->finish(true, {});
        SubmissionEventPublisher::shared().send(SubmissionEvent::cancelled(id, appId, versionId));
    } catch (...) {
        const QString message = describe(std::current_exception());
        if (self)
            self->finish(false, message);
    }
}

void SubmitForReviewButton::finish(bool succeeded, const QString &message)
{
    m_working = false;
    refresh();
    emit finished(succeeded, message);
    if (!succeeded) {
        auto *box = new QMessageBox(QMessageBox::Warning, tr("Error"), message, QMessageBox::Ok, window());
        box->setObjectName(QStringLiteral("readinessError"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    }
}

} // namespace tessaro
