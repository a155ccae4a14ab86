// The read-only field listings and impact groups of UnifiedChangeTracker.
#include "unified_change_tracker.h"

#include <algorithm>

namespace vantro {

namespace {

// An impact, when present, decides before validity and severity do; they count only for results
// without one. High rejection risks are left out, and so is an invalid critical result whatever
// its rejection risk. Without an impact, an invalid result of severity error is kept.
bool keptByRejectionRisks(const ValidationResult &r)
{
    const auto &impact = r.businessImpact();
    if (impact)
        return impact->isRejectionRisk() && !impact->isHighRejectionRisk() &&
               !(!r.isValid() && r.severity() == ValidationSeverity::critical);
    return !r.isValid() && r.severity() == ValidationSeverity::error;
}

bool keptByOptimizations(const ValidationResult &r)
{
    const auto &impact = r.businessImpact();
    if (impact)
        return impact->isSuboptimal();
    return r.isValid() && r.severity() == ValidationSeverity::warning;
}

// Without an impact, this test and the two above ask for different severities (info, warning,
// error), so such a result passes at most one of them.
bool keptByOpportunities(const ValidationResult &r)
{
    const auto &impact = r.businessImpact();
    if (impact)
        return impact->isOpportunity();
    return r.isValid() && r.severity() == ValidationSeverity::info;
}

QList<ValidationResult> keep(const QList<ValidationResult> &results, bool (*test)(const ValidationResult &))
{
    QList<ValidationResult> kept;
    for (const ValidationResult &result : results) {
        if (test(result))
            kept.append(result);
    }
    return kept;
}

} // namespace

// Reads the stored results and runs no rule. Fields that keep no validation result fail the cast
// and drop out, as do derived ones. The lookup also names the fields, so this const method can
// still set property names. Pairs carry no entity, so equal names from two entities appear twice.
QList<UnifiedChangeTracker::FieldValidationResult> UnifiedChangeTracker::allFieldValidationResults() const
{
    QList<FieldValidationResult> pairs;
    for (const Entry &entry : m_entries) {
        for (const auto &[name, property] : PropertyDiscovery::findTrackedPropertiesWithNames(*entry.entity)) {
            const auto *validatable = dynamic_cast<const TrackedValidatable *>(property);
            if (validatable && !validatable->isDerived())
                pairs.append({name, validatable->validationResult()});
        }
    }
    return pairs;
}

UnifiedChangeTracker::ValidationSummary UnifiedChangeTracker::getValidationSummary() const
{
    ValidationSummary summary;
    for (const FieldValidationResult &pair : allFieldValidationResults()) {
        const auto &impact = pair.result.businessImpact();
        // A field counts as required only while its stored result carries a blocker impact. With
        // one valid blocker, one invalid blocker and one invalid result without impact, the total
        // is 2, one name is listed as valid, and two pairs become issues.
        if (impact && impact->isBlocker()) {
            ++summary.totalRequiredFields;
            if (pair.result.isValid()) {
                summary.validRequiredFields.append(pair.fieldName);
                continue;
            }
        } else if (pair.result.isValid()) {
            continue;
        }
        summary.allValidationIssues.append(pair);
    }
    return summary;
}

QStringList UnifiedChangeTracker::validatedFieldNames() const
{
    QStringList names;
    for (const FieldValidationResult &pair : allFieldValidationResults()) {
        if (pair.result.isValid())
            names.append(pair.fieldName);
    }
    return names;
}

// Counts derived fields and those without validation too, so the number can exceed the size of
// allFieldValidationResults().
qint64 UnifiedChangeTracker::totalTrackedFieldCount() const
{
    qint64 count = 0;
    for (const Entry &entry : m_entries)
        count += PropertyDiscovery::findTrackedPropertiesWithNames(*entry.entity).size();
    return count;
}

// Asks each entity for its overall result on every call. enhancedValidationResults() goes through
// here four times, so a costly validationResult() is paid for four times.
QList<ValidationResult> UnifiedChangeTracker::entityResults() const
{
    QList<ValidationResult> results;
    results.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        results.append(entry.entity->validationResult());
    return results;
}

QList<ValidationResult> UnifiedChangeTracker::blockers() const
{
    return keep(entityResults(), [](const ValidationResult &r) { return r.blocksSubmission(); });
}

QList<ValidationResult> UnifiedChangeTracker::rejectionRisks() const
{
    return keep(entityResults(), keptByRejectionRisks);
}

QList<ValidationResult> UnifiedChangeTracker::optimizations() const
{
    return keep(entityResults(), keptByOptimizations);
}

QList<ValidationResult> UnifiedChangeTracker::opportunities() const
{
    return keep(entityResults(), keptByOpportunities);
}

QList<ValidationResult> UnifiedChangeTracker::enhancedValidationResults() const
{
    QList<ValidationResult> all = blockers() + rejectionRisks() + optimizations() + opportunities();
    // The sort is stable, so equal priorities keep the order of concatenation, blockers first and
    // opportunities last: priorities 1, 3, 3 become 3, 3, 1 with the two 3s as they stood. A
    // result that passes several tests is listed once for each.
    std::stable_sort(all.begin(), all.end(), [](const ValidationResult &a, const ValidationResult &b) {
        return a.displayPriority() > b.displayPriority();
    });
    return all;
}

} // namespace vantro
