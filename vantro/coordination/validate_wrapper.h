#pragma once

#include "validation_result.h"

#include <QList>

#include <functional>

namespace vantro {

// A field that remembers the value it started with, becomes dirty once a
// different value is assigned (and stays dirty, even when the starting value
// is written back), and validates on demand.
template<typename Value> class Validate {
public:
    using Rule = std::function<ValidationResult(const Value &)>;

    explicit Validate(Value initialValue, QList<Rule> rules = {})
        : m_value(initialValue)
        , m_initialValue(std::move(initialValue))
        , m_rules(std::move(rules))
    {
    }

    Value wrappedValue() const { return m_value; }
    void setWrappedValue(Value value)
    {
        if (!(value == m_initialValue))
            m_isDirty = true;
        m_value = std::move(value);
    }
    // Changes a copy in place and writes it back through setWrappedValue().
    template<typename Modify> void modifyWrappedValue(Modify &&modify)
    {
        Value copy = m_value;
        std::forward<Modify>(modify)(copy);
        setWrappedValue(std::move(copy));
    }

    bool isDirty() const { return m_isDirty; }

    // `valid` until the field is dirty, so a new form shows no errors.
    ValidationResult projectedValue() const { return m_isDirty ? validate() : ValidationResult::valid(); }

    // Every rule runs, in order; the last one's result stands.
    ValidationResult validate() const
    {
        ValidationResult result = ValidationResult::valid();
        for (const Rule &rule : m_rules)
            result = rule(m_value);
        return result;
    }

private:
    Value m_value;
    Value m_initialValue;
    QList<Rule> m_rules;
    bool m_isDirty = false;
};

} // namespace vantro
