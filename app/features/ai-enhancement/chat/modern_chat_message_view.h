#pragma once

#include "llm_chat_service.h"

#include <QFrame>
#include <QWidget>

class QLabel;
class QTextEdit;

namespace tessaro {

// The speech bubble, blue for the user. The user's text shows exactly as
// typed; the assistant's answers are Markdown and show formatted.
class ModernMessageBubble final : public QFrame {
    Q_OBJECT
public:
    ModernMessageBubble(const QString &content, bool isUser, QWidget *parent = nullptr);
    // The text as stored (the Markdown source of an answer).
    QString text() const;
    // The text as the reader sees it, without Markdown marks.
    QString shownText() const;
    // Wraps the text to at most `width` (bubble padding included), never cutting it off.
    void setAvailableWidth(int width);

    // An answer's Markdown with the lists it means made into lists: items
    // right under a line of text, "•" bullets and numbering that does not
    // start at 1 would otherwise run into the line before.
    static QString answerMarkdown(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_content;
    QTextEdit *m_text;
    bool m_markdown;
    QColor m_fill;
    QColor m_outline;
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
