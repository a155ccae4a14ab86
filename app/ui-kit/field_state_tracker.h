#pragma once

#include <QObject>

namespace tessaro::kit {

// The signals of FieldStateTracker; a class template cannot carry them.
class FieldStateTrackerBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void stateChanged();
};

// An original and a current value, and whether they differ.
template<typename T> class FieldStateTracker : public FieldStateTrackerBase {
public:
    explicit FieldStateTracker(const T &original, QObject *parent = nullptr)
        : FieldStateTrackerBase(parent)
        , m_original(original)
        , m_current(original)
    {
    }

    const T &originalValue() const { return m_original; }
    const T &currentValue() const { return m_current; }
    bool hasChanged() const { return !(m_current == m_original); }

    void setCurrentValue(const T &value)
    {
        if (value == m_current)
            return;
        m_current = value;
        emit stateChanged();
    }
    void setOriginalValue(const T &value)
    {
        if (value == m_original)
            return;
        m_original = value;
        emit stateChanged();
    }

private:
    T m_original;
    T m_current;
};

} // namespace tessaro::kit
