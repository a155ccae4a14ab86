/*
 * Keeps the registered entities in a vector, a hash from id to position, and running counts of
 * changed and invalid entries. An entity's changed() signal re-reads its entry and shifts the
 * counts by the difference, so hasUnsavedChanges() and isValid() need no walk. A submission sets
 * m_submitting, marks the ids being sent, starts the saves as coroutines and collects their
 * errors; until it ends, other submissions and discards are refused. Code that resumes after an
 * await reaches the tracker through a QPointer, because the tracker may have been destroyed
 * meanwhile.
 */
#include "unified_change_tracker.h"

#include "console.h"
#include "vantro_log.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace vantro {

UnifiedChangeTracker::UnifiedChangeTracker(const Configuration &configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(configuration)
{
}

UnifiedChangeTracker::~UnifiedChangeTracker()
{
    for (Entry &entry : m_entries)
        disconnect(entry.connection);
}

void UnifiedChangeTracker::claim(TrackableEntity &entity)
{
    entity.m_tracker = this;
}

void UnifiedChangeTracker::release(TrackableEntity &entity)
{
    // An entity that another tracker has claimed since keeps that claim.
    if (entity.m_tracker == this)
        entity.m_tracker = nullptr;
}

void UnifiedChangeTracker::log(const QString &message) const
{
    if (m_configuration.enableLogging)
        tessaro::console::print(QStringLiteral("ChangeTracker: ") + message);
}

void UnifiedChangeTracker::bumpVersion()
{
    // Raised before the signals, so a listener that reads stateVersion() sees the new value.
    ++m_stateVersion;
    emit stateVersionChanged(m_stateVersion);
    emit changed();
}

void UnifiedChangeTracker::attach(Entry &entry)
{
    // Kept for comparison in onEntityChanged(), where it tells this entity from a later one under
    // the same id.
    const TrackableEntity *raw = entry.entity.get();
    const QString id = entry.id;
    // The lambda captures the id, not the entry's address: entries move when the vector grows or
    // an earlier one is erased.
    entry.connection =
        connect(entry.entity.get(), &TrackableEntity::changed, this, [this, id, raw] { onEntityChanged(id, raw); });
    claim(*entry.entity);
    // These two values stand for an entry that adds nothing to either count, which is what
    // refresh() needs as its starting point. Leftover flags from a replaced entity would make it
    // compute the wrong difference.
    entry.changed = false;
    entry.valid = true;
    refresh(entry);
}

void UnifiedChangeTracker::detach(Entry &entry)
{
    disconnect(entry.connection);
    release(*entry.entity);
    // Takes back what the entry added to the counts. The flags themselves stay as they were, so
    // the caller must erase the entry or attach() it again.
    if (entry.changed)
        --m_changedCount;
    if (!entry.valid)
        --m_invalidCount;
}

void UnifiedChangeTracker::refresh(Entry &entry)
{
    const bool nowChanged = entry.entity->hasUnsavedChanges();
    const bool nowValid = entry.entity->validationResult().isValid();
    // Adds the difference between new and old answer: an entry going from unchanged to changed
    // gives 1 - 0 = +1, the way back gives 0 - 1 = -1, and no change gives 0. The counts stay
    // right only while the entry's flags are written together with them.
    m_changedCount += int(nowChanged) - int(entry.changed);
    m_invalidCount += int(!nowValid) - int(!entry.valid);
    entry.changed = nowChanged;
    entry.valid = nowValid;
}

void UnifiedChangeTracker::refreshAll()
{
    for (Entry &entry : m_entries)
        refresh(entry);
}

void UnifiedChangeTracker::onEntityChanged(const QString &id, const TrackableEntity *entity)
{
    // Looked up afresh, since the entity's position may have shifted since the connection was
    // made.
    const auto it = m_index.constFind(id);
    if (it == m_index.cend())
        return;
    Entry &entry = m_entries[*it];
    // The id may belong to a replacement by now; a signal from the earlier entity must not touch
    // its entry.
    if (entry.entity.get() != entity)
        return;
    refresh(entry);
    // Announces the new answers without raising stateVersion.
    emit changed();
}

void UnifiedChangeTracker::rebuildIndex(std::size_t from)
{
    // Entries before `from` have kept their positions. After erasing position 1 of 4, the former
    // entries 2 and 3 are written back as 1 and 2, overwriting their old values.
    for (std::size_t i = from; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].id, i);
}

