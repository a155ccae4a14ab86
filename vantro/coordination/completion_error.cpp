/*
 * Builds completion errors and their English texts. The constructor renders the text once into a
 * UTF-8 buffer, so what() can return a pointer that stays valid while the error object lives
 * unchanged.
 */
#include "completion_error.h"

namespace vantro {

// m_what has to stay the last member: members are initialised in declaration order, and
// errorDescription() reads the other two.
CompletionError::CompletionError(Kind kind, QString wrappedDescription)
    : m_kind(kind)
    , m_wrappedDescription(std::move(wrappedDescription))
    , m_what(errorDescription().toUtf8())
{
}

CompletionError CompletionError::executionFailed(const std::exception &error)
{
    // Only the text survives; the type of the wrapped error is lost.
    return CompletionError(Kind::executionFailed, QString::fromUtf8(error.what()));
}

CompletionError CompletionError::unknown(const std::exception &error)
{
    return CompletionError(Kind::unknown, QString::fromUtf8(error.what()));
}

QString CompletionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::executionFailed: return QStringLiteral("Completion failed: ") + m_wrappedDescription;
    case Kind::unknown: return QStringLiteral("Unknown completion error: ") + m_wrappedDescription;
    case Kind::requirementsNotMet: return QStringLiteral("Cannot complete - not all requirements are met");
    case Kind::hasBlockingIssues:
        return QStringLiteral("Cannot complete - there are blocking issues that need to be resolved");
    case Kind::timeout: return QStringLiteral("Completion timed out");
    case Kind::cancelled: return QStringLiteral("Completion was cancelled");
    }
    return {};
}

} // namespace vantro
