#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace tessaro {

class AutoSmoothScrollTextView;
namespace kit {
class SymbolView;
}

// The card shown while the assistant works: avatar, the seconds so far, three
// pulsing dots, and "Tap to read my mind", which opens a panel with the text
// revealed so far. The caller owns the expanded state and feeds text and time.
class ThinkingIndicatorView final : public QWidget {
    Q_OBJECT
public:
    explicit ThinkingIndicatorView(QWidget *parent = nullptr);

    // "Thought for 1 second", "Thought for 2 seconds" (whole seconds,
    // truncated; 0 reads "0 seconds").
    static QString durationText(double seconds);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void setStreamingText(const QString &text);
    void setThinkingDuration(double seconds);

    QLabel *durationLabel() const { return m_duration; }
    QPushButton *disclosure() const { return m_disclosure; }
    QWidget *panel() const { return m_panel; }
    QLabel *placeholder() const { return m_placeholder; }
    AutoSmoothScrollTextView *textView() const { return m_text; }
    // The panel is opening or closing.
    bool isPanelMoving() const;

signals:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshPanel();
    void movePanel(qreal progress);
    void settlePanel();

    bool m_expanded = false;
    QString m_streamingText;
    QLabel *m_duration;
    QPushButton *m_disclosure;
    kit::SymbolView *m_chevron = nullptr;
    QWidget *m_panel;
    QLabel *m_placeholder;
    AutoSmoothScrollTextView *m_text;
    // 0 closed, 1 open; springs past 1 a little on the way.
    QVariantAnimation *m_reveal;
    qreal m_revealed = 0;
};

} // namespace tessaro
