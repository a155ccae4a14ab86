#pragma once

#include <QWidget>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class LLMChatService;
class ModernChatInputView;
class ModernChatMessageView;
class ThinkingIndicatorView;

// The welcome card of an empty conversation, with three example questions.
class ModernWelcomeCard final : public QWidget {
    Q_OBJECT
public:
    explicit ModernWelcomeCard(QWidget *parent = nullptr);
    static QStringList questions();

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SuggestedQuestionRow final : public QWidget {
    Q_OBJECT
public:
    SuggestedQuestionRow(const QString &icon, const QColor &iconColor, const QString &question,
                         QWidget *parent = nullptr);
};

// The assistant chat screen: header with Clear, the conversation with the
// simulated assistant, its thinking indicator, and the input bar.
class LLMChatView final : public QWidget {
    Q_OBJECT
public:
    explicit LLMChatView(QWidget *parent = nullptr);

    LLMChatService *chatService() const { return m_service; }
    ModernChatInputView *input() const { return m_input; }
    QPushButton *clearButton() const { return m_clear; }
    ModernWelcomeCard *welcomeCard() const { return m_welcome; }
    ThinkingIndicatorView *thinkingIndicator() const { return m_thinking; }
    QList<ModernChatMessageView *> messageRows() const { return m_rows; }
    QScrollArea *conversation() const { return m_scroll; }

    void sendMessage();
    void clearChat();

private:
    void rebuildRows();
    void refreshThinking();
    void scrollToEnd();

    LLMChatService *m_service;
    QPushButton *m_clear = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    ModernWelcomeCard *m_welcome = nullptr;
    ThinkingIndicatorView *m_thinking = nullptr;
    ModernChatInputView *m_input = nullptr;
    QList<ModernChatMessageView *> m_rows;
    bool m_streamingTextExpanded = false;
    bool m_followEnd = false;
};

} // namespace tessaro
