#pragma once

#include "connection_test_result.h"
#include "default_r2_storage_service.h"
#include "r2_configuration.h"

#include <QObject>

#include <QCoroTask>

#include <optional>

namespace tessaro {

class SecretStore;
class SettingsStore;

// The object store's connection settings for the whole process: the five
// values, whether they were edited since last loaded or stored, the connection
// test, and the one storage service the file browser works through. The file
// browser and the settings screen share one instance, so what one saves the
// other uses.
//
// The secret access key lives in the keychain only. When the keychain cannot
// be read at start, the secret is unknown rather than absent: saving then
// leaves the stored secret alone unless the user typed a new one.
class R2Manager : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView endpointKey{"r2_endpoint"};
    static constexpr QLatin1StringView accessKeyIdKey{"r2_access_key_id"};
    static constexpr QLatin1StringView secretAccessKeyKey{"r2_secret_access_key"};
    static constexpr QLatin1StringView bucketNameKey{"r2_bucket_name"};
    static constexpr QLatin1StringView regionKey{"r2_region"};
    static constexpr QLatin1StringView uploadFolderKey{"file_storage_upload_folder"};

    // Starts loadSettings(); isLoaded() turns true (and loaded() fires) when it ends.
    R2Manager(SecretStore &secrets, SettingsStore &settings, QObject *parent = nullptr);

    const QString &endpoint() const { return m_endpoint; }
    const QString &accessKeyId() const { return m_accessKeyId; }
    const QString &secretAccessKey() const { return m_secretAccessKey; }
    const QString &bucketName() const { return m_bucketName; }
    const QString &region() const { return m_region; }
    // Each marks unsaved changes, whether or not the value differs.
    void setEndpoint(const QString &value);
    void setAccessKeyId(const QString &value);
    void setSecretAccessKey(const QString &value);
    void setBucketName(const QString &value);
    void setRegion(const QString &value);

    bool isLoaded() const { return m_loaded; }
    bool isTestingConnection() const { return m_testing; }
    const std::optional<ConnectionTestResult> &connectionTestResult() const { return m_testResult; }
    bool hasUnsavedChanges() const { return m_unsaved; }
    bool isSaving() const { return m_saving; }
    // Why the last save or the load of the secret failed; cleared by the next save.
    const std::optional<QString> &storageProblem() const { return m_storageProblem; }
    // The secret on screen is the one read from the keychain, not typed in
    // this session: the screen never reveals it whole.
    bool secretIsFromKeychain() const { return m_secretFromKeychain; }

    DefaultR2StorageService &r2Service() { return *m_service; }

    // The folder on this computer files or a folder to upload were last chosen from, kept in
    // the settings: the choosers open there again, also after a restart. Empty when none was.
    QString uploadFolder() const;
    void rememberUploadFolder(const QString &folder);

    QCoro::Task<void> loadSettings();
    // The five values on screen, saved or not, trimmed of surrounding white
    // space and line breaks: what the connection test tries.
    R2Configuration currentConfiguration() const;
    // True when every value reached storage. On a keychain failure the edits
    // stay unsaved and storageProblem() says why.
    QCoro::Task<bool> saveSettings();
    // Empties the five values on screen; storage is untouched until a save,
    // so the emptied values count as unsaved changes.
    void resetToDefaults();
    QCoro::Task<void> testConnection();
    // Ends the running test without a result.
    void stopConnectionTest();

signals:
    void changed();
    void loaded();

private:
    void setValue(QString &field, const QString &value);
    // Hands the values just loaded or saved to the storage service, the only
    // ones it ever addresses a store with. Values a store cannot be reached
    // with remove its configuration: every upload stops, nothing more is sent.
    void configureService(const R2Configuration &configuration);

    SecretStore &m_secrets;
    SettingsStore &m_settings;
    DefaultR2StorageService *m_service;
    QString m_endpoint, m_accessKeyId, m_secretAccessKey, m_bucketName, m_region;
    bool m_loaded = false;
    bool m_testing = false;
    bool m_unsaved = false;
    bool m_saving = false;
    bool m_secretReadFailed = false;
    bool m_secretEdited = false;
    bool m_secretFromKeychain = false;
    std::optional<ConnectionTestResult> m_testResult;
    std::optional<QString> m_storageProblem;
    std::optional<QCoro::Task<void>> m_loading;
};

} // namespace tessaro
