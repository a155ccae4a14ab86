#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <type_traits>

namespace vantro {

// The signals of every ChangeTrackingField, whatever its value type.
class ChangeTrackingFieldBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void valueChanged();
    void savedValueChanged();
    // On every assignment, also when the flag keeps its value.
    void hasUnsavedChangesChanged();

protected:
    static void printChange(const QString &valueText, bool hasUnsavedChanges);
};

// One editable value that remembers the value last saved. Every assignment
// prints one diagnostic line.
template<typename Value> class ChangeTrackingField : public ChangeTrackingFieldBase {
public:
    explicit ChangeTrackingField(Value initialValue, QObject *parent = nullptr)
        : ChangeTrackingFieldBase(parent)
        , m_value(initialValue)
        , m_savedValue(std::move(initialValue))
    {
    }

    Value value() const { return m_value; }
    Value savedValue() const { return m_savedValue; }
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }

    void setValue(Value value)
    {
        m_value = std::move(value);
        emit valueChanged();
        setHasUnsavedChanges(!(m_value == m_savedValue));
        printChange(textForm(m_value), m_hasUnsavedChanges);
    }

    // The current value becomes the saved one.
    void markAsSaved() { markAsSaved(m_value); }

    // `persisted` becomes the saved value: a save that wrote an earlier
    // snapshot passes it here, so edits made while it ran stay changes.
    void markAsSaved(const Value &persisted)
    {
        m_savedValue = persisted;
        emit savedValueChanged();
        setHasUnsavedChanges(!(m_value == m_savedValue));
    }

    void discardChanges()
    {
        setValue(m_savedValue);
        setHasUnsavedChanges(false);
    }

private:
    void setHasUnsavedChanges(bool changed)
    {
        m_hasUnsavedChanges = changed;
        emit hasUnsavedChangesChanged();
    }

    static QString textForm(const Value &value)
    {
        if constexpr (std::is_same_v<Value, QString>)
            return value;
        else if constexpr (std::is_arithmetic_v<Value> && !std::is_same_v<Value, bool>)
            return QString::number(value);
        else if constexpr (std::is_same_v<Value, bool>)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        else
            return QVariant::fromValue(value).toString();
    }

    Value m_value;
    Value m_savedValue;
    bool m_hasUnsavedChanges = false;
};

} // namespace vantro