const UnifiedChangeTracker::Entry *UnifiedChangeTracker::find(const QString &id) const
{
    const auto it = m_index.constFind(id);
    // Points into the vector, so the result must not be used after an entry is added or erased.
    return it == m_index.cend() ? nullptr : &m_entries[*it];
}

bool UnifiedChangeTracker::registerEntity(const std::shared_ptr<TrackableEntity> &entity)
{
    if (!entity)
        return false;
    // Tested before the id is looked up, so a full registry refuses a replacement as well as a new
    // id.
    if (qint64(m_entries.size()) >= m_configuration.maxEntities) {
        qCWarning(lcVantro) << "Refused to register entity" << entity->entityId() << "- the tracker holds its limit of"
                            << m_configuration.maxEntities << "entities";
        log(QStringLiteral("Cannot register entity '%1': limit of %2 entities reached")
                .arg(entity->entityId(), QString::number(m_configuration.maxEntities)));
        return false;
    }
    const QString id = entity->entityId();
    if (const auto it = m_index.constFind(id); it != m_index.cend()) {
        Entry &entry = m_entries[*it];
        // Must come before the entity is swapped: detach() releases the entity the entry still
        // holds and drops its share of the counts. Registering the same entity again therefore
        // leaves one connection, not two.
        detach(entry);
        entry.entity = entity;
        attach(entry);
    } else {
        m_entries.push_back(Entry{entity, id, false, true, {}});
        m_index.insert(id, m_entries.size() - 1);
        // Attached once it sits in the vector, so refresh() works on the stored entry and not on a
        // temporary.
        attach(m_entries.back());
    }
    emit registryChanged();
    bumpVersion();
    log(QStringLiteral("Registered entity '%1'").arg(id));
    return true;
}

void UnifiedChangeTracker::unregisterEntity(const QString &entityId)
{
    if (const auto it = m_index.constFind(entityId); it != m_index.cend()) {
        // Copied out, because the iterator is no longer usable after m_index.remove().
        const std::size_t position = *it;
        detach(m_entries[position]);
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(position));
        m_index.remove(entityId);
        rebuildIndex(position);
    }
    // Reached for an unknown id too, so such a call still raises the version and emits the
    // signals.
    emit registryChanged();
    bumpVersion();
    log(QStringLiteral("Unregistered entity '%1'").arg(entityId));
}

std::shared_ptr<TrackableEntity> UnifiedChangeTracker::entity(const QString &id) const
{
    const Entry *entry = find(id);
    return entry ? entry->entity : nullptr;
}

QList<std::shared_ptr<TrackableEntity>> UnifiedChangeTracker::registeredEntities() const
{
    QList<std::shared_ptr<TrackableEntity>> entities;
    entities.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        entities.append(entry.entity);
    return entities;
}

void UnifiedChangeTracker::reset()
{
    // Does the parts of detach() that concern the entity and leaves out the counting, as both
    // counts are set to 0 below. The submission state is not touched: a running submission still
    // ends through setSubmitting(false).
    for (Entry &entry : m_entries) {
        disconnect(entry.connection);
        release(*entry.entity);
    }
    m_entries.clear();
    m_index.clear();
    m_changedCount = 0;
    m_invalidCount = 0;
    emit registryChanged();
    m_stateVersion = 0;
    emit stateVersionChanged(m_stateVersion);
    emit changed();
    log(QStringLiteral("Reset change tracker state"));
}

void UnifiedChangeTracker::notifyChange()
{
    // Re-read before the version is raised, so listeners of the signals find current counts.
    refreshAll();
    bumpVersion();
}

