#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace vantro {

// The error of a completion step; what() is its fixed English description.
class CompletionError : public std::exception {
public:
    enum class Kind { executionFailed, unknown, requirementsNotMet, hasBlockingIssues, timeout, cancelled };

    // The two wrapping cases keep the description of the error they wrap.
    static CompletionError executionFailed(const std::exception &error);
    static CompletionError unknown(const std::exception &error);
    static CompletionError requirementsNotMet() { return CompletionError(Kind::requirementsNotMet); }
    static CompletionError hasBlockingIssues() { return CompletionError(Kind::hasBlockingIssues); }
    static CompletionError timeout() { return CompletionError(Kind::timeout); }
    static CompletionError cancelled() { return CompletionError(Kind::cancelled); }

    Kind kind() const { return m_kind; }
    QString errorDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    explicit CompletionError(Kind kind, QString wrappedDescription = {});

    Kind m_kind;
    QString m_wrappedDescription;
    QByteArray m_what;
};

} // namespace vantro
