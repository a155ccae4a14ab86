#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace vantro {

// One finding of the coordination layer's validation.
struct SubmissionValidationIssue {
    enum class Severity { error, warning, info };

    // "error", "warning", "info"; exact, case-sensitive.
    static QString rawValue(Severity severity);
    static std::optional<Severity> severityFromRawValue(const QString &rawValue);
    static QList<Severity> allSeverities() { return {Severity::error, Severity::warning, Severity::info}; }

    QString id;
    Severity severity;
    QString title;
    QString description;
    std::optional<QString> entityId;
    std::optional<QString> propertyKey;
    std::optional<QString> suggestedAction;

    friend bool operator==(const SubmissionValidationIssue &, const SubmissionValidationIssue &) = default;
};

struct SubmissionValidationResult {
    bool isValid = true;
    QList<SubmissionValidationIssue> issues;
    QDateTime validatedAt;

    QList<SubmissionValidationIssue> errors() const;
    QList<SubmissionValidationIssue> warnings() const;

    // Valid, no issues; made once, so every copy carries the time of first use.
    static SubmissionValidationResult valid();
    // Invalid, one error issue titled "Validation Error".
    static SubmissionValidationResult invalid(const QString &message,
                                              const std::optional<QString> &entityId = std::nullopt);
    // Still valid, one warning issue titled "Validation Warning".
    static SubmissionValidationResult warning(const QString &message,
                                              const std::optional<QString> &entityId = std::nullopt);
};

struct SubmissionValidationSummary {
    qint64 totalIssues = 0;
    qint64 errorCount = 0;
    qint64 warningCount = 0;
    bool isValid = true;
    std::optional<QDateTime> lastValidation;
};

class SubmissionValidationState {
public:
    enum class Kind { invalid, valid, validating, unknown };

    static SubmissionValidationState invalid(QList<SubmissionValidationIssue> issues)
    {
        return SubmissionValidationState(Kind::invalid, std::move(issues));
    }
    static SubmissionValidationState valid() { return SubmissionValidationState(Kind::valid); }
    static SubmissionValidationState validating() { return SubmissionValidationState(Kind::validating); }
    static SubmissionValidationState unknown() { return SubmissionValidationState(Kind::unknown); }

    Kind kind() const { return m_kind; }
    // The issues of `invalid`; empty for the other kinds.
    QList<SubmissionValidationIssue> issues() const { return m_issues; }
    // An `invalid` state without errors may still proceed.
    bool canProceed() const;

    friend bool operator==(const SubmissionValidationState &, const SubmissionValidationState &) = default;

private:
    explicit SubmissionValidationState(Kind kind, QList<SubmissionValidationIssue> issues = {})
        : m_kind(kind)
        , m_issues(std::move(issues))
    {
    }

    Kind m_kind;
    QList<SubmissionValidationIssue> m_issues;
};

} // namespace vantro
