#pragma once

#include "submission_readiness_report.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace tessaro {

// The readiness provider's refusals, each with its fixed English sentence.
class SubmissionReadinessError : public std::exception {
public:
    enum class Kind { autoFixNotSupported, validationFailed, entityNotAvailable, notReadyForSubmission };

    static SubmissionReadinessError autoFixNotSupported(const QString &field, RequirementType type);
    static SubmissionReadinessError validationFailed(const QString &message);
    static SubmissionReadinessError entityNotAvailable();
    static SubmissionReadinessError notReadyForSubmission();

    Kind kind() const { return m_kind; }
    QString errorDescription() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    SubmissionReadinessError(Kind kind, QString description);

    Kind m_kind;
    QString m_description;
    QByteArray m_what;
};

// The sentence a failure shows to the user.
QString readinessErrorText(std::exception_ptr error);

namespace readiness {
// The titles of the alerts a failed action opens, wherever it is started from.
QString submissionErrorTitle();
QString cancelReviewErrorTitle();
} // namespace readiness

} // namespace tessaro
