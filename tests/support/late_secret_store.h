#pragma once

#include "memory_secret_store.h"
#include "secret_store.h"

#include <QCoroTimer>
#include <QTimer>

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
        const Unanswered counted(m_unanswered);
        co_await answerLater();
        co_return co_await m_inner.read(std::move(account));
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        const Unanswered counted(m_unanswered);
        co_await answerLater();
        co_await m_inner.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override
    {
        const Unanswered counted(m_unanswered);
        co_await answerLater();
        co_await m_inner.remove(std::move(account));
    }

    tessaro::MemorySecretStore &items() { return m_inner; }

    // From now on the answers wait until release(), however long that is:
    // a test can act "before the keychain has answered" on any machine.
    void hold()
    {
        m_holding = true;
        m_gate.setSingleShot(true);
        m_gate.start(std::chrono::hours(24));
    }
    // Lets every held answer go; later ones come after the delay again.
    void release()
    {
        m_holding = false;
        m_gate.start(0);
    }
    // How many answers are held now.
    int heldAnswers() const { return m_held; }
    // How many reads, writes and removals have not answered yet.
    int unanswered() const { return m_unanswered; }

private:
    struct Unanswered {
        explicit Unanswered(int &count)
            : m_count(count)
        {
            ++m_count;
        }
        ~Unanswered() { --m_count; }
        Unanswered(const Unanswered &) = delete;
        Unanswered &operator=(const Unanswered &) = delete;
        int &m_count;
    };

    QCoro::Task<void> answerLater()
    {
        if (!m_holding) {
            co_await QCoro::sleepFor(m_delay);
            co_return;
        }
        // The gate runs while holding, and times out at once as released.
        const Unanswered held(m_held);
        co_await m_gate;
    }

    QTimer m_gate;
    bool m_holding = false;
    int m_held = 0;
    int m_unanswered = 0;
    tessaro::MemorySecretStore m_own;
    tessaro::MemorySecretStore &m_inner;
    std::chrono::milliseconds m_delay;
};

} // namespace testing
