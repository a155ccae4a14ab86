#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace tessaro {

// The per-user defaults store. Keys are used exactly as the features name them
// ("AISettings.model", "r2_bucket_name", …): no groups are added in between.
// Production uses the platform's per-user location; tests pass a file path.
class SettingsStore {
public:
    // The per-user store of the application (organisation and application
    // names must be set on the QCoreApplication first).
    SettingsStore();
    // A store backed by one INI file, for tests and previews.
    explicit SettingsStore(const QString &filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes pending changes to storage; false when the store could not be written.
    bool sync();

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tessaro
