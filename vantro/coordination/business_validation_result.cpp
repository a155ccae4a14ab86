/*
 * Translates a business finding into a colour scheme and into a ValidationResult. Both conversions
 * switch on the kind of impact and share one test for high rejection risk, so a high risk comes
 * out as error and a lower one as warning in either form.
 */
#include "business_validation_result.h"

namespace vantro {

namespace {

bool isHighRisk(const BusinessImpact &impact)
{
    return impact.isRejectionRisk() && impact.rejectionSeverity() == BusinessImpact::RejectionSeverity::high;
}

} // namespace

bool BusinessValidationResult::isSuccess() const
{
    return businessImpact.isSuboptimal() || businessImpact.isOpportunity();
}

ValidationColorScheme BusinessValidationResult::colorScheme() const
{
    switch (businessImpact.kind()) {
    case BusinessImpact::Kind::blocker: return ValidationColorScheme::critical;
    case BusinessImpact::Kind::rejectionRisk:
        return isHighRisk(businessImpact) ? ValidationColorScheme::error : ValidationColorScheme::warning;
    case BusinessImpact::Kind::suboptimal: return ValidationColorScheme::suggestion;
    case BusinessImpact::Kind::opportunity: return ValidationColorScheme::opportunity;
    }
    // Catches a kind that has no case above.
    return ValidationColorScheme::warning;
}

ValidationResult BusinessValidationResult::asLegacyResult() const
{
    ValidationSeverity severity = ValidationSeverity::warning;
    switch (businessImpact.kind()) {
    case BusinessImpact::Kind::blocker: severity = ValidationSeverity::critical; break;
    case BusinessImpact::Kind::rejectionRisk:
        severity = isHighRisk(businessImpact) ? ValidationSeverity::error : ValidationSeverity::warning;
        break;
    // Shares the warning severity with a lower rejection risk, although colorScheme() keeps the
    // two apart.
    case BusinessImpact::Kind::suboptimal: severity = ValidationSeverity::warning; break;
    case BusinessImpact::Kind::opportunity: severity = ValidationSeverity::info; break;
    }
    std::optional<QString> suggestedFix;
    if (actionGuidance)
        suggestedFix = actionGuidance->primaryAction.description;
    // Validity ignores the severity: a blocker impact with blocksSubmission false gives a valid
    // result of critical severity.
    return ValidationResult(!blocksSubmission, severity, userMessage, suggestedFix);
}

} // namespace vantro
