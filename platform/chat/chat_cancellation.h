#pragma once

#include <QObject>

#include <memory>

namespace tessaro::chat {

// Handed to a request by whoever may want to stop it (the Stop button of the
// enhance menu). Cancelling aborts the transfer at once; the awaiting
// coroutine then ends with ChatError::Kind::Cancelled. Main thread only.
class Cancellation final : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<Cancellation> create() { return std::make_shared<Cancellation>(); }

    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

using CancellationToken = std::shared_ptr<Cancellation>;

} // namespace tessaro::chat
