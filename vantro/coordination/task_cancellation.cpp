#include "task_cancellation.h"

#include <QCoroTimer>
#include <QTimer>

#include <map>

namespace vantro {

namespace detail {

// Used from one thread at a time, like the objects that wait on it.
struct CancellationState {
    bool cancelled = false;
    quint64 nextId = 0;
    std::map<quint64, std::function<void()>> callbacks;
};

} // namespace detail

bool CancellationToken::isCancelled() const
{
    return m_state && m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancelledError();
}

std::shared_ptr<void> CancellationToken::onCancel(std::function<void()> callback) const
{
    if (!m_state)
        return {};
    if (m_state->cancelled) {
        callback();
        return {};
    }
    const quint64 id = m_state->nextId++;
    m_state->callbacks.emplace(id, std::move(callback));
    std::weak_ptr<detail::CancellationState> weak = m_state;
    return std::shared_ptr<void>(nullptr, [weak, id](void *) {
        if (auto state = weak.lock())
            state->callbacks.erase(id);
    });
}

CancellationSource::CancellationSource()
    : m_state(std::make_shared<detail::CancellationState>())
{
}

void CancellationSource::cancel()
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // Callbacks may unregister themselves while running, so run a copy.
    auto callbacks = std::move(m_state->callbacks);
    m_state->callbacks.clear();
    for (auto &[id, callback] : callbacks)
        callback();
}

bool CancellationSource::isCancelled() const
{
    return m_state->cancelled;
}

QCoro::Task<void> cancellableSleep(std::chrono::milliseconds delay, CancellationToken token)
{
    token.throwIfCancelled();
    QTimer timer;
    timer.setSingleShot(true);
    // Cancelling cuts the wait short: the timer fires on the next turn of the
    // event loop and the check after the await throws.
    const auto registration = token.onCancel([&timer] { timer.start(0); });
    timer.start(std::max(delay, std::chrono::milliseconds(0)));
    co_await timer;
    token.throwIfCancelled();
}

} // namespace vantro
