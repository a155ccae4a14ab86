/*
 * Passes the single stored key between UserSettings and its callers, keeping no copy, so a read
 * reflects what UserSettings returns at that moment. The settings object is held by reference and
 * must outlive this one. Saving and clearing are coroutines that finish when the awaited
 * UserSettings call does.
 */
#include "local_app_store_connect_repository.h"

#include "app_store_connect_settings_entity.h"
#include "user_settings.h"

namespace tessaro {

LocalAppStoreConnectRepository::LocalAppStoreConnectRepository(UserSettings &userSettings)
    : m_settings(userSettings)
{
}

void LocalAppStoreConnectRepository::loadCredentials(AppStoreConnectSettingsEntity &entity) const
{
    // An item that is not stored loads as an empty string; the stored...() getters keep the two
    // cases apart.
    entity.keyID.load(m_settings.apiKeyID().value_or(QString()));
    entity.issuerID.load(m_settings.apiKeyIssuer().value_or(QString()));
    entity.privateKey.load(m_settings.apiKey().value_or(QString()));
}

QCoro::Task<void> LocalAppStoreConnectRepository::saveCredentials(QString keyID, QString issuerID, QString privateKey)
{
    co_await m_settings.saveLegacyCredentials(std::move(keyID), std::move(issuerID), std::move(privateKey));
}

QCoro::Task<void> LocalAppStoreConnectRepository::clearCredentials()
{
    co_await m_settings.clearLegacyCredentials();
}

std::optional<QString> LocalAppStoreConnectRepository::storedKeyID() const
{
    return m_settings.apiKeyID();
}

std::optional<QString> LocalAppStoreConnectRepository::storedIssuerID() const
{
    return m_settings.apiKeyIssuer();
}

std::optional<QString> LocalAppStoreConnectRepository::storedPrivateKey() const
{
    return m_settings.apiKey();
}

bool LocalAppStoreConnectRepository::hasStoredCredentials() const
{
    // Missing and empty count alike: a key ID and issuer with an empty private key give false.
    const auto present = [](const std::optional<QString> &value) { return value && !value->isEmpty(); };
    return present(m_settings.apiKeyID()) && present(m_settings.apiKeyIssuer()) && present(m_settings.apiKey());
}

} // namespace tessaro
