/*
 * Keeps an entity's list of tracked fields and runs the default save and discard steps around it.
 * Fields add and remove themselves, and their state changes are passed on as changed().
 * PropertyDiscovery walks the same list to name the fields for the tracker's listings. The tracker
 * queries at the end answer null or false when no tracker is set.
 */
#include "trackable_entity.h"

#include "unified_change_tracker.h"

#include "tracked.h"
#include "validation_cache.h"

namespace vantro {

TrackableEntity::TrackableEntity(QObject *parent)
    : QObject(parent)
{
}

TrackableEntity::~TrackableEntity() = default;

QCoro::Task<void> TrackableEntity::saveChanges()
{
    // An exception here leaves the cache entry in place and skips didSave(). The entity must
    // outlive the task, since the later steps still use it.
    co_await willSave();
    ValidationCache::shared().invalidate(validationCacheKey());
    co_await didSave();
}

void TrackableEntity::discardChanges()
{
    willDiscard();
    ValidationCache::shared().invalidate(validationCacheKey());
    didDiscard();
}

void TrackableEntity::discardFieldsExcept(const QList<const ChangeDetectable *> &kept)
{
    willDiscard();
    for (const auto &named : registeredFields())
        if (named.field && named.field->hasChanged() && !kept.contains(named.field))
            named.field->discardChanges();
    // Comes after the fields are restored and before didDiscard(), so a validation made through
    // this key in that hook sees the restored values.
    ValidationCache::shared().invalidate(validationCacheKey());
    didDiscard();
}

QCoro::Task<void> TrackableEntity::willSave()
{
    co_return;
}

QCoro::Task<void> TrackableEntity::didSave()
{
    co_return;
}

void TrackableEntity::revalidateTrackedFields()
{
    // Works on a copy: revalidate() emits changed(), and a slot that registers a field would
    // otherwise alter the list during the loop.
    const QList<NamedField> fields = m_fields;
    for (const NamedField &entry : fields) {
        if (auto *validatable = dynamic_cast<TrackedValidatable *>(entry.field))
            validatable->revalidate();
    }
}

void TrackableEntity::registerTrackedField(ChangeDetectable *field, const QString &storedName)
{
    if (!field)
        return;
    // One underscore goes: "_appName" becomes "appName", "__x" becomes "_x".
    QString name = storedName;
    if (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    m_fields.append({name, field});
    // TrackedBase registers from its constructor body, where this cast already succeeds. Fields of
    // other kinds are not connected, so their changes do not reach changed() from here.
    if (auto *tracked = dynamic_cast<TrackedBase *>(field))
        connect(tracked, &TrackedBase::stateChanged, this, &TrackableEntity::changed);
}

void TrackableEntity::unregisterTrackedField(ChangeDetectable *field)
{
    // Compares addresses only, because the call comes from the field's destructor.
    m_fields.removeIf([field](const NamedField &entry) { return entry.field == field; });
}

QString TrackableEntity::validationCacheKey() const
{
    return entityId() + QStringLiteral(":validation");
}

namespace PropertyDiscovery {

QList<ChangeDetectable *> findTrackedProperties(const TrackableEntity &entity)
{
    QList<ChangeDetectable *> fields;
    for (const TrackableEntity::NamedField &entry : entity.registeredFields()) {
        if (!entry.name.isEmpty())
            entry.field->setPropertyName(entry.name);
        fields.append(entry.field);
    }
    return fields;
}

QList<NamedProperty> findTrackedPropertiesWithNames(const TrackableEntity &entity)
{
    QList<NamedProperty> fields;
    for (const TrackableEntity::NamedField &entry : entity.registeredFields()) {
        const QString name = entry.name.isEmpty() ? QStringLiteral("unknown") : entry.name;
        entry.field->setPropertyName(name);
        fields.append({name, entry.field});
    }
    return fields;
}

} // namespace PropertyDiscovery

std::shared_ptr<UnifiedChangeTracker> TrackableEntity::tracker() const
{
    // Locking the weak pointer yields null, not an exception, for a tracker that no shared pointer
    // owns.
    return m_tracker ? m_tracker->weak_from_this().lock() : nullptr;
}

bool TrackableEntity::isTrackerSubmitting() const
{
    return m_tracker && m_tracker->isSubmitting();
}

bool TrackableEntity::isBeingSaved() const
{
    return m_tracker && m_tracker->isSaving(entityId());
}

} // namespace vantro
