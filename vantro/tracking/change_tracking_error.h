#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

namespace vantro {

// The errors of submitting and discarding. what() and errorDescription()
// give the fixed English sentence for the case.
class ChangeTrackingError : public std::exception {
public:
    enum class Kind { submissionBlocked, entityNotFound, submissionFailed, nothingToSubmit, submissionInProgress };

    // Validation stops the submission; one detail line per problem.
    static ChangeTrackingError submissionBlocked(const QString &reason, const QStringList &details);
    static ChangeTrackingError entityNotFound(const QString &entityId);
    // Wraps the underlying error, whose description is kept.
    static ChangeTrackingError submissionFailed(std::exception_ptr error);
    static ChangeTrackingError nothingToSubmit();
    // Another submission of the same tracker has not finished yet.
    static ChangeTrackingError submissionInProgress();

    Kind kind() const { return m_kind; }
    QString reason() const { return m_reason; }
    QStringList details() const { return m_details; }
    QString entityId() const { return m_entityId; }
    std::exception_ptr underlyingError() const { return m_underlying; }

    QString errorDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    explicit ChangeTrackingError(Kind kind);
    void finish();

    Kind m_kind;
    QString m_reason;
    QStringList m_details;
    QString m_entityId;
    std::exception_ptr m_underlying;
    QString m_underlyingDescription;
    QByteArray m_what;
};

} // namespace vantro
