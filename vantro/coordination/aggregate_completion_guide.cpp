#include "aggregate_completion_guide.h"

#include "completion_error.h"
#include "coordination_log.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace vantro {

namespace {

QList<CompletionItem> filtered(const QList<CompletionItem> &items, bool required)
{
    QList<CompletionItem> kept;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(kept),
                 [required](const CompletionItem &item) { return item.isRequired() == required; });
    return kept;
}

bool anyNotDone(const QList<CompletionItem> &items)
{
    return std::any_of(items.cbegin(), items.cend(), [](const CompletionItem &item) { return !item.isDone(); });
}

} // namespace

AggregateCompletionGuide::AggregateCompletionGuide(const SubmissionConfiguration &configuration,
                                                   std::chrono::milliseconds completionDelay, QObject *parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_completionDelay(completionDelay)
{
    setCompletionStatus(CompletionStatus::notStarted());
    qCDebug(lcCompletionGuide).noquote() << "🔧 AggregateCompletionGuide initialized";
}

void AggregateCompletionGuide::add(const QList<CompletionItem> &items, const SubmissionEntity &entity)
{
    const QString entityId = entity.entityId();
    m_entityCompletionItems.insert(entityId, items);
    emit itemsChanged();
    qCDebug(lcCompletionGuide).noquote()
        << QStringLiteral("✅ Added %1 completion items for entity: %2").arg(items.size()).arg(entityId);
    updateCompletionStatus();
}

void AggregateCompletionGuide::remove(const QString &entityId)
{
    m_entityCompletionItems.remove(entityId);
    emit itemsChanged();
    qCDebug(lcCompletionGuide).noquote()
        << QStringLiteral("🗑️ Removed completion items for entity: %1").arg(entityId);
    updateCompletionStatus();
}

void AggregateCompletionGuide::reset()
{
    qCInfo(lcCompletionGuide).noquote() << "🔄 Resetting completion guide";
    m_entityCompletionItems.clear();
    emit itemsChanged();
    setCompletionStatus(CompletionStatus::notStarted());
    qCInfo(lcCompletionGuide).noquote() << "✅ Completion guide reset complete";
}

QList<CompletionItem> AggregateCompletionGuide::getItems(const QString &entityId) const
{
    return m_entityCompletionItems.value(entityId);
}

QStringList AggregateCompletionGuide::registeredEntityIds() const
{
    return m_entityCompletionItems.keys();
}

QList<CompletionItem> AggregateCompletionGuide::allItems() const
{
    QList<CompletionItem> all;
    for (const QList<CompletionItem> &items : m_entityCompletionItems)
        all.append(items);
    return all;
}

QList<CompletionItem> AggregateCompletionGuide::requiredItems() const
{
    return filtered(allItems(), true);
}

QList<CompletionItem> AggregateCompletionGuide::optionalItems() const
{
    return filtered(allItems(), false);
}

CompletionProgress AggregateCompletionGuide::completionProgress() const
{
    const QList<CompletionItem> all = allItems();
    CompletionProgress progress;
    progress.totalItems = all.size();
    for (const CompletionItem &item : all) {
        progress.completedItems += item.isDone() ? 1 : 0;
        progress.requiredItems += item.isRequired() ? 1 : 0;
        progress.optionalItems += item.isRequired() ? 0 : 1;
        progress.blockedItems += item.status.isBlocked() ? 1 : 0;
    }
    return progress;
}

bool AggregateCompletionGuide::canComplete() const
{
    return !anyNotDone(requiredItems()) && completionProgress().blockedItems == 0;
}

double AggregateCompletionGuide::completionPercentage() const
{
    return completionProgress().progressPercentage();
}

QStringList AggregateCompletionGuide::entitiesWithIncompleteItems() const
{
    QStringList ids;
    for (auto it = m_entityCompletionItems.cbegin(); it != m_entityCompletionItems.cend(); ++it) {
        if (anyNotDone(it.value()))
            ids.append(it.key());
    }
    return ids;
}

bool AggregateCompletionGuide::hasIncompleteItems(const QString &entityId) const
{
    return anyNotDone(m_entityCompletionItems.value(entityId));
}

std::optional<CompletionItem> AggregateCompletionGuide::nextActionItem() const
{
    std::optional<CompletionItem> choice;
    for (const CompletionItem &item : allItems()) {
        if (item.isDone())
            continue;
        // Only a strictly higher priority replaces the choice, so ties keep
        // the earlier item.
        if (!choice || item.priority > choice->priority)
            choice = item;
    }
    return choice;
}

QMap<QString, QList<CompletionItem>> AggregateCompletionGuide::getItemsByCategory() const
{
    QMap<QString, QList<CompletionItem>> groups;
    for (const CompletionItem &item : allItems())
        groups[item.category.value_or(QStringLiteral("General"))].append(item);
    for (QList<CompletionItem> &group : groups) {
        std::stable_sort(group.begin(), group.end(),
                         [](const CompletionItem &a, const CompletionItem &b) { return a.priority > b.priority; });
    }
    return groups;
}

void AggregateCompletionGuide::setCompletionStatus(const CompletionStatus &status)
{
    m_completionStatus = status;
    emit completionStatusChanged();
}

void AggregateCompletionGuide::updateCompletionStatus()
{
    const CompletionProgress progress = completionProgress();
    CompletionStatus status = CompletionStatus::notStarted();
    if (progress.completedItems == 0 && progress.totalItems == 0) {
        status = CompletionStatus::notStarted();
    } else if (progress.blockedItems >= 1) {
        status = CompletionStatus::hasBlockingIssues(progress.blockedItems);
    } else if (progress.completedItems == progress.totalItems) {
        status = CompletionStatus::readyForSubmission();
    } else {
        const QList<CompletionItem> optional = optionalItems();
        const qint64 openOptional = std::count_if(optional.cbegin(), optional.cend(),
                                                  [](const CompletionItem &item) { return !item.isDone(); });
        if (openOptional > 0 && !anyNotDone(requiredItems()))
            status = CompletionStatus::hasOptionalItems(openOptional);
        else
            status = CompletionStatus::inProgress(progress.completedItems, progress.totalItems);
    }
    setCompletionStatus(status);
    qCDebug(lcCompletionGuide).noquote() << QStringLiteral("📊 Completion status updated: %1").arg(status.toString());
}

QCoro::Task<void> AggregateCompletionGuide::refreshCompletion()
{
    qCInfo(lcCompletionGuide).noquote()
        << QStringLiteral("🔄 Refreshing completion state for %1 entities").arg(m_entityCompletionItems.size());
    updateCompletionStatus();
    qCInfo(lcCompletionGuide).noquote() << "✅ Completion state refreshed";
    co_return;
}

QCoro::Task<void> AggregateCompletionGuide::executeCompletion(CancellationToken cancellation)
{
    if (!canComplete()) {
        qCCritical(lcCompletionGuide).noquote() << "⚠️ Cannot execute completion - requirements not met";
        throw CompletionError::requirementsNotMet();
    }
    qCInfo(lcCompletionGuide).noquote()
        << QStringLiteral("🚀 Executing completion for %1 entities").arg(m_entityCompletionItems.size());
    const CompletionProgress progress = completionProgress();
    setCompletionStatus(CompletionStatus::inProgress(progress.completedItems, progress.totalItems));

    // The guide may be destroyed during the pause; only `self` tells.
    const QPointer<AggregateCompletionGuide> self(this);
    const std::chrono::milliseconds delay = m_completionDelay;
    std::exception_ptr failure;
    QString failureDescription;
    try {
        co_await cancellableSleep(delay, cancellation);
    } catch (const std::exception &error) {
        failure = std::current_exception();
        failureDescription = QString::fromUtf8(error.what());
    }
    if (!self && !failure) {
        // Nothing is left to complete: the caller hears that it did not happen.
        failure = std::make_exception_ptr(CancelledError());
        failureDescription = QString::fromUtf8(CancelledError().what());
    }
    if (failure) {
        qCCritical(lcCompletionGuide).noquote()
            << QStringLiteral("❌ Completion execution failed: %1").arg(failureDescription);
        if (self)
            self->updateCompletionStatus();
        std::rethrow_exception(failure);
    }
    self->setCompletionStatus(CompletionStatus::readyForSubmission());
    qCInfo(lcCompletionGuide).noquote() << "🎉 Completion executed successfully";
}

} // namespace vantro
