#include "app_information_submission_provider.h"

#include "console.h"
#include "submission_manager.h"
#include "submission_readiness_error.h"
#include "submission_readiness_report.h"
#include "tracked_save.h"

#include <algorithm>

namespace tessaro {

using vantro::BusinessImpact;
using vantro::ValidationResult;
using FieldResults = QList<vantro::UnifiedChangeTracker::FieldValidationResult>;

namespace {

bool isSuggestionImpact(const ValidationResult &r)
{
    return r.businessImpact() && (r.businessImpact()->isSuboptimal() || r.businessImpact()->isOpportunity());
}

bool passes(const ValidationResult &r)
{
    return r.isValid() && !readinessBlocks(r) && !isSuggestionImpact(r) &&
           r.severity() != vantro::ValidationSeverity::info;
}

} // namespace

AppInformationSubmissionProvider::AppInformationSubmissionProvider(std::shared_ptr<SubmissionManager> submissionManager,
                                                                   SubmissionReadinessConfiguration configuration,
                                                                   QObject *parent)
    : SubmissionReadinessProvider(parent)
    , m_manager(std::move(submissionManager))
    , m_configuration(configuration)
{
    connect(m_manager->changeTracker().get(), &vantro::UnifiedChangeTracker::changed, this,
            &SubmissionReadinessProvider::changed);
    connect(m_manager->changeTracker().get(), &vantro::UnifiedChangeTracker::submittingChanged, this,
            &SubmissionReadinessProvider::changed);
}

std::optional<QString> AppInformationSubmissionProvider::submissionHeldBack() const
{
    if (m_manager->changeTracker()->isSubmitting())
        return tr("Your changes are being saved. Submit for Review once that save has ended.");
    return std::nullopt;
}

QStringList AppInformationSubmissionProvider::validFieldNames(const FieldResults &results)
{
    QStringList names;
    for (const auto &pair : results) {
        if (passes(pair.result))
            names.append(pair.fieldName);
    }
    return names;
}

SubmissionReadinessReport AppInformationSubmissionProvider::classify(const FieldResults &results)
{
    SubmissionReadinessReport report;
    for (const auto &pair : results) {
        const ValidationResult &r = pair.result;
        if (passes(r))
            continue;
        const std::optional<BusinessImpact> &impact = r.businessImpact();
        SubmissionIssue issue;
        issue.field = pair.fieldName;
        if (!impact || impact->isRejectionRisk())
            issue.type = RequirementType::businessRuleViolation;
        else if (impact->isBlocker())
            issue.type = RequirementType::requiredFieldMissing;
        else
            issue.type = RequirementType::suggestion;
        issue.severity = toReadinessSeverity(r.severity());
        issue.message = r.message();
        issue.detailedDescription = r.businessReason();
        issue.suggestedAction = r.suggestedFix();
        const auto severity = r.severity();
        // A blocker impact names a required field; only a failing one is a
        // must-fix (passing ones were skipped above).
        if ((impact && impact->isBlocker()) || severity == vantro::ValidationSeverity::error ||
            severity == vantro::ValidationSeverity::critical)
            report.mustFix.append(issue);
        else if ((impact && impact->isRejectionRisk()) || severity == vantro::ValidationSeverity::warning)
            report.shouldFix.append(issue);
        else if (isSuggestionImpact(r) || severity == vantro::ValidationSeverity::info)
            report.couldImprove.append(issue);
    }
    report.isReadyForSubmission = report.mustFix.isEmpty();
    return report;
}

SubmissionReadinessReport AppInformationSubmissionProvider::buildReport() const
{
    FieldResults results = m_manager->changeTracker()->allFieldValidationResults();
    // What a submission is refused on without keeping the field from saving
    // (the name of a language App Store Connect holds none for) counts here
    // as its field's finding, so the card tells it before Submit does. A
    // field whose own rule fails already says it.
    for (const SubmissionManager::EntityRequirement &unmet : m_manager->unmetRequirements()) {
        const vantro::TrackedBase *field = unmet.requirement.field;
        if (field && !passes(field->validationResult()))
            continue;
        const QString name = field && field->propertyName() ? *field->propertyName() : unmet.entityName;
        const auto held = std::find_if(results.begin(), results.end(),
                                       [&](const auto &pair) { return pair.fieldName == name && passes(pair.result); });
        if (held != results.end())
            held->result = unmet.requirement.result;
        else
            results.append({name, unmet.requirement.result});
    }
    SubmissionReadinessReport report = classify(results);
    report.validatedFields = validFieldNames(results);
    report.totalFieldCount = results.size();
    return report;
}

QCoro::Task<void> AppInformationSubmissionProvider::refreshAssessment()
{
    if (m_isAssessing)
        co_return;
    m_isAssessing = true;
    m_lastAssessmentTime = QDateTime::currentDateTime();
    m_isAssessing = false;
    emit changed();
}

QCoro::Task<void> AppInformationSubmissionProvider::assessSubmissionReadiness()
{
    co_await refreshAssessment();
}

QCoro::Task<void> AppInformationSubmissionProvider::autoFix(SubmissionIssue issue)
{
    if (issue.type == RequirementType::unsavedChanges) {
        // Fixing unsaved changes means saving everything pending, the
        // languages first, as leaving the screen does; it never submits.
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = m_manager->changeTracker();
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChangesOrThrow(tracker, saveParts());
        co_await std::move(save);
        co_return;
    }
    if (issue.suggestedAction)
        throw SubmissionReadinessError::autoFixNotSupported(issue.field, issue.type);
    throw SubmissionReadinessError::entityNotAvailable();
}

QCoro::Task<std::optional<SubmissionReadinessProvider::ReviewSubmissionDocument>>
AppInformationSubmissionProvider::submitForReview()
{
    if (!buildReport().isReadyForSubmission)
        throw SubmissionReadinessError::notReadyForSubmission();
    const std::shared_ptr<SubmissionManager> manager = m_manager;
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = manager->changeTracker();
    // A save still running (or still reading back what it sent) decides
    // what App Store Connect holds: submitting now would send the edits a
    // second time or submit while their fate is unknown.
    if (tracker->isSubmitting())
        throw kit::SaveFailure(kit::SaveOutcome::refused(
            tr("Your changes are being saved. Submit for Review once that save has ended."), {}));
    // Everything pending goes first, the languages before the rest, as
    // leaving the screen saves it: App Review never gets a version without
    // what the user staged for it, unseen.
    kit::TrackedSaveParts parts = saveParts();
    m_submissionNote.clear();
    if (parts.first || tracker->hasUnsavedChanges()) {
        console::print(QStringLiteral("💾 Saving changes before submitting for review"));
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChangesOrThrow(tracker, std::move(parts));
        m_submissionNote = (co_await std::move(save)).message;
    }
    co_return co_await manager->submitToAppStore();
}

kit::TrackedSaveParts AppInformationSubmissionProvider::saveParts() const
{
    return m_saveParts ? m_saveParts() : kit::TrackedSaveParts{};
}

QCoro::Task<std::optional<SubmissionReadinessProvider::ReviewSubmissionDocument>>
AppInformationSubmissionProvider::cancelReviewSubmission(QString id)
{
    const std::shared_ptr<SubmissionManager> manager = m_manager;
    co_return co_await manager->cancelReviewSubmission(id);
}

} // namespace tessaro
