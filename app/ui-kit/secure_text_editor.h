#pragma once

#include <QWidget>

namespace tessaro::kit {

class GrowingTextEdit;

// A multi-line editor for secrets: without keyboard focus it shows one bullet
// per character (line breaks included, so no line structure leaks); with
// focus it edits the value in clear, in a monospaced font.
class SecureTextEditor : public QWidget {
    Q_OBJECT
public:
    SecureTextEditor(const QString &placeholder, int minHeight, int maxHeight, QWidget *parent = nullptr);

    QString text() const;
    // From the model: never reported back as an edit.
    void setText(const QString &text);

    bool isFocused() const { return m_focused; }
    // What the mask shows while unfocused.
    QString maskText() const;
    bool isMasked() const;
    GrowingTextEdit *editor() const { return m_live; }

    static QString bullets(const QString &text);

signals:
    // One whole new text per user edit.
    void textEdited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setFocused(bool focused);
    void refreshMask();

    GrowingTextEdit *m_live;
    GrowingTextEdit *m_mask;
    bool m_focused = false;
};

} // namespace tessaro::kit