QString UnifiedChangeTracker::changeDescription() const
{
    QStringList names;
    for (const Entry &entry : m_entries) {
        if (entry.changed)
            names.append(entry.entity->entityName());
        // Three names are enough to know that the text will give a number instead. With 5 changed
        // entities the loop stops at the third, and the default case takes the 5 from
        // m_changedCount.
        if (names.size() > 2)
            break;
    }
    switch (names.size()) {
    case 0: return tr("No changes to submit");
    case 1: return tr("%1 has changes").arg(names[0]);
    case 2: return tr("%1 and %2 have changes").arg(names[0], names[1]);
    default: return tr("%1 entities have changes").arg(QString::number(m_changedCount));
    }
}

QStringList UnifiedChangeTracker::validationErrors() const
{
    QStringList errors;
    for (const Entry &entry : m_entries) {
        // The stored flag picks the entities, while the message is read from the entity at the
        // time of the call.
        if (!entry.valid)
            errors.append(entry.entity->entityName() + QStringLiteral(": ") +
                          entry.entity->validationResult().message());
    }
    return errors;
}

QList<std::shared_ptr<TrackableEntity>> UnifiedChangeTracker::entitiesWithChanges() const
{
    QList<std::shared_ptr<TrackableEntity>> entities;
    for (const Entry &entry : m_entries) {
        if (entry.changed)
            entities.append(entry.entity);
    }
    return entities;
}

QList<std::shared_ptr<TrackableEntity>> UnifiedChangeTracker::entitiesWithErrors() const
{
    QList<std::shared_ptr<TrackableEntity>> entities;
    for (const Entry &entry : m_entries) {
        if (!entry.valid)
            entities.append(entry.entity);
    }
    return entities;
}

QString UnifiedChangeTracker::statusText() const
{
    // Comes first, so an invalid entity nobody has edited does not show as an issue while nothing
    // is changed. Once something is, the number below counts unchanged invalid entities too.
    if (!hasUnsavedChanges())
        return tr("No changes to submit");
    if (m_invalidCount == 1)
        return tr("1 issue to fix");
    if (m_invalidCount > 1)
        return tr("%1 issues to fix").arg(QString::number(m_invalidCount));
    return tr("Ready to submit");
}

bool UnifiedChangeTracker::hasChanges(const QString &entityId) const
{
    const Entry *entry = find(entityId);
    // Asks the entity itself, not the stored flag, so the answer holds even for a change that was
    // not signalled.
    return entry && entry->entity->hasUnsavedChanges();
}

bool UnifiedChangeTracker::isValid(const QString &entityId) const
{
    const Entry *entry = find(entityId);
    return entry && entry->entity->validationResult().isValid();
}

QString UnifiedChangeTracker::getChangeDescription(const QString &entityId) const
{
    const Entry *entry = find(entityId);
    return entry ? entry->entity->changeDescription() : tr("Entity not found");
}

std::optional<ValidationResult> UnifiedChangeTracker::getValidationResult(const QString &entityId) const
{
    const Entry *entry = find(entityId);
    if (!entry)
        return std::nullopt;
    return entry->entity->validationResult();
}

QString UnifiedChangeTracker::getStatusText(const QString &entityId) const
{
    const Entry *entry = find(entityId);
    if (!entry)
        return tr("Entity not found");
    if (!entry->entity->hasUnsavedChanges())
        return tr("No changes");
    if (!entry->entity->validationResult().isValid())
        return tr("Has validation issues");
    return tr("Ready to submit");
}

QList<std::shared_ptr<TrackableEntity>> UnifiedChangeTracker::entitiesBeingSaved() const
{
    QList<std::shared_ptr<TrackableEntity>> entities;
    // Walks the entries because the set of ids has no order. An entity unregistered while it is
    // being saved drops out of this list.
    for (const Entry &entry : m_entries) {
        if (m_savingIds.contains(entry.id))
            entities.append(entry.entity);
    }
    return entities;
}

void UnifiedChangeTracker::setSaving(const QList<std::shared_ptr<TrackableEntity>> &entities)
{
    // Adds to the ids already there, so several submitEach() calls within one submission
    // accumulate; setSubmitting(false) clears them. The ids go in before the signals, whose
    // listeners may call isSaving().
    for (const auto &entity : entities)
        m_savingIds.insert(entity->entityId());
    // Each entity reads again whether it is sent or held back.
    const QList<std::shared_ptr<TrackableEntity>> registered = registeredEntities();
    for (const auto &entity : registered)
        emit entity->trackerSavingChanged();
    emit changed();
}

