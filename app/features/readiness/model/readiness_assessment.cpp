#include "readiness_assessment.h"

#include "submission_readiness_report.h"

namespace tessaro {

using vantro::BusinessImpact;
using vantro::ValidationResult;

QString readinessStatusRawValue(ReadinessStatus status)
{
    switch (status) {
    case ReadinessStatus::blocked: return QStringLiteral("blocked");
    case ReadinessStatus::caution: return QStringLiteral("caution");
    case ReadinessStatus::ready: return QStringLiteral("ready");
    case ReadinessStatus::perfect: return QStringLiteral("perfect");
    }
    return {};
}

QString readinessStatusSymbol(ReadinessStatus status)
{
    switch (status) {
    case ReadinessStatus::blocked: return QStringLiteral("exclamationmark.octagon.fill");
    case ReadinessStatus::caution: return QStringLiteral("exclamationmark.triangle.fill");
    case ReadinessStatus::ready: return QStringLiteral("checkmark.circle.fill");
    case ReadinessStatus::perfect: return QStringLiteral("star.circle.fill");
    }
    return {};
}

ColorRole readinessStatusColor(ReadinessStatus status)
{
    switch (status) {
    case ReadinessStatus::blocked: return ColorRole::Red;
    case ReadinessStatus::caution: return ColorRole::Orange;
    case ReadinessStatus::ready: return ColorRole::Blue;
    case ReadinessStatus::perfect: return ColorRole::Green;
    }
    return ColorRole::Gray;
}

namespace {

QString plural(qsizetype n, const char *one, const char *many)
{
    return QString::fromUtf8(n == 1 ? one : many);
}

} // namespace

ReadinessAssessment::ReadinessAssessment(const QList<ValidationResult> &results)
{
    for (const ValidationResult &r : results) {
        const std::optional<BusinessImpact> &impact = r.businessImpact();
        // A passing result never blocks, even when its impact marks a
        // required field.
        const bool blocks = readinessBlocks(r);
        if (blocks)
            blockers.append(r);
        if (impact && impact->isRejectionRisk()) {
            if (impact->rejectionSeverity() != BusinessImpact::RejectionSeverity::high || !blocks)
                rejectionRisks.append(r);
        } else if (!impact && !r.isValid() && !blocks) {
            rejectionRisks.append(r);
        }
        if ((impact && impact->isSuboptimal()) ||
            (!impact && r.isValid() && r.severity() == vantro::ValidationSeverity::warning))
            optimizations.append(r);
        if ((impact && impact->isOpportunity()) ||
            (!impact && r.isValid() && r.severity() == vantro::ValidationSeverity::info))
            opportunities.append(r);
    }

    qsizetype highRisks = 0;
    for (const ValidationResult &r : std::as_const(rejectionRisks)) {
        if (r.businessImpact() && r.businessImpact()->isHighRejectionRisk())
            ++highRisks;
    }

    if (!blockers.isEmpty()) {
        const qsizetype n = blockers.size();
        status = ReadinessStatus::blocked;
        primaryMessage = QStringLiteral("BLOCKED: %1 critical %2 immediate attention")
                             .arg(n)
                             .arg(plural(n, "issue needs", "issues need"));
        actionGuidance = QStringLiteral("Review Critical Issues");
    } else if (!rejectionRisks.isEmpty() && highRisks > 0) {
        status = ReadinessStatus::caution;
        primaryMessage = QStringLiteral("CAUTION: %1 %2 likely to cause rejection")
                             .arg(highRisks)
                             .arg(plural(highRisks, "issue", "issues"));
        actionGuidance = QStringLiteral("Fix Before Submitting");
    } else if (!rejectionRisks.isEmpty()) {
        const qsizetype n = rejectionRisks.size();
        status = ReadinessStatus::ready;
        primaryMessage =
            QStringLiteral("READY: Consider fixing %1 potential %2").arg(n).arg(plural(n, "issue", "issues"));
        actionGuidance = QStringLiteral("Review Suggestions");
    } else if (!optimizations.isEmpty()) {
        const qsizetype n = optimizations.size();
        status = ReadinessStatus::ready;
        primaryMessage = QStringLiteral("READY: %1 %2 be optimized").arg(n).arg(plural(n, "area could", "areas could"));
        actionGuidance = QStringLiteral("Optimize for Success");
    } else if (!opportunities.isEmpty()) {
        const qsizetype n = opportunities.size();
        status = ReadinessStatus::ready;
        primaryMessage =
            QStringLiteral("READY: %1 %2 to boost success").arg(n).arg(plural(n, "opportunity", "opportunities"));
        actionGuidance = QStringLiteral("Maximize Impact");
    } else {
        status = ReadinessStatus::perfect;
        primaryMessage = QStringLiteral("PERFECT: All optimizations applied");
        actionGuidance = QStringLiteral("Submit for Review");
    }
}

QList<ValidationResult> ReadinessAssessment::allIssues() const
{
    return blockers + rejectionRisks + optimizations + opportunities;
}

QString ReadinessAssessment::submitButtonText() const
{
    switch (status) {
    case ReadinessStatus::blocked: return QStringLiteral("Fix critical issues first");
    case ReadinessStatus::caution: return QStringLiteral("Submit with Risks");
    case ReadinessStatus::ready:
    case ReadinessStatus::perfect: return QStringLiteral("Submit for Review");
    }
    return {};
}

} // namespace tessaro
