#pragma once

#include "settings_registry.h"

#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <optional>

namespace tessaro {

class SecretStore;
class SettingsStore;

// The application-wide AI service preferences. Every property is stored as it
// changes: the plain ones in the per-user settings under "AISettings.*", the
// API key in the keychain item "AISettings.openAIAPIKey" only. The key is
// written once typing pauses, never on every keystroke, and at the latest when
// the screen closes (writeAPIKeyNow) or this object is destroyed. The secret
// store must outlive this object: a write started by the destructor finishes
// after it.
class AIEnhancementSettings final : public QObject {
    Q_OBJECT
public:
    enum class EnhancementMode { conservative, balanced, creative };

    static QString rawValue(EnhancementMode mode);
    static std::optional<EnhancementMode> modeFromRawValue(const QString &raw);
    static QList<EnhancementMode> allModes();
    static QString displayName(EnhancementMode mode);
    static QString description(EnhancementMode mode);

    static constexpr int kKeyWriteDelayMs = 600;

    AIEnhancementSettings(SettingsStore &defaults, SecretStore &secrets, QObject *parent = nullptr);
    ~AIEnhancementSettings() override;

    // The instance the application installed, if any.
    static AIEnhancementSettings *shared();
    static void installShared(AIEnhancementSettings *settings);

    // Reads every setting; moves a key found in the plain settings into the
    // keychain and removes it there only once the keychain took it.
    QCoro::Task<void> load();
    bool isLoaded() const { return m_loaded; }
    // The keychain could not be read: the key is unknown, not empty, and is
    // left alone until the user sets one.
    bool isAPIKeyUnavailable() const { return m_keyUnavailable; }

    QString openAIAPIKey() const { return m_apiKey; }
    QString openAIBaseURL() const { return m_baseURL; }
    QString openAIModel() const { return m_model; }
    qint64 openAIMaxTokens() const { return m_maxTokens; }
    double openAITemperature() const { return m_temperature; }
    bool isAIEnhancementEnabled() const { return m_enabled; }
    EnhancementMode preferredEnhancementMode() const { return m_mode; }
    bool autoDetectLanguage() const { return m_autoDetect; }
    bool showConfidenceScores() const { return m_showConfidence; }
    bool enableAnalytics() const { return m_analytics; }

    void setOpenAIAPIKey(const QString &value);
    void setOpenAIBaseURL(const QString &value);
    void setOpenAIModel(const QString &value);
    void setOpenAIMaxTokens(qint64 value);
    void setOpenAITemperature(double value);
    void setAIEnhancementEnabled(bool value);
    void setPreferredEnhancementMode(EnhancementMode value);
    void setAutoDetectLanguage(bool value);
    void setShowConfidenceScores(bool value);
    void setEnableAnalytics(bool value);

    // Writes the nine plain settings and schedules the key write.
    void save();
    // Writes a key change now instead of after the pause; throws SecretStoreError.
    QCoro::Task<void> flushAPIKey();
    // Starts the pending key write now; a failure is reported through apiKeyWriteFailed.
    void writeAPIKeyNow();
    QList<SettingsValidationError> validate() const;
    void resetToDefaults();

    static QString defaultBaseURL();

signals:
    void changed();
    void apiKeyWriteFailed(const QString &detail);

private:
    QCoro::Task<void> writeKeyIfChanged();
    QCoro::Task<void> writeKeyReportingFailure();

    SettingsStore &m_defaults;
    SecretStore &m_secrets;
    QString m_apiKey;
    QString m_baseURL;
    QString m_model;
    qint64 m_maxTokens = 2048;
    double m_temperature = 0.7;
    bool m_enabled = false;
    EnhancementMode m_mode = EnhancementMode::balanced;
    bool m_autoDetect = false;
    bool m_showConfidence = false;
    bool m_analytics = false;
    bool m_loaded = false;
    bool m_keyUnavailable = false;
    bool m_keyEdited = false;
    // The key as the keychain holds it, to write only real changes.
    std::optional<QString> m_storedKey;
    QTimer m_keyWrite;
};

} // namespace tessaro
