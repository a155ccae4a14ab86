#pragma once

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace vantro {

// Thrown by a cancellable wait whose token was cancelled before the wait ended.
class CancelledError : public std::exception {
public:
    const char *what() const noexcept override { return "The operation was cancelled."; }
};

namespace detail {
struct CancellationState;
}

// The listening side of a cancellation: handed to waits, cheap to copy. A
// default-constructed token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;

    bool isCancelled() const;
    void throwIfCancelled() const;

    // Calls `callback` once when the token is cancelled (at once when it
    // already is). The returned handle unregisters the callback when destroyed.
    [[nodiscard]] std::shared_ptr<void> onCancel(std::function<void()> callback) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : m_state(std::move(state))
    {
    }

    std::shared_ptr<detail::CancellationState> m_state;
};

// The cancelling side: whoever started the work keeps the source and cancels
// through it; everyone waiting holds a token.
class CancellationSource {
public:
    CancellationSource();

    CancellationToken token() const { return CancellationToken(m_state); }
    void cancel();
    bool isCancelled() const;

private:
    std::shared_ptr<detail::CancellationState> m_state;
};

// Suspends for `delay` without blocking the event loop. Throws CancelledError
// when `token` is cancelled before or during the wait; the wait then ends on
// the next turn of the event loop rather than after the full delay.
QCoro::Task<void> cancellableSleep(std::chrono::milliseconds delay, CancellationToken token = {});

} // namespace vantro
