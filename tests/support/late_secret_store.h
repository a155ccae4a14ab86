#pragma once

#include "memory_secret_store.h"
#include "secret_store.h"

#include <QCoroTimer>

#include <chrono>

namespace testing {

// A keychain that answers after a while, as the real one does: a screen shown
// over it has to cope with values that arrive after it is on screen.
class LateSecretStore final : public tessaro::SecretStore {
public:
    explicit LateSecretStore(std::chrono::milliseconds delay = std::chrono::milliseconds(15))
        : m_inner(m_own)
        , m_delay(delay)
    {
    }
    // Answers late from `inner`, which the test may fill and read directly.
    explicit LateSecretStore(tessaro::MemorySecretStore &inner,
                             std::chrono::milliseconds delay = std::chrono::milliseconds(150))
        : m_inner(inner)
        , m_delay(delay)
    {
    }

    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        co_await QCoro::sleepFor(m_delay);
        co_return co_await m_inner.read(std::move(account));
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        co_await QCoro::sleepFor(m_delay);
        co_await m_inner.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override
    {
        co_await QCoro::sleepFor(m_delay);
        co_await m_inner.remove(std::move(account));
    }

    tessaro::MemorySecretStore &items() { return m_inner; }

private:
    tessaro::MemorySecretStore m_own;
    tessaro::MemorySecretStore &m_inner;
    std::chrono::milliseconds m_delay;
};

} // namespace testing
