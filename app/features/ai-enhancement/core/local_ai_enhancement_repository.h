#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tessaro {

namespace chat {
class ChatCompletionClient;
}

class AIEnhancementEntity;
class SecretStore;
class SettingsStore;

// Keeps the AI service's base URL (per-user defaults, a JSON record under
// "ai_enhancement_<appId>") and API key (keychain, account
// "ai_enhancement_<appId>.openaiAPIKey") for one settings scope, and tests a
// base URL and key against the service. The application uses the scope "default".
class LocalAIEnhancementRepository {
public:
    LocalAIEnhancementRepository(std::shared_ptr<SettingsStore> defaults, SecretStore &secrets,
                                 QString appId = QStringLiteral("default"));
    ~LocalAIEnhancementRepository();

    const QString &appId() const { return m_appId; }
    QString defaultsKey() const;
    QString keychainAccount() const;

    // Fills the entity and marks both fields saved; never throws. A key still
    // held in the defaults record by an older version moves to the keychain and
    // leaves the record only after the keychain confirmed the write. A keychain
    // that cannot be read marks the entity's key unavailable (not "no key").
    QCoro::Task<void> load(AIEnhancementEntity &entity);
    // Writes the key to the keychain, then the base URL record. Throws
    // AIEnhancementError::configurationError; nothing of the record is written
    // when the keychain refuses. Does not mark the entity saved.
    QCoro::Task<void> save(AIEnhancementEntity &entity);
    // True when GET {base}/v1/models answers 200 (an empty base: the default
    // endpoint). Other statuses are false; an unusable address throws
    // AIEnhancementError, a failed transfer AIEnhancementError::networkError.
    QCoro::Task<bool> testConnection(QString baseURL, QString apiKey);
    // The HTTP status of the same request, so a refused key can be told apart.
    QCoro::Task<int> testConnectionStatus(QString baseURL, QString apiKey);

    // Why a base URL cannot carry the key (not https outside loopback, line
    // breaks, not an address); nullopt when usable. Empty means the default.
    static std::optional<QString> baseURLProblem(const QString &baseURL);
    // What the connection test asks of a base URL as entered (empty: the default endpoint).
    static QUrl modelsAddress(const QString &baseURL);

    static constexpr std::chrono::milliseconds kConnectionTestTimeout{10000};

private:
    std::shared_ptr<SettingsStore> m_defaults;
    SecretStore &m_secrets;
    QString m_appId;
    std::shared_ptr<chat::ChatCompletionClient> m_http;
};

} // namespace tessaro
