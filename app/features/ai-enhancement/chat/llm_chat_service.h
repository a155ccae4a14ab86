#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace tessaro {

struct LLMChatMessage {
    QUuid id;
    QString content;
    bool isUser = false;
    QDateTime timestamp;
    // An answer the user stopped: what was revealed until then.
    bool stopped = false;

    static LLMChatMessage make(QString content, bool isUser)
    {
        return {QUuid::createUuid(), std::move(content), isUser, QDateTime::currentDateTime(), false};
    }
    bool operator==(const LLMChatMessage &other) const = default;
};

// The simulated assistant of the chat screen: a thinking pause with a running
// clock, then a canned answer revealed one character at a time. No network, no
// storage. One exchange at a time: starting another, or clearing, ends the one
// running, so no two reveals or clocks ever run together.
class LLMChatService final : public QObject {
    Q_OBJECT
public:
    explicit LLMChatService(QObject *parent = nullptr);

    // Besides the signals, the four published fields are bindable: a read
    // inside a binding (or observeContinuously) registers a dependency.
    const QList<LLMChatMessage> &messages() const { return m_messages.value(); }
    bool isThinking() const { return m_isThinking.value(); }
    const QString &currentStreamingText() const { return m_streamingText.value(); }
    double thinkingDuration() const { return m_thinkingDuration.value(); }
    QBindable<QList<LLMChatMessage>> bindableMessages() { return &m_messages; }
    QBindable<bool> bindableIsThinking() { return &m_isThinking; }
    QBindable<QString> bindableCurrentStreamingText() { return &m_streamingText; }
    QBindable<double> bindableThinkingDuration() { return &m_thinkingDuration; }
    std::optional<QDateTime> thinkingStartTime() const { return m_startTime; }
    bool isClockRunning() const { return m_clock.isActive(); }

    void appendMessage(const LLMChatMessage &message);
    void clearMessages();

    void startThinking();
    void stopThinking();
    void updateThinkingDuration();
    static QString generateResponse(const QString &message);

    // One exchange for `text`: thinking, pause, reveal, answer appended, idle.
    QCoro::Task<void> exchange(QString text);
    // Ends the running exchange, if any, where it stands.
    void cancelExchange();
    // What the stop symbol and Escape do: ends the running exchange and keeps
    // what was revealed so far as an answer marked stopped. Nothing while idle.
    void stopExchange();

    // The pause before the answer and the time per revealed character (tests shorten them).
    void setTiming(std::chrono::milliseconds pause, std::chrono::milliseconds perCharacter);

signals:
    void messagesChanged();
    void thinkingChanged(bool thinking);
    void streamingTextChanged();
    void thinkingDurationChanged();

private:
    QCoro::Task<bool> streamResponse(QString text, quint64 generation);

    QProperty<QList<LLMChatMessage>> m_messages;
    QProperty<bool> m_isThinking{false};
    QProperty<QString> m_streamingText;
    QProperty<double> m_thinkingDuration{0};
    std::optional<QDateTime> m_startTime;
    QTimer m_clock;
    quint64 m_generation = 0;
    std::chrono::milliseconds m_pause{2000};
    std::chrono::milliseconds m_perCharacter{10};
};

} // namespace tessaro
