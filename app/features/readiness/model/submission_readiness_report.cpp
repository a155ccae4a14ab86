#include "submission_readiness_report.h"

namespace tessaro {

using vantro::BusinessImpact;
using vantro::ValidationResult;

QString requirementTypeDisplayName(RequirementType type)
{
    switch (type) {
    case RequirementType::requiredFieldMissing: return QStringLiteral("Required Field Missing");
    case RequirementType::invalidFormat: return QStringLiteral("Invalid Format");
    case RequirementType::lengthViolation: return QStringLiteral("Length Requirement");
    case RequirementType::businessRuleViolation: return QStringLiteral("Business Rule");
    case RequirementType::policyCompliance: return QStringLiteral("Policy Compliance");
    case RequirementType::dataConsistency: return QStringLiteral("Data Consistency");
    case RequirementType::unsavedChanges: return QStringLiteral("Unsaved Changes");
    case RequirementType::suggestion: return QStringLiteral("Suggestion");
    }
    return {};
}

QString requirementTypeCategory(RequirementType type)
{
    switch (type) {
    case RequirementType::requiredFieldMissing:
    case RequirementType::invalidFormat:
    case RequirementType::lengthViolation: return QStringLiteral("App Store Information");
    case RequirementType::businessRuleViolation:
    case RequirementType::policyCompliance: return QStringLiteral("App Store Guidelines");
    case RequirementType::dataConsistency:
    case RequirementType::unsavedChanges: return QStringLiteral("Data Integrity");
    case RequirementType::suggestion: return QStringLiteral("Recommendations");
    }
    return {};
}

QList<RequirementType> allRequirementTypes()
{
    return {RequirementType::requiredFieldMissing,  RequirementType::invalidFormat,    RequirementType::lengthViolation,
            RequirementType::businessRuleViolation, RequirementType::policyCompliance, RequirementType::dataConsistency,
            RequirementType::unsavedChanges,        RequirementType::suggestion};
}

QString severityIconName(ValidationSeverity severity)
{
    switch (severity) {
    case ValidationSeverity::critical: return QStringLiteral("exclamationmark.octagon.fill");
    case ValidationSeverity::error: return QStringLiteral("xmark.circle.fill");
    case ValidationSeverity::warning: return QStringLiteral("exclamationmark.triangle.fill");
    case ValidationSeverity::info: return QStringLiteral("info.circle.fill");
    case ValidationSeverity::none: return QStringLiteral("checkmark.circle.fill");
    }
    return {};
}

ColorRole severityColor(ValidationSeverity severity)
{
    switch (severity) {
    case ValidationSeverity::critical: return ColorRole::Purple;
    case ValidationSeverity::error: return ColorRole::Red;
    case ValidationSeverity::warning: return ColorRole::Orange;
    case ValidationSeverity::info: return ColorRole::Blue;
    case ValidationSeverity::none: return ColorRole::Green;
    }
    return ColorRole::Gray;
}

int severityPriority(ValidationSeverity severity)
{
    return 5 - static_cast<int>(severity);
}

ValidationSeverity toReadinessSeverity(vantro::ValidationSeverity severity)
{
    switch (severity) {
    case vantro::ValidationSeverity::none: return ValidationSeverity::none;
    case vantro::ValidationSeverity::info: return ValidationSeverity::info;
    case vantro::ValidationSeverity::warning: return ValidationSeverity::warning;
    case vantro::ValidationSeverity::error: return ValidationSeverity::error;
    case vantro::ValidationSeverity::critical: return ValidationSeverity::critical;
    }
    return ValidationSeverity::none;
}

vantro::ValidationSeverity toVantroSeverity(ValidationSeverity severity)
{
    switch (severity) {
    case ValidationSeverity::none: return vantro::ValidationSeverity::none;
    case ValidationSeverity::info: return vantro::ValidationSeverity::info;
    case ValidationSeverity::warning: return vantro::ValidationSeverity::warning;
    case ValidationSeverity::error: return vantro::ValidationSeverity::error;
    case ValidationSeverity::critical: return vantro::ValidationSeverity::critical;
    }
    return vantro::ValidationSeverity::none;
}

bool readinessBlocks(const ValidationResult &result)
{
    // A filled required field passes with a blocker impact and blocks nothing.
    // A required field left empty that may still be saved (a version waiting
    // for its first build) passes with the required result's critical
    // severity: it blocks the submission all the same.
    if (result.isValid())
        return result.severity() == vantro::ValidationSeverity::critical && result.blocksSubmission();
    return result.blocksSubmission();
}

bool readinessRequiresImmediateAttention(const ValidationResult &result)
{
    if (readinessBlocks(result))
        return true;
    // A passing result is never urgent, whatever display it asks for.
    if (result.isValid())
        return false;
    if (const auto &display = result.displayBehavior())
        return display->timing.kind() == vantro::DisplayBehavior::DisplayTiming::Kind::immediate;
    return result.severity() == vantro::ValidationSeverity::critical;
}

SubmissionIssue SubmissionIssue::make(const QString &field, RequirementType type, ValidationSeverity severity,
                                      const QString &message, const std::optional<QString> &detailedDescription,
                                      const std::optional<QString> &suggestedAction, const std::optional<QUrl> &helpURL)
{
    SubmissionIssue issue;
    issue.field = field;
    issue.type = type;
    issue.severity = severity;
    issue.message = message;
    issue.detailedDescription = detailedDescription;
    issue.suggestedAction = suggestedAction;
    issue.helpURL = helpURL;
    return issue;
}

QString submissionStatusTitle(SubmissionStatus status)
{
    switch (status) {
    case SubmissionStatus::requiresAttention: return QStringLiteral("Requires Attention");
    case SubmissionStatus::readyWithCaution: return QStringLiteral("Ready with Caution");
    case SubmissionStatus::readyWithSuggestions: return QStringLiteral("Ready with Suggestions");
    case SubmissionStatus::readyToSubmit: return QStringLiteral("Ready to Submit");
    }
    return {};
}

QString submissionStatusIconName(SubmissionStatus status)
{
    switch (status) {
    case SubmissionStatus::requiresAttention: return QStringLiteral("exclamationmark.octagon.fill");
    case SubmissionStatus::readyWithCaution: return QStringLiteral("exclamationmark.triangle.fill");
    case SubmissionStatus::readyWithSuggestions: return QStringLiteral("checkmark.circle.fill");
    case SubmissionStatus::readyToSubmit: return QStringLiteral("star.circle.fill");
    }
    return {};
}

ColorRole submissionStatusColor(SubmissionStatus status)
{
    switch (status) {
    case SubmissionStatus::requiresAttention: return ColorRole::Red;
    case SubmissionStatus::readyWithCaution: return ColorRole::Orange;
    case SubmissionStatus::readyWithSuggestions: return ColorRole::Blue;
    case SubmissionStatus::readyToSubmit: return ColorRole::Green;
    }
    return ColorRole::Gray;
}

QString submissionStatusDetailText(SubmissionStatus status)
{
    switch (status) {
    case SubmissionStatus::requiresAttention:
        return QStringLiteral("Please resolve critical issues before submitting to the App Store.");
    case SubmissionStatus::readyWithCaution:
        return QStringLiteral("Ready for submission, but fixing issues will reduce rejection risk.");
    case SubmissionStatus::readyWithSuggestions:
        return QStringLiteral("Ready for submission with opportunities for optimization.");
    case SubmissionStatus::readyToSubmit:
        return QStringLiteral("Perfect! All optimizations applied. Ready to submit to the App Store.");
    }
    return {};
}

SubmissionStatus SubmissionReadinessReport::status() const
{
    if (!mustFix.isEmpty())
        return SubmissionStatus::requiresAttention;
    if (!shouldFix.isEmpty())
        return SubmissionStatus::readyWithCaution;
    if (!couldImprove.isEmpty())
        return SubmissionStatus::readyWithSuggestions;
    return SubmissionStatus::readyToSubmit;
}

QString SubmissionReadinessReport::summaryText() const
{
    if (!mustFix.isEmpty()) {
        const qsizetype n = mustFix.size();
        return QStringLiteral("BLOCKED: %1 critical %2 immediate attention")
            .arg(n)
            .arg(n == 1 ? QStringLiteral("issue needs") : QStringLiteral("issues need"));
    }
    if (!shouldFix.isEmpty()) {
        const qsizetype n = shouldFix.size();
        return QStringLiteral("CAUTION: %1 %2 likely to cause rejection")
            .arg(n)
            .arg(n == 1 ? QStringLiteral("issue") : QStringLiteral("issues"));
    }
    const qsizetype v = validatedFields.size();
    if (!couldImprove.isEmpty()) {
        const qsizetype n = couldImprove.size();
        return QStringLiteral("Ready to Submit! %1/%2 \u2022 %3 %4")
            .arg(v)
            .arg(totalFieldCount)
            .arg(n)
            .arg(n == 1 ? QStringLiteral("optimization") : QStringLiteral("optimizations"));
    }
    return QStringLiteral("Ready to Submit! %1/%2 ready").arg(v).arg(totalFieldCount);
}

QString SubmissionReadinessReport::actionButtonTitle() const
{
    if (!mustFix.isEmpty())
        return QStringLiteral("Fix Issues");
    if (!shouldFix.isEmpty())
        return QStringLiteral("Fix Before Submitting");
    if (!couldImprove.isEmpty())
        return QStringLiteral("Improve & Submit");
    return QStringLiteral("Submit for Review");
}

QList<SubmissionIssue> SubmissionReadinessReport::allIssues() const
{
    return mustFix + shouldFix + couldImprove;
}

double SubmissionReadinessReport::completionProgress() const
{
    if (totalFieldCount < 1)
        return 0.0;
    return static_cast<double>(validatedFields.size()) / static_cast<double>(totalFieldCount);
}

QString SubmissionReadinessReport::completionText() const
{
    return QStringLiteral("%1/%2").arg(validatedFields.size()).arg(totalFieldCount);
}

namespace {

bool hasImpact(const ValidationResult &r, BusinessImpact::Kind kind)
{
    return r.businessImpact() && r.businessImpact()->kind() == kind;
}

bool isSuggestionImpact(const ValidationResult &r)
{
    return hasImpact(r, BusinessImpact::Kind::suboptimal) || hasImpact(r, BusinessImpact::Kind::opportunity);
}

SubmissionIssue issueFrom(const ValidationResult &r)
{
    SubmissionIssue issue;
    issue.field = SubmissionReadinessReport::fieldName(r.message()).value_or(QStringLiteral("Unknown Field"));
    if (!r.businessImpact())
        issue.type = r.isValid() ? RequirementType::suggestion : RequirementType::requiredFieldMissing;
    else if (r.businessImpact()->isBlocker())
        issue.type = RequirementType::requiredFieldMissing;
    else if (r.businessImpact()->isRejectionRisk())
        issue.type = RequirementType::businessRuleViolation;
    else
        issue.type = RequirementType::suggestion;
    issue.severity = readinessBlocks(r) ? ValidationSeverity::error
                     : r.isValid()      ? ValidationSeverity::info
                                        : ValidationSeverity::warning;
    issue.message = r.message();
    issue.detailedDescription = r.businessReason();
    if (r.actionGuidance())
        issue.suggestedAction = r.actionGuidance()->primaryAction.title;
    return issue;
}

} // namespace

SubmissionReadinessReport SubmissionReadinessReport::fromValidationResults(const QList<ValidationResult> &results)
{
    SubmissionReadinessReport report;
    for (const ValidationResult &r : results) {
        const bool blocks = readinessBlocks(r);
        if (blocks)
            report.mustFix.append(issueFrom(r));
        else if (!r.isValid() && hasImpact(r, BusinessImpact::Kind::rejectionRisk))
            report.shouldFix.append(issueFrom(r));
        else if (!r.isValid() && isSuggestionImpact(r))
            report.couldImprove.append(issueFrom(r));
        if (hasImpact(r, BusinessImpact::Kind::blocker)) {
            ++report.totalFieldCount;
            if (!blocks)
                report.validatedFields.append(QStringLiteral("validField"));
        }
    }
    report.isReadyForSubmission = report.mustFix.isEmpty();
    return report;
}

SubmissionReadinessReport SubmissionReadinessReport::fromValidationResults(const QList<ValidationResult> &results,
                                                                           const QStringList &allFields)
{
    SubmissionReadinessReport report;
    for (const ValidationResult &r : results) {
        if (readinessBlocks(r))
            report.mustFix.append(issueFrom(r));
        else if (hasImpact(r, BusinessImpact::Kind::rejectionRisk))
            report.shouldFix.append(issueFrom(r));
        else if (isSuggestionImpact(r) ||
                 (!r.businessImpact() && r.isValid() && r.severity() == vantro::ValidationSeverity::info))
            report.couldImprove.append(issueFrom(r));
    }
    QStringList flagged;
    for (const SubmissionIssue &issue : report.mustFix + report.shouldFix)
        flagged.append(issue.field);
    for (const QString &field : allFields) {
        if (!flagged.contains(field))
            report.validatedFields.append(field);
    }
    report.totalFieldCount = allFields.size();
    report.isReadyForSubmission = report.mustFix.isEmpty();
    return report;
}

std::optional<QString> SubmissionReadinessReport::fieldName(const QString &message)
{
    if (message.contains(QLatin1String("App name")))
        return QStringLiteral("App name");
    if (message.contains(QLatin1String("subtitle")))
        return QStringLiteral("Subtitle");
    if (message.contains(QLatin1String("description")))
        return QStringLiteral("Description");
    if (message.contains(QLatin1String("keywords")))
        return QStringLiteral("Keywords");
    if (message.contains(QLatin1String("category")))
        return QStringLiteral("Category");
    return std::nullopt;
}

bool isWaitingForReview(const asc::ReviewSubmission &submission)
{
    return submission.attributes && submission.attributes->state &&
           *submission.attributes->state == QLatin1String("WAITING_FOR_REVIEW");
}

QString stateText(const asc::ReviewSubmission &submission)
{
    if (!submission.attributes || !submission.attributes->state)
        return QStringLiteral("Unknown");
    const QString &state = *submission.attributes->state;
    if (state == QLatin1String("WAITING_FOR_REVIEW"))
        return QStringLiteral("Waiting for Review");
    if (state == QLatin1String("IN_REVIEW"))
        return QStringLiteral("In Review");
    if (state == QLatin1String("COMPLETE"))
        return QStringLiteral("Approved");
    // App Review sent it back.
    if (state == QLatin1String("UNRESOLVED_ISSUES"))
        return QStringLiteral("Rejected");
    return QStringLiteral("Unknown");
}

} // namespace tessaro
