#pragma once

#include "secret_store.h"

#include <QHash>

namespace tessaro {

// In-memory store for tests and previews. Failures can be injected per
// operation to exercise the callers' error paths.
class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString account) override;
    QCoro::Task<void> write(QString account, QByteArray secret) override;
    QCoro::Task<void> remove(QString account) override;

    // The next operation of this kind fails with `detail` (once).
    void failNext(SecretStoreError::Operation operation, QString detail = QStringLiteral("injected failure"));

    // The write `nth` from now (1 for the next) fails with `detail`, for a
    // failure that comes after others went through.
    void failWrite(int nth, QString detail = QStringLiteral("injected failure"));

    const QHash<QString, QByteArray> &items() const { return m_items; }
    int writeCount() const { return m_writes; }

private:
    void throwIfInjected(SecretStoreError::Operation operation, const QString &account);

    QHash<QString, QByteArray> m_items;
    QHash<SecretStoreError::Operation, QString> m_injected;
    int m_writes = 0;
    int m_writeAttempts = 0;
    QHash<int, QString> m_failingWrites;
};

} // namespace tessaro
