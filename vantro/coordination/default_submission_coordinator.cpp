/*
 * Coordinates saving and completing a set of features keyed by entity id. Registration puts a
 * feature in the map and then hands it to the validator. The change tracker and the completion
 * guide are built on request from the map's values and question those features anew on each call.
 * A QMap yields its values in key order, so through the coordinator features are saved and listed
 * by entity id, not in order of registration.
 */
#include "default_submission_coordinator.h"

#include "completion_error.h"
#include "coordination_log.h"

#include <algorithm>

namespace vantro {

// ---- DefaultChangeTracker ----

DefaultChangeTracker::DefaultChangeTracker(QList<std::shared_ptr<SubmissionFeature>> entities)
    : m_entities(std::move(entities))
{
}

bool DefaultChangeTracker::hasUnsavedChanges() const
{
    // False for an empty list, which makes canSubmit() false as well.
    return std::any_of(m_entities.cbegin(), m_entities.cend(),
                       [](const auto &feature) { return feature->hasUnsavedChanges(); });
}

QString DefaultChangeTracker::changeDescription() const
{
    QStringList descriptions;
    for (const auto &feature : m_entities) {
        if (!feature->hasUnsavedChanges())
            continue;
        const QString description = feature->changeDescription();
        // A changed feature with an empty description adds nothing, so the text "No changes" does
        // not prove that hasUnsavedChanges() is false.
        if (!description.isEmpty())
            descriptions.append(description);
    }
    return descriptions.isEmpty() ? QStringLiteral("No changes") : descriptions.join(QStringLiteral(", "));
}

QCoro::Task<void> DefaultChangeTracker::submit()
{
    // A copy, so the features stay alive for the whole submission.
    const QList<std::shared_ptr<SubmissionFeature>> entities = m_entities;
    // Each flag is read just before its own save, after the earlier saves have finished. Nothing
    // is rolled back: if the third save throws, the first two stay done and the later ones never
    // start.
    for (const auto &feature : entities) {
        if (feature->hasUnsavedChanges())
            co_await feature->saveChanges();
    }
}

void DefaultChangeTracker::reset()
{
    for (const auto &feature : m_entities)
        feature->discardChanges();
}

// ---- PureSwiftUICompletionGuide ----

PureSwiftUICompletionGuide::PureSwiftUICompletionGuide(QList<std::shared_ptr<SubmissionFeature>> entities)
    : m_entities(std::move(entities))
{
}

QList<CompletionItem> PureSwiftUICompletionGuide::gather() const
{
    QList<CompletionItem> items;
    for (const auto &feature : m_entities)
        items.append(feature->createCompletionItems());
    return items;
}

QList<CompletionItem> PureSwiftUICompletionGuide::requiredItems() const
{
    QList<CompletionItem> kept;
    // The local list is needed because gather() builds a new one on each call, and both iterators
    // must come from the same list.
    const QList<CompletionItem> all = gather();
    std::copy_if(all.cbegin(), all.cend(), std::back_inserter(kept),
                 [](const auto &item) { return item.isRequired(); });
    return kept;
}

QList<CompletionItem> PureSwiftUICompletionGuide::optionalItems() const
{
    QList<CompletionItem> kept;
    const QList<CompletionItem> all = gather();
    // The exact complement of requiredItems(), so no item is lost or counted twice when the two
    // lists are added up.
    std::copy_if(all.cbegin(), all.cend(), std::back_inserter(kept),
                 [](const auto &item) { return !item.isRequired(); });
    return kept;
}

CompletionStatus PureSwiftUICompletionGuide::completionStatus() const
{
    const QList<CompletionItem> required = requiredItems();
    // Has to come before the comparison below, where 0 done of 0 required would count as ready.
    if (required.isEmpty())
        return CompletionStatus::notStarted();
    const qint64 done =
        std::count_if(required.cbegin(), required.cend(), [](const auto &item) { return item.isDone(); });
    if (done == required.size())
        return CompletionStatus::readyForSubmission();
    return CompletionStatus::inProgress(done, required.size());
}

CompletionProgress PureSwiftUICompletionGuide::completionProgress() const
{
    const QList<CompletionItem> required = requiredItems();
    const QList<CompletionItem> optional = optionalItems();
    const auto done = [](const QList<CompletionItem> &items) {
        return std::count_if(items.cbegin(), items.cend(), [](const auto &item) { return item.isDone(); });
    };
    CompletionProgress progress;
    // Counts both groups, unlike completionStatus(): with 1 of 2 required and 1 of 3 optional
    // items done, this gives 2 of 5 while the status says 1 of 2.
    progress.completedItems = done(required) + done(optional);
    progress.totalItems = required.size() + optional.size();
    progress.requiredItems = required.size();
    progress.optionalItems = optional.size();
    progress.blockedItems = 0;
    return progress;
}

bool PureSwiftUICompletionGuide::canComplete() const
{
    const QList<CompletionItem> required = requiredItems();
    // True for an empty list, so a checklist without required items can be completed although its
    // status is notStarted.
    return std::all_of(required.cbegin(), required.cend(), [](const auto &item) { return item.isDone(); });
}

QCoro::Task<void> PureSwiftUICompletionGuide::executeCompletion(CancellationToken cancellation)
{
    Q_UNUSED(cancellation);
    // Thrown inside a coroutine, so the error is kept in the task and reaches the caller when the
    // task is awaited.
    if (!canComplete())
        throw CompletionError::requirementsNotMet();
    co_return;
}

// ---- DefaultSubmissionCoordinator ----

DefaultSubmissionCoordinator::DefaultSubmissionCoordinator(const SubmissionConfiguration &configuration,
                                                           QObject *parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_aggregateValidator(std::make_unique<AggregateValidator>())
{
    qCDebug(lcSimpleCoordination).noquote() << "🔧 SimpleSubmissionCoordinator initialized";
}

std::shared_ptr<ChangeTrackable> DefaultSubmissionCoordinator::changeTracker() const
{
    // The list holds shared pointers, so a tracker keeps its features alive even after they are
    // unregistered.
    return std::make_shared<DefaultChangeTracker>(m_registeredEntities.values());
}

std::shared_ptr<CompletionGuidable> DefaultSubmissionCoordinator::completionGuide() const
{
    return std::make_shared<PureSwiftUICompletionGuide>(m_registeredEntities.values());
}

void DefaultSubmissionCoordinator::registerErased(const FeatureRegistration &registration)
{
    const QString entityId = registration.feature->entityId();
    // The first feature under an id wins. A second one must stop here, because the validator makes
    // no duplicate check of its own.
    if (m_registeredEntities.contains(entityId)) {
        qCCritical(lcSimpleCoordination).noquote()
            << QStringLiteral("⚠️ Entity %1 already registered").arg(entityId);
        return;
    }
    qCInfo(lcSimpleCoordination).noquote() << QStringLiteral("📝 Registering entity: %1").arg(entityId);
    m_registeredEntities.insert(entityId, registration.feature);
    // Sent before the validator is told, so a directly connected slot finds the id registered here
    // but not yet in the validator.
    emit registeredEntitiesChanged();
    m_aggregateValidator->registerFeature(registration);
    qCInfo(lcSimpleCoordination).noquote() << QStringLiteral("✅ Entity %1 registered with validator").arg(entityId);
}

void DefaultSubmissionCoordinator::unregisterErased(const std::shared_ptr<SubmissionFeature> &feature)
{
    // Matching is by id, not by pointer: another object with the same id removes the registered
    // one.
    const QString entityId = feature->entityId();
    if (!m_registeredEntities.contains(entityId)) {
        qCCritical(lcSimpleCoordination).noquote() << QStringLiteral("⚠️ Entity %1 not found").arg(entityId);
        return;
    }
    qCInfo(lcSimpleCoordination).noquote() << QStringLiteral("🗑️ Unregistering entity: %1").arg(entityId);
    m_registeredEntities.remove(entityId);
    emit registeredEntitiesChanged();
    m_aggregateValidator->unregisterFeature(feature);
    qCInfo(lcSimpleCoordination).noquote() << QStringLiteral("✅ Entity %1 unregistered").arg(entityId);
}

QCoro::Task<void> DefaultSubmissionCoordinator::initialize()
{
    if (m_isInitialized)
        co_return;
    qCInfo(lcSimpleCoordination).noquote() << "🚀 Initializing SimpleSubmissionCoordinator";
    // Set before the signal, so a slot that calls initialize() again returns at the check above.
    m_isInitialized = true;
    emit initializedChanged();
    qCInfo(lcSimpleCoordination).noquote() << "✅ SimpleSubmissionCoordinator initialized";
}

QCoro::Task<void> DefaultSubmissionCoordinator::teardown()
{
    // There is no guard as in initialize(): both signals go out on each call, even if nothing was
    // registered or initialised.
    qCInfo(lcSimpleCoordination).noquote() << "🧹 Tearing down SimpleSubmissionCoordinator";
    m_registeredEntities.clear();
    emit registeredEntitiesChanged();
    // Clearing the flag lets a later initialize() run and signal again.
    m_isInitialized = false;
    emit initializedChanged();
    // The validator keeps what it holds: features registered before the
    // teardown stay in it.
    qCInfo(lcSimpleCoordination).noquote() << "✅ Teardown complete";
    co_return;
}

} // namespace vantro
