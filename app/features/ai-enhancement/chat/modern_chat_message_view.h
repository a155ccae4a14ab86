#pragma once

#include "llm_chat_service.h"

#include <QFrame>
#include <QWidget>

class QLabel;

namespace tessaro {

// The speech bubble: the text exactly as stored, blue for the user.
class ModernMessageBubble final : public QFrame {
    Q_OBJECT
public:
    ModernMessageBubble(const QString &content, bool isUser, QWidget *parent = nullptr);
    QString text() const;
    // Wraps the text to at most `width` (bubble padding included), never cutting it off.
    void setAvailableWidth(int width);

private:
    QLabel *m_label;
};

// One message: bubble and time, with the speaker's avatar on its side.
class ModernChatMessageView final : public QWidget {
    Q_OBJECT
public:
    explicit ModernChatMessageView(const LLMChatMessage &message, QWidget *parent = nullptr);
    const LLMChatMessage &message() const { return m_message; }
    ModernMessageBubble *bubble() const { return m_bubble; }
    QLabel *timeLabel() const { return m_time; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    LLMChatMessage m_message;
    ModernMessageBubble *m_bubble;
    QLabel *m_time;
};

} // namespace tessaro
