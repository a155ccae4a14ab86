#pragma once

#include <QStringList>

namespace tessaro::kit::light {

// A validator of one field's value; no type adopts it yet.
template<typename FieldType> class FieldValidator {
public:
    virtual ~FieldValidator() = default;
    virtual QStringList validate(const FieldType &value) const = 0;
    virtual bool isValid(const FieldType &value) const { return validate(value).isEmpty(); }
};

} // namespace tessaro::kit::light
