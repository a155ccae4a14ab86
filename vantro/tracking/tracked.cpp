#include "tracked.h"

#include "trackable_entity.h"

#include <atomic>

namespace vantro {

namespace {

quint64 nextSerialNumber()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace

TrackedBase::TrackedBase(TrackableEntity *owner, const QString &storedName)
    : m_owner(owner)
    , m_ownerEntity(owner)
    , m_serialNumber(nextSerialNumber())
{
    if (owner)
        owner->registerTrackedField(this, storedName);
}

TrackedBase::~TrackedBase()
{
    // A field declared as a member dies before its entity's base part, so the
    // entity is still there to forget it.
    if (m_owner)
        m_ownerEntity->unregisterTrackedField(this);
}

TrackableEntity *TrackedBase::owner() const
{
    return m_owner ? m_ownerEntity : nullptr;
}

void TrackedBase::setPropertyName(const std::optional<QString> &name)
{
    if (m_propertyName == name)
        return;
    m_propertyName = name;
    emit propertyNameChanged();
}

void TrackedBase::storeResult(const ValidationResult &result)
{
    m_result = result;
    emit validationResultChanged();
}

} // namespace vantro
