#pragma once

#include "change_detectable.h"
#include "validation_result.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace vantro {

class UnifiedChangeTracker;

// One editable model object (one editor section). It owns its tracked fields,
// knows how to save itself, and is what UnifiedChangeTracker registers.
//
// Implementers provide the five queries and usually saveChanges() and
// discardChanges(). Tracked fields declared with `this` as owner register
// here in declaration order, and every change of such a field is re-emitted
// as changed(). An entity whose answers change for another reason emits
// changed() itself: the tracker relies on it to keep its answers current.
//
// Entities live on the main thread; saves run there as coroutines.
//
//     class EssentialsEntity : public vantro::TrackableEntity {
//     public:
//         QString entityId() const override { return QStringLiteral("essentials-") + m_appId; }
//         QString entityName() const override { return tr("App Essentials"); }
//         bool hasUnsavedChanges() const override { return _name.hasChanged(); }
//         QString changeDescription() const override { return _name.changeDescription(); }
//         vantro::ValidationResult validationResult() const override { return _name.validationResult(); }
//         QCoro::Task<void> saveChanges() override
//         {
//             const QString sent = _name.wrappedValue();
//             co_await m_repository.saveName(sent); // throws on failure: nothing is marked saved
//             _name.markSaved(sent);
//         }
//         void discardChanges() override { _name.discardChanges(); }
//
//         vantro::Tracked<QString> _name{this, "_name", QString(), {vantro::appNameRule()}};
//     };
class TrackableEntity : public QObject {
    Q_OBJECT
public:
    struct NamedField {
        QString name;
        ChangeDetectable *field = nullptr;
    };

    explicit TrackableEntity(QObject *parent = nullptr);
    ~TrackableEntity() override;

    // The key the tracker registers the entity under; unique within a tracker.
    virtual QString entityId() const = 0;
    // Shown to the user in summaries and error details.
    virtual QString entityName() const = 0;
    virtual bool hasUnsavedChanges() const = 0;
    virtual QString changeDescription() const = 0;
    // The entity's overall result, typically ValidationResult::combine over
    // its fields' results.
    virtual ValidationResult validationResult() const = 0;

    bool isValid() const { return validationResult().isValid(); }

    // Default: willSave(), forget the entity's shared-cache entry, didSave().
    // It persists nothing and marks no field saved; an entity that saves
    // overrides it, sends its values, and on success marks saved exactly the
    // values it sent (Tracked::markSaved(sentValue)).
    virtual QCoro::Task<void> saveChanges();
    // Default: willDiscard(), forget the entity's shared-cache entry,
    // didDiscard(). It touches no field.
    virtual void discardChanges();
    // Discards the changed registered fields but those in `kept`, between
    // willDiscard() and didDiscard(): an entity that settles what it shows
    // after a discard (loads afresh what holds no edit) does it in
    // didDiscard(), which leaves the kept edits as they are.
    void discardFieldsExcept(const QList<const ChangeDetectable *> &kept);
    virtual QCoro::Task<void> willSave();
    virtual QCoro::Task<void> didSave();
    virtual void willDiscard() {}
    virtual void didDiscard() {}

    // The tracked fields registered with this entity, in declaration order,
    // under their stored names without one leading underscore (empty when
    // registered without a name).
    QList<NamedField> registeredFields() const { return m_fields; }

    // Runs the rules of every validatable field and stores the results. Call
    // after attaching rules with Tracked::addValidation(), so an empty
    // required field is reported at once rather than after its first edit.
    void revalidateTrackedFields();

    // Called by tracked fields themselves; fields of other kinds may call them
    // too.
    void registerTrackedField(ChangeDetectable *field, const QString &storedName);
    void unregisterTrackedField(ChangeDetectable *field);

    // The key of this entity's entry in the shared validation cache.
    QString validationCacheKey() const;

    // The tracker the entity is registered with, when one is and a shared
    // pointer owns it: a save of the entity alone goes through it too, so
    // it is held, and refused, as the tracker's other saves are.
    std::shared_ptr<UnifiedChangeTracker> tracker() const;
    // Whether that tracker runs a submission now.
    bool isTrackerSubmitting() const;
    // Whether that submission sends this entity (else it only holds it back).
    bool isBeingSaved() const;

signals:
    // Something the five queries answer may have changed.
    void changed();
    // The tracker the entity is registered with began or ended a submission.
    void trackerSubmittingChanged(bool submitting);
    // That submission now knows which entities it sends (isBeingSaved()).
    void trackerSavingChanged();

private:
    friend class UnifiedChangeTracker;
    QList<NamedField> m_fields;
    QPointer<UnifiedChangeTracker> m_tracker;
};

// Finds the tracked fields of an entity and names them after their members.
namespace PropertyDiscovery {

// The entity's fields in declaration order. Sets the name of every field that
// was registered with one.
QList<ChangeDetectable *> findTrackedProperties(const TrackableEntity &entity);

struct NamedProperty {
    QString name;
    ChangeDetectable *property = nullptr;
};

// The fields with their names, in declaration order; a field registered
// without a name is called "unknown". Sets each field's name.
QList<NamedProperty> findTrackedPropertiesWithNames(const TrackableEntity &entity);

} // namespace PropertyDiscovery

} // namespace vantro
