#include "base_change_tracking_entity.h"

#include "statistics_log.h"

namespace tessaro::kit::light {

SaveNotImplemented::SaveNotImplemented(const QString &entityName)
    : std::runtime_error(QStringLiteral("%1 cannot store its changes").arg(entityName).toStdString())
{
}

BaseChangeTrackingEntity::BaseChangeTrackingEntity(QString entityId, QString entityName, QObject *parent)
    : ChangeTrackingEntity(parent)
    , m_entityId(std::move(entityId))
    , m_entityName(std::move(entityName))
{
}

void BaseChangeTrackingEntity::addProperty(std::shared_ptr<ChangeTrackingProperty> property, const QString &key)
{
    if (auto old = m_properties.value(key))
        disconnect(old.get(), nullptr, this, nullptr);
    connect(property.get(), &ChangeTrackingProperty::changed, this, &ChangeTrackingEntity::changed);
    m_properties.insert(key, std::move(property));
    if (!m_propertyOrder.contains(key))
        m_propertyOrder << key;
    emit changed();
}

QList<ChangeTrackingProperty *> BaseChangeTrackingEntity::orderedProperties() const
{
    QList<ChangeTrackingProperty *> list;
    for (const QString &key : m_propertyOrder)
        if (const auto &p = m_properties.value(key))
            list << p.get();
    return list;
}

bool BaseChangeTrackingEntity::hasUnsavedChanges() const
{
    for (const auto *p : orderedProperties())
        if (p->hasChanged())
            return true;
    return false;
}

QString BaseChangeTrackingEntity::describeChangedKeys(const QStringList &keys)
{
    switch (keys.size()) {
    case 0: return QStringLiteral("No changes");
    case 1: return keys.first() + QStringLiteral(" modified");
    default:
        return keys.mid(0, keys.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + keys.last() +
               QStringLiteral(" modified");
    }
}

QString BaseChangeTrackingEntity::changeDescription() const
{
    QStringList keys;
    for (const QString &key : m_propertyOrder)
        if (const auto &p = m_properties.value(key); p && p->hasChanged())
            keys << key;
    return describeChangedKeys(keys);
}

// In registration order, so the messages read the same on every run.
QStringList BaseChangeTrackingEntity::validationErrors() const
{
    QStringList errors;
    for (const auto *p : orderedProperties())
        errors << p->validationErrors();
    return errors;
}

bool BaseChangeTrackingEntity::validate()
{
    bool allPassed = true;
    for (auto *p : orderedProperties())
        allPassed = p->validate() && allPassed;
    return allPassed;
}

void BaseChangeTrackingEntity::discardChanges()
{
    for (auto *p : orderedProperties())
        p->reset();
}

QCoro::Task<void> BaseChangeTrackingEntity::saveChanges()
{
    if (!hasUnsavedChanges()) {
        qCInfo(lcStatistics, "ℹ️ No changes to save for %s", qUtf8Printable(m_entityName));
        co_return;
    }
    throw SaveNotImplemented(m_entityName);
}

} // namespace tessaro::kit::light
