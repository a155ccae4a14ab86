#include "aggregate_validator.h"

#include <algorithm>

namespace vantro {

namespace {

using Severity = SubmissionValidationIssue::Severity;

QList<SubmissionValidationIssue> ofSeverity(const QList<SubmissionValidationIssue> &issues, Severity severity)
{
    QList<SubmissionValidationIssue> kept;
    std::copy_if(issues.cbegin(), issues.cend(), std::back_inserter(kept),
                 [severity](const SubmissionValidationIssue &issue) { return issue.severity == severity; });
    return kept;
}

bool noErrors(const QList<SubmissionValidationIssue> &issues)
{
    return std::none_of(issues.cbegin(), issues.cend(),
                        [](const SubmissionValidationIssue &issue) { return issue.severity == Severity::error; });
}

} // namespace

AggregateValidator::AggregateValidator(QObject *parent)
    : QObject(parent)
{
}

void AggregateValidator::registerFeature(const FeatureRegistration &registration)
{
    m_entities.append(registration.feature);
    emit entitiesChanged();
    if (registration.requestValidationRules)
        registration.requestValidationRules();
    m_entityValidators[registration.feature->entityId()] = [] { return QList<SubmissionValidationIssue>(); };
    emit entityValidatorsChanged();
}

void AggregateValidator::unregisterFeature(const std::shared_ptr<SubmissionFeature> &feature)
{
    const QString entityId = feature->entityId();
    m_entities.removeIf([&entityId](const std::shared_ptr<SubmissionFeature> &registered) {
        return registered->entityId() == entityId;
    });
    emit entitiesChanged();
    m_entityValidators.erase(entityId);
    emit entityValidatorsChanged();
}

void AggregateValidator::setIssueSource(const QString &entityId, IssueSource source)
{
    m_entityValidators[entityId] = std::move(source);
    emit entityValidatorsChanged();
}

void AggregateValidator::touchChangeState() const
{
    // Reading every feature's change state is part of these queries: a view
    // that shows validity is thereby refreshed when any feature changes.
    for (const auto &feature : m_entities)
        (void)feature->hasUnsavedChanges();
}

QList<SubmissionValidationIssue> AggregateValidator::collectIssues() const
{
    QList<SubmissionValidationIssue> issues;
    for (const auto &[entityId, source] : m_entityValidators)
        issues.append(source());
    return issues;
}

bool AggregateValidator::isValid() const
{
    touchChangeState();
    return noErrors(collectIssues());
}

QList<SubmissionValidationIssue> AggregateValidator::blockingIssues() const
{
    touchChangeState();
    return ofSeverity(collectIssues(), Severity::error);
}

QList<SubmissionValidationIssue> AggregateValidator::warningIssues() const
{
    touchChangeState();
    return ofSeverity(collectIssues(), Severity::warning);
}

SubmissionValidationState AggregateValidator::validationState() const
{
    const QList<SubmissionValidationIssue> issues = collectIssues();
    if (issues.isEmpty())
        return SubmissionValidationState::valid();
    return SubmissionValidationState::invalid(issues);
}

QCoro::Task<SubmissionValidationResult> AggregateValidator::validate()
{
    co_return SubmissionValidationResult{true, {}, QDateTime::currentDateTime()};
}

SubmissionValidationSummary AggregateValidator::getValidationSummary() const
{
    const QList<SubmissionValidationIssue> issues = collectIssues();
    SubmissionValidationSummary summary;
    summary.totalIssues = issues.size();
    summary.errorCount = ofSeverity(issues, Severity::error).size();
    summary.warningCount = ofSeverity(issues, Severity::warning).size();
    summary.isValid = noErrors(issues);
    summary.lastValidation = QDateTime::currentDateTime();
    return summary;
}

} // namespace vantro
