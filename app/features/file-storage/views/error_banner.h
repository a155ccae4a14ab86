#pragma once

#include "panel_widget.h"

#include <QTextEdit>

#include <optional>

class QPushButton;

namespace tessaro {

// Selectable text that wraps between words and, where a run without a break
// (a name, a path, a key) is wider than the line, anywhere inside it. The
// text is kept exactly as given: what is selected and copied is the message.
class WrappingText : public QTextEdit {
    Q_OBJECT
public:
    explicit WrappingText(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return toPlainText(); }
    // Beyond `lines` lines the text scrolls inside its own area instead of
    // growing the page; 0 shows every line.
    void setMaximumLines(int lines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_maximumLines = 0;
};

// A failure shown where its action was started: a red panel with the message,
// wrapped to the width it is given (a long name or path never widens the
// page), and a Dismiss button.
// A note is the same panel in neutral grey, for what the user chose and is
// no failure.
class ErrorBanner : public kit::PanelWidget {
    Q_OBJECT
public:
    enum class Tone { failure, note };
    explicit ErrorBanner(QWidget *parent = nullptr, Tone tone = Tone::failure);

    // Shows `message`, or hides the banner for nullopt.
    void setMessage(const std::optional<QString> &message);
    // A long message scrolls inside the banner past `lines` lines.
    void setMaximumTextLines(int lines) { m_text->setMaximumLines(lines); }
    WrappingText *textLabel() const { return m_text; }
    QPushButton *dismissButton() const { return m_dismiss; }
    // A button that does the failed action again, in the place of Dismiss:
    // what failed stays told until it is tried again. Empty: none, and Dismiss.
    void setRetryText(const QString &text);
    QPushButton *retryButton() const { return m_retry; }

signals:
    void dismissed();
    void retryRequested();

private:
    WrappingText *m_text;
    QPushButton *m_dismiss;
    QPushButton *m_retry;
    QString m_message;
};

} // namespace tessaro
