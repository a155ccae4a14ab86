#include "submission_readiness_error.h"

#include "asc_error.h"
#include "change_tracking_error.h"
#include "service_errors.h"

#include <QCoreApplication>

namespace tessaro {

SubmissionReadinessError::SubmissionReadinessError(Kind kind, QString description)
    : m_kind(kind)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

SubmissionReadinessError SubmissionReadinessError::autoFixNotSupported(const QString &field, RequirementType type)
{
    return {Kind::autoFixNotSupported, QStringLiteral("Auto-fix is not supported for ") + field +
                                           QStringLiteral(" with ") + requirementTypeDisplayName(type)};
}

SubmissionReadinessError SubmissionReadinessError::validationFailed(const QString &message)
{
    return {Kind::validationFailed, QStringLiteral("Validation failed: ") + message};
}

SubmissionReadinessError SubmissionReadinessError::entityNotAvailable()
{
    return {Kind::entityNotAvailable, QStringLiteral("App information entity is not available")};
}

SubmissionReadinessError SubmissionReadinessError::notReadyForSubmission()
{
    return {Kind::notReadyForSubmission,
            QStringLiteral("App is not ready for submission. Please resolve all blocking issues first.")};
}

QString readinessErrorText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const vantro::ChangeTrackingError &e) {
        // A refusal lists what stands in the way, one line each.
        if (e.kind() == vantro::ChangeTrackingError::Kind::submissionBlocked && e.details().size() > 1)
            return e.errorDescription() + QStringLiteral("\n\n\u2022 ") + e.details().join(QStringLiteral("\n\u2022 "));
        return e.errorDescription();
    } catch (const SubmissionReadinessError &e) {
        return e.errorDescription();
    } catch (...) {
        return describeError(std::current_exception());
    }
}

namespace readiness {

QString submissionErrorTitle()
{
    return QCoreApplication::translate("SubmissionReadiness", "Submission Error");
}

QString cancelReviewErrorTitle()
{
    return QCoreApplication::translate("SubmissionReadiness", "Could Not Cancel the Review");
}

} // namespace readiness

} // namespace tessaro
