#pragma once

#include "change_tracking_property.h"

#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace tessaro::kit::light {

namespace detail {

template<typename T> bool countsAsEmpty(const T &value)
{
    if constexpr (std::same_as<T, QString>)
        return value.trimmed().isEmpty();
    else if constexpr (requires { value.has_value(); })
        return !value.has_value();
    else if constexpr (requires { value.isEmpty(); })
        return value.isEmpty();
    else if constexpr (requires { value.empty(); })
        return value.empty();
    else
        return false; // numbers and other plain values are never empty
}

} // namespace detail

// A value with the value last saved and the messages of its rules. Rules run on
// every write (also of an equal value), not at construction; the required rule
// is computed on each read, so it applies at once.
template<typename T> class ValidatedProperty : public ChangeTrackingProperty {
public:
    using ValueType = T;
    using Validator = std::function<QStringList(const T &)>;

    ValidatedProperty(T initialValue, bool isRequired, Validator validator = {})
        : m_originalValue(initialValue)
        , m_value(std::move(initialValue))
        , m_validator(std::move(validator))
        , m_isRequired(isRequired)
    {
    }

    const T &value() const { return m_value; }
    void setValue(T value)
    {
        m_value = std::move(value);
        m_hasChanged = !(m_value == m_originalValue);
        m_lastValidationErrors = runRules(m_value);
        emit changed();
    }

    const T &originalValue() const { return m_originalValue; }
    void setOriginalValue(T value)
    {
        m_originalValue = std::move(value);
        emit changed();
    }

    bool hasChanged() const override { return m_hasChanged; }
    void setHasChanged(bool changedFlag)
    {
        m_hasChanged = changedFlag;
        emit changed();
    }

    QStringList lastValidationErrors() const { return m_lastValidationErrors; }
    void setLastValidationErrors(QStringList errors)
    {
        m_lastValidationErrors = std::move(errors);
        emit changed();
    }

    bool isRequired() const { return m_isRequired; }

    QStringList validationErrors() const override
    {
        QStringList errors = m_lastValidationErrors;
        if (m_isRequired && detail::countsAsEmpty(m_value))
            errors << QStringLiteral("This field is required");
        return errors;
    }

    bool validate() override
    {
        m_lastValidationErrors = runRules(m_value);
        emit changed();
        return m_lastValidationErrors.isEmpty();
    }

    // The saved value comes back without messages, even if it breaks a rule.
    void reset() override
    {
        setValue(m_originalValue);
        m_hasChanged = false;
        m_lastValidationErrors.clear();
        emit changed();
    }

    void markAsSaved() override
    {
        m_originalValue = m_value;
        m_hasChanged = false;
        emit changed();
    }

private:
    QStringList runRules(const T &value) const { return m_validator ? m_validator(value) : QStringList{}; }

    T m_originalValue;
    T m_value;
    bool m_hasChanged = false;
    QStringList m_lastValidationErrors;
    const Validator m_validator;
    const bool m_isRequired;
};

} // namespace tessaro::kit::light
