#pragma once

#include <QWidget>

namespace tessaro::kit {

class GrowingTextEdit;

// A multi-line editor for secrets: it shows one bullet per character, also
// while it is being typed into or pasted into, and keeps the line breaks as
// they are (a key file's lines are no secret; run together, the user cannot
// tell a pasted key arrived whole). The caret and the selection show over the
// bullets; the text itself never does.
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
    // The caret drawn over the mask while the editor has the focus.
    QWidget *caret() const { return m_caret; }

    static QString bullets(const QString &text);
    // Bullets line by line: every line break kept where it is.
    static QString maskKeepingLines(const QString &text);

signals:
    // One whole new text per user edit.
    void textEdited(const QString &text);
    // The keyboard focus came into the editor or left it.
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setFocused(bool focused);
    void refreshMask();

    GrowingTextEdit *m_live;
    GrowingTextEdit *m_mask;
    QWidget *m_caret;
    bool m_focused = false;
};

} // namespace tessaro::kit
