#pragma once

#include "asc_models.h"
#include "theme.h"
#include "validation_result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tessaro {

// The kind of requirement an issue is about.
enum class RequirementType {
    requiredFieldMissing,
    invalidFormat,
    lengthViolation,
    businessRuleViolation,
    policyCompliance,
    dataConsistency,
    unsavedChanges,
    suggestion,
};

QString requirementTypeDisplayName(RequirementType type);
QString requirementTypeCategory(RequirementType type);
QList<RequirementType> allRequirementTypes();

// The readiness grade of an issue. Vantro's severity of the same name runs
// the other way round; the two convert by case name.
enum class ValidationSeverity { critical, error, warning, info, none };

QString severityIconName(ValidationSeverity severity);
ColorRole severityColor(ValidationSeverity severity);
int severityPriority(ValidationSeverity severity);
ValidationSeverity toReadinessSeverity(vantro::ValidationSeverity severity);
vantro::ValidationSeverity toVantroSeverity(ValidationSeverity severity);

// Whether a finding keeps the version from App Review. A valid result never
// does, whatever impact it carries: the valid result of a filled required
// field says "blocker" only to mark the field as required.
bool readinessBlocks(const vantro::ValidationResult &result);
// Whether a finding must be looked at now; a valid required field is not.
bool readinessRequiresImmediateAttention(const vantro::ValidationResult &result);

struct SubmissionIssue {
    QUuid id = QUuid::createUuid();
    QString field;
    RequirementType type = RequirementType::suggestion;
    ValidationSeverity severity = ValidationSeverity::none;
    QString message;
    std::optional<QString> detailedDescription;
    std::optional<QString> suggestedAction;
    std::optional<QUrl> helpURL;

    static SubmissionIssue make(const QString &field, RequirementType type, ValidationSeverity severity,
                                const QString &message, const std::optional<QString> &detailedDescription = {},
                                const std::optional<QString> &suggestedAction = {},
                                const std::optional<QUrl> &helpURL = {});

    bool isErrorSeverity() const { return severity == ValidationSeverity::error; }
    bool hasSuggestedAction() const { return suggestedAction.has_value(); }

    // Issues are one issue when their ids are.
    friend bool operator==(const SubmissionIssue &a, const SubmissionIssue &b) { return a.id == b.id; }
};

enum class SubmissionStatus { requiresAttention, readyWithCaution, readyWithSuggestions, readyToSubmit };

QString submissionStatusTitle(SubmissionStatus status);
QString submissionStatusIconName(SubmissionStatus status);
ColorRole submissionStatusColor(SubmissionStatus status);
QString submissionStatusDetailText(SubmissionStatus status);

struct SubmissionReadinessConfiguration {
    bool includeSuggestions = true;
    bool enableAutoFix = true;
    double assessmentTimeout = 3.0;
    bool validateDependencies = true;
};

struct AutoFixResult {
    QList<SubmissionIssue> fixedIssues;
    QList<SubmissionIssue> remainingIssues;
    QString changesSummary;
};

// Whether the version can go to App Review, and what stands in the way.
struct SubmissionReadinessReport {
    bool isReadyForSubmission = true;
    QList<SubmissionIssue> mustFix;
    QList<SubmissionIssue> shouldFix;
    QList<SubmissionIssue> couldImprove;
    QStringList validatedFields;
    qint64 totalFieldCount = 0;

    SubmissionStatus status() const;
    QString summaryText() const;
    QString actionButtonTitle() const;
    QList<SubmissionIssue> allIssues() const;
    // Validated fields over all fields; 0 without fields.
    double completionProgress() const;
    // The same as the bar and the issue sheet both show it: "17/22".
    QString completionText() const;
    qsizetype mustFixCount() const { return mustFix.size(); }
    qsizetype shouldFixCount() const { return shouldFix.size(); }
    qsizetype couldImproveCount() const { return couldImprove.size(); }

    // Reports built straight from bare results.
    static SubmissionReadinessReport fromValidationResults(const QList<vantro::ValidationResult> &results);
    static SubmissionReadinessReport fromValidationResults(const QList<vantro::ValidationResult> &results,
                                                           const QStringList &allFields);
    // The field a validation message names, if any.
    static std::optional<QString> fieldName(const QString &message);
};

// Readings of a review submission resource's state.
bool isWaitingForReview(const asc::ReviewSubmission &submission);
QString stateText(const asc::ReviewSubmission &submission);

} // namespace tessaro
