#pragma once

#include "secret_store.h"

namespace tessaro {

// The live store over the platform keychain (Secret Service on Linux, Keychain
// on macOS). The service name is fixed to the application id. The plain-text
// fallback of the keychain library is never enabled: without a keychain,
// operations fail instead of writing secrets to disk. The keychain is spoken
// to from a thread of its own; results arrive on the caller's thread.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = {});

    QCoro::Task<std::optional<QByteArray>> read(QString account) override;
    QCoro::Task<void> write(QString account, QByteArray secret) override;
    QCoro::Task<void> remove(QString account) override;

    const QString &service() const { return m_service; }

private:
    QCoro::Task<void> add(const QString &account, const QByteArray &secret);

    QString m_service;
};

} // namespace tessaro
