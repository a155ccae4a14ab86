#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

class QMessageBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class LLMChatService;
class ModernChatInputView;
class ModernChatMessageView;
class ThinkingIndicatorView;

class SuggestedQuestionRow;

// The welcome card of an empty conversation, with three example questions; a
// click on one (or Return or Space on it) asks it.
class ModernWelcomeCard final : public QWidget {
    Q_OBJECT
public:
    explicit ModernWelcomeCard(QWidget *parent = nullptr);
    static QStringList questions();
    QList<SuggestedQuestionRow *> questionRows() const { return m_rows; }

signals:
    void questionChosen(const QString &question);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<SuggestedQuestionRow *> m_rows;
};

class SuggestedQuestionRow final : public QWidget {
    Q_OBJECT
public:
    SuggestedQuestionRow(const QString &icon, const QColor &iconColor, const QString &question,
                         QWidget *parent = nullptr);
    QString question() const { return m_question; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_question;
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

    // Sends the typed text; while an answer runs, stops it (the stop symbol).
    void sendMessage();
    // Asks first when there is a conversation to lose.
    void clearChat();
    // The open "clear the conversation?" question, if any.
    QMessageBox *clearConfirmation() const;

private:
    void rebuildRows();
    void dropRow(ModernChatMessageView *row);
    void refreshThinking();
    // Eases the conversation until `item`'s bottom meets the viewport's.
    void scrollToItem(QWidget *item, std::chrono::milliseconds duration);
    void stepScroll(qreal progress);

    LLMChatService *m_service;
    QPushButton *m_clear = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    ModernWelcomeCard *m_welcome = nullptr;
    ThinkingIndicatorView *m_thinking = nullptr;
    ModernChatInputView *m_input = nullptr;
    QList<ModernChatMessageView *> m_rows;
    QPointer<QMessageBox> m_clearConfirmation;
    bool m_streamingTextExpanded = false;
    // Whether the thinking card is wanted; it lags visibility while it fades out.
    bool m_thinkingShown = false;
    QVariantAnimation *m_scrollMotion = nullptr;
    QPointer<QWidget> m_scrollTarget;
    int m_scrollStart = 0;
    bool m_followEnd = true;
    bool m_steppingScroll = false;
};

} // namespace tessaro