void UnifiedChangeTracker::setSubmitting(bool submitting)
{
    // A repeated call emits nothing and leaves the last outcome alone.
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    if (submitting) {
        // Starting wipes the previous outcome. Ending does not, so a caller stores the new outcome
        // before it passes false.
        m_lastSucceeded.reset();
        m_lastNote.clear();
    }
    else
        m_savingIds.clear();
    emit submittingChanged(submitting);
    // Copied: a listener may change the registry.
    const QList<std::shared_ptr<TrackableEntity>> entities = registeredEntities();
    for (const auto &entity : entities)
        emit entity->trackerSubmittingChanged(submitting);
}

// Static and with its arguments taken by value, so the coroutine keeps the entity and the error
// slots alive itself and does not depend on the tracker surviving the save. Errors are stored
// instead of thrown, which lets the caller await a row of these without a failure cutting the row
// short.
QCoro::Task<void> UnifiedChangeTracker::saveCollecting(std::shared_ptr<TrackableEntity> entity,
                                                       std::shared_ptr<std::exception_ptr> firstError,
                                                       std::shared_ptr<std::vector<std::exception_ptr>> each,
                                                       std::size_t index)
{
    try {
        co_await entity->saveChanges();
    } catch (...) {
        // The first failure to finish is the one submitAll() reports; no
        // save is cut short by another's failure.
        if (!*firstError)
            *firstError = std::current_exception();
        // Given by submitEach(), which reports errors per entity; submitAll() and submit() leave
        // it empty.
        if (each)
            (*each)[index] = std::current_exception();
    }
}

UnifiedChangeTracker::Submission::Submission(UnifiedChangeTracker *tracker)
    : m_tracker(tracker)
{
    tracker->setSubmitting(true);
}

UnifiedChangeTracker::Submission::~Submission()
{
    // The holder may keep this object longer than the tracker lives.
    if (!m_tracker)
        return;
    // Told before the tracker lets go: its listeners read it then.
    m_tracker->m_submissionName.clear();
    // Stays without a value if setSucceeded() was not called, which listeners can tell apart from
    // a failure.
    m_tracker->m_lastSucceeded = m_succeeded;
    // Kept whatever ended the save: what it could keep only in part stays
    // true beside a stop or a later failure too.
    m_tracker->m_lastNote = m_note;
    m_tracker->setSubmitting(false);
}

void UnifiedChangeTracker::Submission::setSucceeded(bool succeeded)
{
    m_succeeded = succeeded;
}

std::unique_ptr<UnifiedChangeTracker::Submission> UnifiedChangeTracker::beginSubmission(const QString &name)
{
    // Reports a running submission by returning null, where submitAll() and submit() throw.
    if (m_submitting) {
        qCWarning(lcVantro) << "Refused a submission while another one runs";
        return nullptr;
    }
    // Named before it starts: whoever sees it start reads the name.
    m_submissionName = name;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Submission>(new Submission(this));
}

QList<std::shared_ptr<TrackableEntity>>
UnifiedChangeTracker::checkedForSubmission(const std::optional<QStringList> &entityIds)
{
    // Picks up changes that were not signalled before deciding what to send.
    refreshAll();
    QList<std::shared_ptr<TrackableEntity>> changedEntities = entitiesWithChanges();
    // Ids that are unknown or belong to unchanged entities select nothing; if no entity is left,
    // the call ends in nothingToSubmit.
    if (entityIds)
        changedEntities.removeIf(
            [&](const std::shared_ptr<TrackableEntity> &entity) { return !entityIds->contains(entity->entityId()); });
    if (changedEntities.isEmpty())
        throw ChangeTrackingError::nothingToSubmit();
    QStringList errors;
    if (!entityIds) {
        // Without a selection, an invalid entity blocks the submission even if it has no changes.
        // With one, the check covers just the entities about to be sent.
        errors = validationErrors();
    } else {
        for (const auto &entity : std::as_const(changedEntities)) {
            const ValidationResult result = entity->validationResult();
            if (!result.isValid())
                errors.append(entity->entityName() + QStringLiteral(": ") + result.message());
        }
    }
    if (!errors.isEmpty()) {
        // One error gives "Fix this issue", three give "Fix 3 issues".
        const QString reason =
            errors.size() == 1 ? tr("Fix this issue") : tr("Fix %1 issues").arg(QString::number(errors.size()));
        throw ChangeTrackingError::submissionBlocked(reason, errors);
    }
    return changedEntities;
}

