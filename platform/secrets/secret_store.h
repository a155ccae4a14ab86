#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stdexcept>

namespace tessaro {

// A keychain failure. The message names the operation and the account, never the secret.
class SecretStoreError : public std::runtime_error {
public:
    enum class Operation { Read, Write, Delete };

    SecretStoreError(Operation operation, QString account, QString detail);

    Operation operation() const { return m_operation; }
    const QString &account() const { return m_account; }
    const QString &detail() const { return m_detail; }

private:
    Operation m_operation;
    QString m_account;
    QString m_detail;
};

// Generic-password items of one service, identified by account name.
// Every failure reaches the caller as SecretStoreError; nothing is swallowed.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored bytes, or nullopt when there is no item for `account`.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString account) = 0;

    // Replaces the item: the old one is deleted and the new one added. If the
    // add fails, the previous item is put back before the error is thrown.
    virtual QCoro::Task<void> write(QString account, QByteArray secret) = 0;

    // Deleting an item that does not exist succeeds.
    virtual QCoro::Task<void> remove(QString account) = 0;
};

} // namespace tessaro
