/*
 * Answers queries about a checklist's overall state and converts raw numbers to step priorities.
 * The two stored numbers mean different things for different kinds, so the code that reads them
 * switches on the kind first.
 */
#include "completion_status.h"

#include "completion_item.h"

namespace vantro {

bool CompletionStatus::canProceed() const
{
    return m_kind == Kind::hasOptionalItems || m_kind == Kind::readyForSubmission;
}

double CompletionStatus::progressPercentage() const
{
    switch (m_kind) {
    // A total below 1 gives 0 and avoids the division; 2 of 5 gives 0.4.
    case Kind::inProgress: return m_second < 1 ? 0.0 : double(m_first) / double(m_second);
    case Kind::hasBlockingIssues:
    case Kind::hasOptionalItems: return 0.8;
    case Kind::notStarted: return 0.0;
    case Kind::readyForSubmission: return 1.0;
    }
    return 0.0;
}

QString CompletionStatus::toString() const
{
    switch (m_kind) {
    case Kind::inProgress: return QStringLiteral("inProgress(completed: %1, total: %2)").arg(m_first).arg(m_second);
    case Kind::hasBlockingIssues: return QStringLiteral("hasBlockingIssues(count: %1)").arg(m_first);
    case Kind::hasOptionalItems: return QStringLiteral("hasOptionalItems(count: %1)").arg(m_first);
    case Kind::notStarted: return QStringLiteral("notStarted");
    case Kind::readyForSubmission: return QStringLiteral("readyForSubmission");
    }
    return {};
}

std::optional<CompletionItem::Priority> CompletionItem::priorityFromRawValue(int rawValue)
{
    // The bounds are the raw values of optional and critical; a priority added beyond them needs
    // this check and allPriorities() extended.
    if (rawValue < 1 || rawValue > 4)
        return std::nullopt;
    return static_cast<Priority>(rawValue);
}

QList<CompletionItem::Priority> CompletionItem::allPriorities()
{
    return {Priority::optional, Priority::recommended, Priority::required, Priority::critical};
}

} // namespace vantro
