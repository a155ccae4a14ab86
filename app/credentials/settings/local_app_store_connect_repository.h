#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tessaro {

class AppStoreConnectSettingsEntity;
class UserSettings;

// Reads the single stored key into an entity, writes it back and clears it,
// all through UserSettings.
class LocalAppStoreConnectRepository {
public:
    explicit LocalAppStoreConnectRepository(UserSettings &userSettings);

    void loadCredentials(AppStoreConnectSettingsEntity &entity) const;
    // Throws SecretStoreError when the keychain refuses a write.
    QCoro::Task<void> saveCredentials(QString keyID, QString issuerID, QString privateKey);
    QCoro::Task<void> clearCredentials();

    std::optional<QString> storedKeyID() const;
    std::optional<QString> storedIssuerID() const;
    std::optional<QString> storedPrivateKey() const;
    bool hasStoredCredentials() const;

private:
    UserSettings &m_settings;
};

} // namespace tessaro
