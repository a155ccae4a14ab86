#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace tessaro {

namespace motion {
class Tween;
}

// The input bar: a field growing from one to six lines, and a send button that
// shows a stop symbol while the assistant works. Return sends (Shift+Return
// breaks the line), but never while the assistant works.
class ModernChatInputView final : public QWidget {
    Q_OBJECT
public:
    explicit ModernChatInputView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    // The text holds something besides blanks and line breaks.
    bool hasContent() const;

    QPlainTextEdit *field() const { return m_field; }
    QPushButton *sendButton() const { return m_send; }
    // 0 → 1 as the focus outline turns from the resting hairline to blue.
    qreal focusOutline() const;

signals:
    void sendRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void fitHeight();

    QPlainTextEdit *m_field;
    QPushButton *m_send;
    QWidget *m_box;
    motion::Tween *m_focus;
    bool m_loading = false;
};

} // namespace tessaro
