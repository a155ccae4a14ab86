/*
 * Stacks two text boxes in one grid cell: a live one that takes the input with its text painted
 * transparent, and a read-only one above it that shows bullets. A user edit fires the live box's
 * textChanged, which rebuilds the mask and then emits textEdited; setText() blocks that signal and
 * rebuilds the mask itself. Focus changes caught by the event filter go to setFocused(), which
 * switches the selection colour and the drawn caret.
 */
#include "secure_text_editor.h"

#include "character_count_view.h"
#include "growing_text_edit.h"
#include "kit_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QScrollBar>
#include <QSignalBlocker>

namespace tessaro::kit {

QString SecureTextEditor::bullets(const QString &text)
{
    return QString(userPerceivedLength(text), QChar(0x2022));
}

QString SecureTextEditor::maskKeepingLines(const QString &text)
{
    // Folding CRLF to LF first keeps the \r from being counted as part of a line: "ab\r\n\r\nc"
    // becomes two bullets, an empty line and one bullet. Empty text splits into one empty line and
    // stays empty.
    QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = bullets(line);
    return lines.join(QLatin1Char('\n'));
}

SecureTextEditor::SecureTextEditor(const QString &placeholder, int minHeight, int maxHeight, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("secureTextEditor"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    m_live = new GrowingTextEdit(this);
    m_live->setObjectName(QStringLiteral("liveEditor"));
    m_live->setFrameShape(QFrame::NoFrame);
    m_live->setFont(monospacedFont(TextStyle::Callout));
    m_live->setPlaceholderText(placeholder);
    m_live->setHeightRange(minHeight, maxHeight);
    m_live->setLineWrapMode(QTextEdit::WidgetWidth);
    m_live->setWordWrapMode(QTextOption::WrapAnywhere);
    m_mask = new GrowingTextEdit(this);
    m_mask->setObjectName(QStringLiteral("maskEditor"));
    m_mask->setFont(monospacedFont(TextStyle::Callout));
    m_mask->setHeightRange(minHeight, maxHeight);
    m_mask->setWordWrapMode(QTextOption::WrapAnywhere);
    m_mask->setReadOnly(true);
    m_mask->setFocusPolicy(Qt::NoFocus);
    m_mask->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The mask lies over the live editor line for line: same font, wrapping and
    // scroll position. It is see-through, so the live editor's selection shows.
    m_mask->setFrameShape(QFrame::NoFrame);
    m_mask->viewport()->setAutoFillBackground(false);
    QPalette maskPalette = m_mask->palette();
    maskPalette.setColor(QPalette::Base, Qt::transparent);
    m_mask->setPalette(maskPalette);
    grid->addWidget(m_live, 0, 0);
    grid->addWidget(m_mask, 0, 0);
    connect(m_live->verticalScrollBar(), &QScrollBar::valueChanged, m_mask->verticalScrollBar(), &QScrollBar::setValue);
    // A scroll bar clamps a value to its own range, so one copied while the mask's range was still
    // shorter may fall short; a change of the live range copies it again.
    connect(m_live->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { m_mask->verticalScrollBar()->setValue(m_live->verticalScrollBar()->value()); });
    // The live editor's text is transparent, and so would be its caret: one is
    // drawn over the mask instead, at the live caret's place.
    m_caret = new QWidget(m_mask->viewport());
    m_caret->setObjectName(QStringLiteral("maskCaret"));
    m_caret->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caret->setAutoFillBackground(true);
    QPalette caretPalette = m_caret->palette();
    caretPalette.setColor(QPalette::Window, theme::color(ColorRole::PrimaryText));
    m_caret->setPalette(caretPalette);
    m_caret->hide();
    // cursorRect() is in the live viewport's coordinates while the caret is a child of the mask's
    // viewport; the numbers carry over because both boxes fill the same cell and have no frame.
    const auto placeCaret = [this] {
        const QRect at = m_live->cursorRect();
        m_caret->setGeometry(at.x(), at.y(), 2, at.height());
    };
    connect(m_live, &QTextEdit::cursorPositionChanged, this, placeCaret);
    connect(m_live->verticalScrollBar(), &QScrollBar::valueChanged, this, placeCaret);
    m_live->installEventFilter(this);
    // Focus events arrive at the editor itself, wheel events at its viewport, so both are
    // filtered.
    m_live->viewport()->installEventFilter(this);
    // The mask is rebuilt before the signal goes out, so a listener that reads maskText() gets the
    // bullets for the new text.
    connect(m_live, &QTextEdit::textChanged, this, [this] {
        refreshMask();
        emit textEdited(m_live->toPlainText());
    });
    setFocusProxy(m_live);
    // Runs last because it uses the mask and the caret. It makes the text transparent before the
    // first paint and emits nothing, as m_focused is already false.
    setFocused(false);
}

QString SecureTextEditor::text() const
{
    return m_live->toPlainText();
}

void SecureTextEditor::setText(const QString &text)
{
    // Setting the same text again would throw the caret to the end, for instance when a model
    // echoes an edit back.
    if (text == m_live->toPlainText())
        return;
    const QSignalBlocker block(m_live);
    m_live->setPlainText(text);
    m_live->moveCursor(QTextCursor::End);
    refreshMask();
}

QString SecureTextEditor::maskText() const
{
    return m_mask->toPlainText();
}

bool SecureTextEditor::isMasked() const
{
    // Tests isHidden(), not isVisible(), so the answer does not depend on the window being shown
    // yet.
    return !m_mask->isHidden();
}

bool SecureTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_live) {
        if (event->type() == QEvent::FocusIn)
            setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            setFocused(false);
    }
    // A wheel turned while the pointer merely passes over the box scrolls the
    // page; the box scrolls only once it is being edited. Ignored, the event
    // goes on to the widgets around it.
    if ((watched == m_live || watched == m_live->viewport()) && event->type() == QEvent::Wheel && !m_live->hasFocus()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SecureTextEditor::mousePressEvent(QMouseEvent *event)
{
    // Presses on the margin around the boxes land here; they start editing as a press on the text
    // does.
    m_live->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SecureTextEditor::setFocused(bool focused)
{
    const bool changed = focused != m_focused;
    m_focused = focused;
    // The live editor's text is painted fully transparent under the mask, so
    // the secret never shows through; its placeholder stays visible.
    QPalette pal = m_live->palette();
    pal.setColor(QPalette::Text, QColor(Qt::transparent));
    pal.setColor(QPalette::Highlight,
                 focused ? theme::withOpacity(theme::color(ColorRole::Accent), 0.3) : QColor(Qt::transparent));
    pal.setColor(QPalette::HighlightedText, QColor(Qt::transparent));
    m_live->setPalette(pal);
    if (focused) {
        const QRect at = m_live->cursorRect();
        m_caret->setGeometry(at.x(), at.y(), 2, at.height());
        m_caret->raise();
    }
    m_caret->setVisible(focused);
    refreshMask();
    if (changed)
        emit focusChanged(focused);
}

void SecureTextEditor::refreshMask()
{
    const QString masked = maskKeepingLines(m_live->toPlainText());
    // Setting the text resets the mask's scroll position, so it is done when the bullets differ
    // and the live position is put back after it.
    if (m_mask->toPlainText() != masked) {
        m_mask->setPlainText(masked);
        m_mask->verticalScrollBar()->setValue(m_live->verticalScrollBar()->value());
    }
}

} // namespace tessaro::kit
