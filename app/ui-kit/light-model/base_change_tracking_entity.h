#pragma once

#include "change_tracking_entity.h"
#include "change_tracking_property.h"

#include <QHash>

#include <memory>

namespace tessaro::kit::light {

// Raised by the base save when there are changes but no subclass stores them:
// reporting such a save as done would lose the edits silently.
class SaveNotImplemented : public std::runtime_error {
public:
    explicit SaveNotImplemented(const QString &entityName);
};

// An entity made of validated properties kept under text keys. Subclasses
// register their properties in their constructor and override saveChanges().
class BaseChangeTrackingEntity : public ChangeTrackingEntity {
    Q_OBJECT
public:
    BaseChangeTrackingEntity(QString entityId, QString entityName, QObject *parent = nullptr);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return m_entityName; }

    // Replaces a property already under the key; the key keeps its place.
    void addProperty(std::shared_ptr<ChangeTrackingProperty> property, const QString &key);
    template<typename P> std::shared_ptr<P> property(const QString &key) const
    {
        return std::dynamic_pointer_cast<P>(m_properties.value(key));
    }
    const QHash<QString, std::shared_ptr<ChangeTrackingProperty>> &properties() const { return m_properties; }
    const QStringList &propertyOrder() const { return m_propertyOrder; }

    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    QStringList validationErrors() const override;
    bool validate() override;
    void discardChanges() override;
    QCoro::Task<void> saveChanges() override;

    // "a, b and c modified" over the keys in the order given.
    static QString describeChangedKeys(const QStringList &keys);

private:
    QList<ChangeTrackingProperty *> orderedProperties() const;

    const QString m_entityId;
    const QString m_entityName;
    QHash<QString, std::shared_ptr<ChangeTrackingProperty>> m_properties;
    QStringList m_propertyOrder;
};

} // namespace tessaro::kit::light
