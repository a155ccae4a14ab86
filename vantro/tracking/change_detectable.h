#pragma once

#include "validation_result.h"

#include <QString>

#include <optional>

namespace vantro {

// A field whose current value can be compared with the value last loaded or
// saved. The tracker's field listings see the fields of an entity through
// this interface.
class ChangeDetectable {
public:
    virtual ~ChangeDetectable() = default;

    virtual bool hasChanged() const = 0;
    // Empty when unchanged; otherwise names the old and the new value.
    virtual QString changeDescription() const = 0;
    // The name the tracker reports the field under; absent until property
    // discovery names it.
    virtual std::optional<QString> propertyName() const = 0;
    virtual void setPropertyName(const std::optional<QString> &name) = 0;
    // The current value becomes the saved one.
    virtual void markSaved() = 0;
    // The saved value becomes the current one again.
    virtual void discardChanges() = 0;
};

// A change-detecting field that also keeps the result of its last validation.
class TrackedValidatable : public ChangeDetectable {
public:
    // The stored result of the last validation; reading it runs no rule.
    virtual ValidationResult validationResult() const = 0;
    // Runs the rules against the current value and stores the result. For
    // rules attached after construction, so the field does not report the
    // result it had without them.
    virtual void revalidate() = 0;
    // A value computed from other fields: saved and discarded like any field,
    // but not a field of its own in the validation listings, so readiness
    // neither counts it nor lists it beside the fields it comes from.
    virtual bool isDerived() const { return false; }
};

} // namespace vantro
