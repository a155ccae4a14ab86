/*
 * Builds the errors of a submission together with the sentence each one reports. A static factory
 * creates the error with its kind, fills the fields that kind uses and calls finish(), which
 * renders the sentence once for what(). errorDescription() builds it anew from those fields on
 * every call.
 */
#include "change_tracking_error.h"

#include <QCoreApplication>

namespace vantro {

namespace {

QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("vantro", text, disambiguation, n);
}

QString describeException(std::exception_ptr error)
{
    // Only a rethrow gives access to what an exception_ptr holds. A null pointer skips the throw,
    // and a type outside std::exception ends in the empty handler; both lead to "Unknown error".
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return tr("Unknown error");
}

} // namespace

ChangeTrackingError::ChangeTrackingError(Kind kind)
    : m_kind(kind)
{
}

void ChangeTrackingError::finish()
{
    // Has to run after the fields are set, since the text is built from them. The bytes are kept
    // because what() is noexcept and hands out a bare pointer.
    m_what = errorDescription().toUtf8();
}

ChangeTrackingError ChangeTrackingError::submissionBlocked(const QString &reason, const QStringList &details)
{
    ChangeTrackingError error(Kind::submissionBlocked);
    error.m_reason = reason;
    error.m_details = details;
    error.finish();
    return error;
}

ChangeTrackingError ChangeTrackingError::entityNotFound(const QString &entityId)
{
    ChangeTrackingError error(Kind::entityNotFound);
    error.m_entityId = entityId;
    error.finish();
    return error;
}

ChangeTrackingError ChangeTrackingError::submissionFailed(std::exception_ptr underlying)
{
    ChangeTrackingError error(Kind::submissionFailed);
    error.m_underlying = underlying;
    error.m_underlyingDescription = describeException(underlying);
    error.finish();
    return error;
}

ChangeTrackingError ChangeTrackingError::nothingToSubmit()
{
    ChangeTrackingError error(Kind::nothingToSubmit);
    error.finish();
    return error;
}

ChangeTrackingError ChangeTrackingError::submissionInProgress()
{
    ChangeTrackingError error(Kind::submissionInProgress);
    error.finish();
    return error;
}

QString ChangeTrackingError::errorDescription() const
{
    switch (m_kind) {
    case Kind::submissionBlocked:
        // A single detail stands in for the reason. Any other count, zero included, shows the
        // reason and the number: two details under "Incomplete" read "Cannot submit: Incomplete (2
        // issue(s))".
        if (m_details.size() == 1)
            return tr("Cannot submit: %1").arg(m_details.first());
        return tr("Cannot submit: %1 (%n issue(s))", nullptr, int(m_details.size())).arg(m_reason);
    case Kind::entityNotFound: return tr("Could not find entity '%1'").arg(m_entityId);
    case Kind::submissionFailed: return tr("Submission failed: %1").arg(m_underlyingDescription);
    case Kind::nothingToSubmit: return tr("No changes to submit to App Store");
    case Kind::submissionInProgress: return tr("A submission is already in progress");
    }
    return QString();
}

} // namespace vantro
