#pragma once

#include <QObject>
#include <QStringList>

namespace tessaro::kit::light {

// What an entity of the lightweight model needs of any property, whatever its
// value type. Every change of value, saved value or messages emits changed().
class ChangeTrackingProperty : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool hasChanged() const = 0;
    // All messages that apply now, the required rule included.
    virtual QStringList validationErrors() const = 0;
    bool isValid() const { return validationErrors().isEmpty(); }
    // Runs the rules again; the required rule is not part of the answer.
    virtual bool validate() = 0;
    virtual void reset() = 0;
    virtual void markAsSaved() = 0;

signals:
    void changed();
};

} // namespace tessaro::kit::light
