#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <stdexcept>

namespace tessaro::kit::light {

// An entity of the lightweight model: named, identified, able to say what
// changed and what is wrong, to save and to discard. Emits changed() whenever
// any of its answers may have changed.
class ChangeTrackingEntity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString entityId() const = 0;
    virtual QString entityName() const = 0;
    virtual bool hasUnsavedChanges() const = 0;
    virtual QString changeDescription() const = 0;
    virtual QStringList validationErrors() const = 0;
    virtual bool isValid() const { return validationErrors().isEmpty(); }
    virtual bool validate() = 0;
    // Fails by throwing; a failed save leaves the edits in place.
    virtual QCoro::Task<void> saveChanges() = 0;
    virtual void discardChanges() = 0;

signals:
    void changed();
};

// A simulated save that was called off during its pause; nothing was stored.
class SaveCancelled : public std::runtime_error {
public:
    SaveCancelled()
        : std::runtime_error("The save was cancelled")
    {
    }
};

} // namespace tessaro::kit::light