QCoro::Task<QList<UnifiedChangeTracker::SaveResult>>
UnifiedChangeTracker::submitEach(const Submission &submission, std::optional<QStringList> entityIds)
{
    Q_ASSERT(submission.m_tracker == this);
    Q_UNUSED(submission);
    // A throw here comes before any id is marked or any save is started.
    const QList<std::shared_ptr<TrackableEntity>> changedEntities = checkedForSubmission(entityIds);
    log(QStringLiteral("Submitting %1 entities").arg(QString::number(changedEntities.size())));
    // setSubmitting() is not called in this method: the Submission did that when it was created
    // and undoes it when it is dropped.
    setSaving(changedEntities);
    const QPointer<UnifiedChangeTracker> self(this);
    auto firstError = std::make_shared<std::exception_ptr>();
    // Sized up front with empty pointers, so a save writes to its own index whatever order the
    // saves finish in.
    auto each = std::make_shared<std::vector<std::exception_ptr>>(std::size_t(changedEntities.size()));
    std::vector<QCoro::Task<void>> saves;
    saves.reserve(std::size_t(changedEntities.size()));
    for (qsizetype i = 0; i < changedEntities.size(); ++i)
        saves.push_back(saveCollecting(changedEntities[i], firstError, each, std::size_t(i)));
    for (auto &save : saves)
        co_await std::move(save);

    // Built from locals, so the results are complete even if the tracker is gone. A slot left
    // empty means that save succeeded.
    QList<SaveResult> results;
    for (qsizetype i = 0; i < changedEntities.size(); ++i)
        results.append(SaveResult{changedEntities[i], (*each)[std::size_t(i)]});
    if (self) {
        // Whatever arrived changed the tracker, also when another save failed.
        self->refreshAll();
        self->bumpVersion();
    }
    co_return results;
}

QCoro::Task<void> UnifiedChangeTracker::submitAll()
{
    if (m_submitting) {
        qCWarning(lcVantro) << "Refused a submission while another one runs";
        throw ChangeTrackingError::submissionInProgress();
    }
    // The checks read the stored flags, so they are brought up to date first.
    refreshAll();
    const QList<std::shared_ptr<TrackableEntity>> changedEntities = entitiesWithChanges();
    if (changedEntities.isEmpty())
        throw ChangeTrackingError::nothingToSubmit();
    const QStringList errors = validationErrors();
    if (!errors.isEmpty()) {
        const QString reason =
            errors.size() == 1 ? tr("Fix this issue") : tr("Fix %1 issues").arg(QString::number(errors.size()));
        throw ChangeTrackingError::submissionBlocked(reason, errors);
    }

    log(QStringLiteral("Submitting %1 entities").arg(QString::number(changedEntities.size())));
    // Set before the ids are marked, so entities told by setSaving() already find the tracker
    // submitting.
    setSubmitting(true);
    setSaving(changedEntities);
    const QPointer<UnifiedChangeTracker> self(this);
    auto firstError = std::make_shared<std::exception_ptr>();
    // Every save starts before any is awaited, so they run concurrently.
    std::vector<QCoro::Task<void>> saves;
    saves.reserve(std::size_t(changedEntities.size()));
    // The list holds shared pointers, so an entity unregistered during its save stays alive until
    // the end.
    for (const auto &entity : changedEntities)
        saves.push_back(saveCollecting(entity, firstError));
    for (auto &save : saves)
        co_await std::move(save);

    // The tracker may have been destroyed while the saves ran.
    if (self) {
        // Stored first, because setSubmitting(false) emits signals whose listeners may ask how the
        // submission ended.
        self->m_lastSucceeded = !*firstError;
        self->setSubmitting(false);
    }
    // Thrown after the submitting state has ended, so whoever catches it can submit again.
    if (*firstError)
        std::rethrow_exception(*firstError);
    // Tested again, as a listener told by setSubmitting(false) may have destroyed the tracker.
    if (self) {
        self->bumpVersion();
        self->log(QStringLiteral("Successfully submitted all entities"));
    }
}

