#include "memory_secret_store.h"

namespace tessaro {

void MemorySecretStore::failNext(SecretStoreError::Operation operation, QString detail)
{
    m_injected.insert(operation, std::move(detail));
}

void MemorySecretStore::failWrite(int nth, QString detail)
{
    m_failingWrites.insert(m_writeAttempts + nth, std::move(detail));
}

void MemorySecretStore::throwIfInjected(SecretStoreError::Operation operation, const QString &account)
{
    const auto it = m_injected.constFind(operation);
    if (it == m_injected.constEnd())
        return;
    const QString detail = *it;
    m_injected.erase(it);
    throw SecretStoreError(operation, account, detail);
}

QCoro::Task<std::optional<QByteArray>> MemorySecretStore::read(QString account)
{
    throwIfInjected(SecretStoreError::Operation::Read, account);
    const auto it = m_items.constFind(account);
    if (it == m_items.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemorySecretStore::write(QString account, QByteArray secret)
{
    // A failed write leaves the previous item in place, as the live store does.
    throwIfInjected(SecretStoreError::Operation::Write, account);
    if (const auto failing = m_failingWrites.find(++m_writeAttempts); failing != m_failingWrites.end()) {
        const QString detail = *failing;
        m_failingWrites.erase(failing);
        throw SecretStoreError(SecretStoreError::Operation::Write, account, detail);
    }
    m_items.insert(account, secret);
    ++m_writes;
    co_return;
}

QCoro::Task<void> MemorySecretStore::remove(QString account)
{
    throwIfInjected(SecretStoreError::Operation::Delete, account);
    m_items.remove(account);
    co_return;
}

} // namespace tessaro
