/*
 * Builds validation results, filters their issues by severity, converts severities to and from
 * text, decides whether a validation state lets a submission go ahead, and supplies the default
 * configuration. Both filters go through one helper, and the two factories that report a finding
 * share another, which gives each issue a fresh id. The text conversion back to a severity
 * searches with the forward conversion, so the spellings live in one place.
 */
#include "submission_validation.h"

#include "submission_configuration.h"

#include <QUuid>

#include <algorithm>

namespace vantro {

namespace {

QList<SubmissionValidationIssue> withSeverity(const QList<SubmissionValidationIssue> &issues,
                                              SubmissionValidationIssue::Severity severity)
{
    QList<SubmissionValidationIssue> kept;
    // Matches keep their original order; the list is empty when none match.
    std::copy_if(issues.cbegin(), issues.cend(), std::back_inserter(kept),
                 [severity](const SubmissionValidationIssue &issue) { return issue.severity == severity; });
    return kept;
}

QString newIssueId()
{
    // A new random id on each call means two issues with identical text still compare unequal,
    // because the issue's equality covers the id.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

SubmissionValidationIssue singleIssue(SubmissionValidationIssue::Severity severity, const QString &title,
                                      const QString &message, const std::optional<QString> &entityId)
{
    return SubmissionValidationIssue{newIssueId(), severity, title, message, entityId, std::nullopt, std::nullopt};
}

} // namespace

QString SubmissionValidationIssue::rawValue(Severity severity)
{
    switch (severity) {
    case Severity::error: return QStringLiteral("error");
    case Severity::warning: return QStringLiteral("warning");
    case Severity::info: return QStringLiteral("info");
    }
    // Reached only by a value outside the enumeration; the result is then a null string.
    return {};
}

std::optional<SubmissionValidationIssue::Severity> SubmissionValidationIssue::severityFromRawValue(const QString &raw)
{
    // A severity missing from allSeverities() would not be found here, even if rawValue() can
    // spell it.
    for (Severity severity : allSeverities()) {
        if (rawValue(severity) == raw)
            return severity;
    }
    return std::nullopt;
}

QList<SubmissionValidationIssue> SubmissionValidationResult::errors() const
{
    return withSeverity(issues, SubmissionValidationIssue::Severity::error);
}

QList<SubmissionValidationIssue> SubmissionValidationResult::warnings() const
{
    return withSeverity(issues, SubmissionValidationIssue::Severity::warning);
}

SubmissionValidationResult SubmissionValidationResult::valid()
{
    static const SubmissionValidationResult shared{true, {}, QDateTime::currentDateTime()};
    return shared;
}

SubmissionValidationResult SubmissionValidationResult::invalid(const QString &message,
                                                               const std::optional<QString> &entityId)
{
    return {false,
            {singleIssue(SubmissionValidationIssue::Severity::error, QStringLiteral("Validation Error"), message,
                         entityId)},
            QDateTime::currentDateTime()};
}

SubmissionValidationResult SubmissionValidationResult::warning(const QString &message,
                                                               const std::optional<QString> &entityId)
{
    // The result stays valid because a warning informs without blocking.
    return {true,
            {singleIssue(SubmissionValidationIssue::Severity::warning, QStringLiteral("Validation Warning"), message,
                         entityId)},
            QDateTime::currentDateTime()};
}

bool SubmissionValidationState::canProceed() const
{
    switch (m_kind) {
    case Kind::invalid:
        // With no error among the issues this is true, so two warnings may proceed, as may an
        // empty list; one error beside them stops it.
        return std::none_of(m_issues.cbegin(), m_issues.cend(), [](const SubmissionValidationIssue &issue) {
            return issue.severity == SubmissionValidationIssue::Severity::error;
        });
    case Kind::valid: return true;
    // A check still running, or with no known outcome, holds the submission back.
    case Kind::validating:
    case Kind::unknown: return false;
    }
    return false;
}

const SubmissionConfiguration &SubmissionConfiguration::defaultConfiguration()
{
    // The values are positional and must follow the order of the structure's fields.
    static const SubmissionConfiguration shared{
        true, true, true, AutoSubmitStrategy::manual, ValidationStrategy::debounced(300), 3};
    return shared;
}

} // namespace vantro
