#pragma once

#include "ai_enhancement.h"

#include <QDialog>
#include <QPointer>

#include <chrono>
#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tessaro {

namespace kit {
class CharacterCountView;
class KeyHandOver;
}

// The sheet that shows one run's proposal before anything is written: the
// enhanced text with two small statistics, or original and enhanced side by
// side. "Use Enhanced" calls onAccept and closes when it returns true, "Keep
// Original" calls onCancel; the close button (and Escape) close it without
// calling either. It never touches the field.
// It has no default button and opens with no button focused: deciding takes a
// click, or Tab to a choice and Space or Return.
class AIEnhancementPreviewSheet final : public QDialog {
    Q_OBJECT
public:
    AIEnhancementPreviewSheet(EnhancementResult result, std::function<bool()> onAccept, std::function<void()> onCancel,
                              QWidget *parent = nullptr);

    // The change chip's value: for a kind whose id contains "concise" the share
    // of characters removed, else the confidence, in whole percent (truncated).
    static int changePercentage(const EnhancementResult &result);
    static bool isConcise(const EnhancementResult &result);
    // Words split at blanks only (U+0020), empty pieces dropped.
    static int wordCount(const QString &text);

    bool isShowingComparison() const { return m_showDiff; }
    QWidget *enhancedView() const { return m_enhancedView; }
    QWidget *comparisonView() const { return m_comparison; }
    bool isCopyConfirmed() const { return m_copied; }
    // For a sheet that opened by itself over `over`'s window: keys typed at
    // it in the next moment were meant for what has the focus there (or what
    // that window keeps the focus for while none of ours is active) and go
    // there instead, by the same rule as every window that comes by itself.
    void passKeysOpeningOver(const QWidget *over);
    bool isPassingKeysOn() const;
    // The field's limit: the suggestion's count is shown against it, marked
    // as the field marks typed text.
    void setCharacterLimit(int limit);
    kit::CharacterCountView *characterCount() const { return m_count; }
    // Said when the kind cut the suggestion to its limit; empty otherwise.
    QString shortenedNote() const;
    // For a suggestion made for text the user has changed since: says so,
    // naming that text, above both views. The sheet's original is the text as
    // it stands now, which accepting replaces.
    void setMadeForEarlierText(const QString &earlier);
    // The text accepting replaces, shown as the original beside the suggestion.
    void setOriginalText(const QString &text);
    QString earlierTextNote() const;
    void copyToClipboard();
    void toggleComparison();

    // For tests and screenshots.
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *modeButton() const { return m_mode; }
    QPushButton *copyButton() const { return m_copy; }
    QLabel *changeChip() const { return m_changeChip; }
    QLabel *wordChip() const { return m_wordChip; }
    QString enhancedTextShown() const;

private:
    void refreshMode();
    void refreshCopy();

    EnhancementResult m_result;
    std::function<bool()> m_onAccept;
    std::function<void()> m_onCancel;
    bool m_showDiff = false;
    bool m_copied = false;

    QWidget *m_enhancedView = nullptr;
    QWidget *m_comparison = nullptr;
    QPlainTextEdit *m_enhancedText = nullptr;
    QPlainTextEdit *m_originalText = nullptr;
    QPushButton *m_mode = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_changeChip = nullptr;
    QLabel *m_wordChip = nullptr;
    QHBoxLayout *m_fitRow = nullptr;
    QLabel *m_shortenedNote = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_earlierNote = nullptr;
    kit::CharacterCountView *m_count = nullptr;
    kit::KeyHandOver *m_handOver = nullptr;
};

// The colour a kind names, in the current appearance.
QColor kindColor(const AIEnhancementPtr &kind);

} // namespace tessaro
