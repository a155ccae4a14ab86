#pragma once

#include "validated_property.h"

#include <QCoreApplication>

namespace tessaro::kit::light {

namespace detail {
template<typename T> QString plainNumber(T value)
{
    return QString::number(value);
}
} // namespace detail

// A number with inclusive bounds. A number never counts as empty, so the
// required flag adds nothing here.
template<typename T>
requires std::totally_ordered<T>
class NumericProperty : public ValidatedProperty<T> {
public:
    NumericProperty(T initialValue, bool isRequired, std::optional<T> minValue = {}, std::optional<T> maxValue = {})
        : ValidatedProperty<T>(initialValue, isRequired, [minValue, maxValue](const T &value) {
            QStringList errors;
            if (minValue && value < *minValue)
                errors << QStringLiteral("Must be at least ") + detail::plainNumber(*minValue);
            if (maxValue && value > *maxValue)
                errors << QStringLiteral("Must be no more than ") + detail::plainNumber(*maxValue);
            return errors;
        })
    {
    }
};

using IntProperty = NumericProperty<qint64>;
using DoubleProperty = NumericProperty<double>;

// A collection with inclusive bounds on its number of elements.
template<typename T> class CollectionProperty : public ValidatedProperty<T> {
public:
    CollectionProperty(T initialValue, bool isRequired, std::optional<int> minCount = {},
                       std::optional<int> maxCount = {})
        : ValidatedProperty<T>(std::move(initialValue), isRequired, [minCount, maxCount](const T &value) {
            QStringList errors;
            const auto count = static_cast<qsizetype>(value.size());
            if (minCount && count < *minCount)
                errors << QCoreApplication::translate("CollectionProperty", "Must have at least %n item(s)", nullptr,
                                                      *minCount);
            if (maxCount && count > *maxCount)
                errors << QCoreApplication::translate("CollectionProperty", "Must have no more than %n item(s)",
                                                      nullptr, *maxCount);
            return errors;
        })
    {
    }
};

} // namespace tessaro::kit::light
