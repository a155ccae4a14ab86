#include "keyed_text_entity.h"

#include <QCoroTimer>
#include <QPointer>

namespace tessaro::kit::light {

KeyedTextEntity::KeyedTextEntity(QString entityId, QString entityName, QList<Field> fields,
                                 std::chrono::milliseconds saveDelay, QObject *parent)
    : ChangeTrackingEntity(parent)
    , m_entityId(std::move(entityId))
    , m_entityName(std::move(entityName))
    , m_fields(std::move(fields))
    , m_saveDelay(saveDelay)
{
    for (const Field &f : m_fields)
        m_values.insert(f.key, QString());
}

void KeyedTextEntity::setHasUnsavedChanges(bool flag)
{
    m_hasUnsavedChanges = flag;
    emit changed();
}

void KeyedTextEntity::setText(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    ++m_writeCount;
    m_hasUnsavedChanges = true;
    emit changed();
}

QStringList KeyedTextEntity::changedFieldNames() const
{
    QStringList names;
    for (const Field &f : m_fields) {
        const auto saved = m_originalValues.constFind(f.key);
        if (saved == m_originalValues.cend() || *saved != m_values.value(f.key))
            names << f.displayName;
    }
    return names;
}

QString KeyedTextEntity::changeDescription() const
{
    const QStringList names = changedFieldNames();
    if (names.isEmpty())
        return QStringLiteral("No changes");
    if (names.size() == 1)
        return names.first();
    return QStringLiteral("%1 fields").arg(names.size());
}

void KeyedTextEntity::setOriginalValues(QHash<QString, QString> values)
{
    m_originalValues = std::move(values);
    emit changed();
}

void KeyedTextEntity::storeOriginalValues()
{
    QHash<QString, QString> values;
    for (const Field &f : m_fields)
        values.insert(f.key, m_values.value(f.key));
    setOriginalValues(values);
}

QCoro::Task<void> KeyedTextEntity::saveChanges()
{
    m_cancelRequested = false;
    const QHash<QString, QString> stored = m_values;
    const quint64 writesAtStart = m_writeCount;
    QPointer<KeyedTextEntity> self(this);
    co_await QCoro::sleepFor(m_saveDelay);
    if (!self)
        throw SaveCancelled();
    if (m_cancelRequested) {
        m_cancelRequested = false;
        throw SaveCancelled();
    }
    // An edit made during the pause was not part of what was stored.
    m_hasUnsavedChanges = m_writeCount != writesAtStart;
    setOriginalValues(stored);
}

void KeyedTextEntity::discardChanges()
{
    for (const Field &f : m_fields)
        setText(f.key, m_originalValues.value(f.key));
    setHasUnsavedChanges(false);
}

} // namespace tessaro::kit::light