QCoro::Task<void> UnifiedChangeTracker::submit(const QString &entityId)
{
    if (m_submitting) {
        qCWarning(lcVantro) << "Refused a submission while another one runs";
        throw ChangeTrackingError::submissionInProgress();
    }
    const Entry *entry = find(entityId);
    if (!entry)
        throw ChangeTrackingError::entityNotFound(entityId);
    // Shares ownership from here on, since the entry pointer would not survive a registry change
    // during the save.
    const std::shared_ptr<TrackableEntity> target = entry->entity;
    // Judges this entity by its own current answers; another invalid entity does not block it.
    if (!target->hasUnsavedChanges())
        throw ChangeTrackingError::nothingToSubmit();
    const ValidationResult result = target->validationResult();
    if (!result.isValid())
        throw ChangeTrackingError::submissionBlocked(tr("Fix validation issue"),
                                                     {target->entityName() + QStringLiteral(": ") + result.message()});

    setSubmitting(true);
    setSaving({target});
    const QPointer<UnifiedChangeTracker> self(this);
    auto error = std::make_shared<std::exception_ptr>();
    // Leaves the error in the slot, so the submitting state is ended below on failure as well as
    // on success.
    co_await saveCollecting(target, error);
    if (self) {
        self->m_lastSucceeded = !*error;
        self->setSubmitting(false);
    }
    if (*error)
        std::rethrow_exception(*error);
    if (self)
        self->bumpVersion();
}

bool UnifiedChangeTracker::changeUnlessSubmitting(const std::function<void()> &change)
{
    if (m_submitting) {
        qCWarning(lcVantro) << "Refused a change of the entities while a submission runs";
        return false;
    }
    // Runs within this call, and an exception from it goes straight to the caller.
    change();
    return true;
}

bool UnifiedChangeTracker::discardAll()
{
    if (m_submitting) {
        qCWarning(lcVantro) << "Refused a discard while a submission runs";
        return false;
    }
    // Lets the discard also reach edits that were made without a signal.
    refreshAll();
    // A list of its own, so signals sent by the discards may alter entries or the registry without
    // disturbing the loop.
    const QList<std::shared_ptr<TrackableEntity>> changedEntities = entitiesWithChanges();
    log(QStringLiteral("Discarding changes in %1 entities").arg(QString::number(changedEntities.size())));
    for (const auto &entity : changedEntities)
        entity->discardChanges();
    // Covers entities whose discard did not emit changed().
    refreshAll();
    bumpVersion();
    log(QStringLiteral("Successfully discarded all changes"));
    return true;
}

bool UnifiedChangeTracker::discardEntity(const QString &entityId,
                                         const std::function<void(TrackableEntity &)> &discarding)
{
    if (m_submitting) {
        qCWarning(lcVantro) << "Refused a discard while a submission runs";
        return false;
    }
    const Entry *entry = find(entityId);
    if (!entry)
        return false;
    // Keeps the entity alive while `discarding` runs, even if a listener unregisters it.
    const std::shared_ptr<TrackableEntity> target = entry->entity;
    discarding(*target);
    // Looked up again, because listeners may have changed the registry during the discard and left
    // `entry` dangling. If the id is gone, no entry needs updating.
    if (const auto it = m_index.constFind(entityId); it != m_index.cend())
        refresh(m_entries[*it]);
    bumpVersion();
    return true;
}

bool UnifiedChangeTracker::discard(const QString &entityId)
{
    return discardEntity(entityId, [](TrackableEntity &entity) { entity.discardChanges(); });
}

bool UnifiedChangeTracker::discardFields(const QString &entityId, const QList<const ChangeDetectable *> &kept)
{
    // Capturing `kept` by reference is enough, as discardEntity() calls the function before it
    // returns and does not store it.
    return discardEntity(entityId, [&kept](TrackableEntity &entity) { entity.discardFieldsExcept(kept); });
}

} // namespace vantro
