#include "secure_text_editor.h"

#include "character_count_view.h"
#include "growing_text_edit.h"
#include "kit_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QSignalBlocker>

namespace tessaro::kit {

QString SecureTextEditor::bullets(const QString &text)
{
    return QString(userPerceivedLength(text), QChar(0x2022));
}

SecureTextEditor::SecureTextEditor(const QString &placeholder, int minHeight, int maxHeight, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("secureTextEditor"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    m_live = new GrowingTextEdit(this);
    m_live->setObjectName(QStringLiteral("liveEditor"));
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
    m_mask->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(m_live, 0, 0);
    grid->addWidget(m_mask, 0, 0);
    m_live->installEventFilter(this);
    connect(m_live, &QTextEdit::textChanged, this, [this] {
        refreshMask();
        emit textEdited(m_live->toPlainText());
    });
    setFocusProxy(m_live);
    setFocused(false);
}

QString SecureTextEditor::text() const
{
    return m_live->toPlainText();
}

void SecureTextEditor::setText(const QString &text)
{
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
    return QWidget::eventFilter(watched, event);
}

void SecureTextEditor::mousePressEvent(QMouseEvent *event)
{
    m_live->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SecureTextEditor::setFocused(bool focused)
{
    m_focused = focused;
    // Unfocused, the live editor's text is painted fully transparent under the
    // mask, so the secret never shows through; its placeholder stays visible.
    QPalette pal = m_live->palette();
    const QColor text = theme::color(ColorRole::PrimaryText);
    pal.setColor(QPalette::Text, focused ? text : QColor(Qt::transparent));
    pal.setColor(QPalette::Highlight, focused ? theme::color(ColorRole::Accent) : QColor(Qt::transparent));
    pal.setColor(QPalette::HighlightedText, focused ? QColor(Qt::white) : QColor(Qt::transparent));
    m_live->setPalette(pal);
    m_mask->setVisible(!focused);
    refreshMask();
}

void SecureTextEditor::refreshMask()
{
    if (m_focused)
        return;
    const QString masked = bullets(m_live->toPlainText());
    if (m_mask->toPlainText() != masked)
        m_mask->setPlainText(masked);
}

} // namespace tessaro::kit
