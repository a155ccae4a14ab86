#pragma once

#include "change_tracking_entity.h"

#include <QHash>

#include <chrono>

namespace tessaro::kit::light {

// Shared ground of the sample entities made of plain text fields with a map of
// the values last saved. The flag says a field was written since the last save
// or discard; the description compares the values with the saved ones.
class KeyedTextEntity : public ChangeTrackingEntity {
    Q_OBJECT
public:
    struct Field {
        QString key;
        QString displayName;
    };

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return m_entityName; }
    bool hasUnsavedChanges() const override { return m_hasUnsavedChanges; }
    void setHasUnsavedChanges(bool flag);
    bool validate() override { return validationErrors().isEmpty(); }

    // Display names of the fields whose value differs from the saved one; a
    // field without a saved value counts as changed.
    QStringList changedFieldNames() const;
    // "No changes", the one display name, or "<n> fields".
    QString changeDescription() const override;

    QHash<QString, QString> originalValues() const { return m_originalValues; }
    void setOriginalValues(QHash<QString, QString> values);
    void storeOriginalValues();

    // Pauses, then takes the values as they stood when the save began as saved.
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    // Ends a save in its pause with SaveCancelled; nothing is marked saved.
    void cancelSave() { m_cancelRequested = true; }

protected:
    KeyedTextEntity(QString entityId, QString entityName, QList<Field> fields, std::chrono::milliseconds saveDelay,
                    QObject *parent);

    QString text(const QString &key) const { return m_values.value(key); }
    void setText(const QString &key, const QString &value);
    QHash<QString, QString> currentValues() const { return m_values; }

private:
    const QString m_entityId;
    const QString m_entityName;
    const QList<Field> m_fields;
    const std::chrono::milliseconds m_saveDelay;
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_originalValues;
    bool m_hasUnsavedChanges = false;
    quint64 m_writeCount = 0;
    bool m_cancelRequested = false;
};

} // namespace tessaro::kit::light
