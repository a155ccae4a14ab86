#include "modern_chat_message_view.h"

#include "kit_style.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaro {

ModernMessageBubble::ModernMessageBubble(const QString &content, bool isUser, QWidget *parent)
    : QFrame(parent)
    , m_markdown(!isUser)
{
    setObjectName(QStringLiteral("ModernMessageBubble"));
    const QColor fill = isUser ? theme::color(ColorRole::Blue) : theme::color(ColorRole::CardBackground);
    const QColor outline = isUser ? QColor(Qt::transparent) : kit::faded(theme::color(ColorRole::PrimaryText), 0.08);
    setStyleSheet(QStringLiteral("#ModernMessageBubble { background: %1; border: 1px solid %2; border-radius: 16px; }")
                      .arg(fill.name(QColor::HexArgb), outline.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_label = kit::makeLabel(content, TextStyle::Callout,
                             isUser ? QColor(Qt::white) : theme::color(ColorRole::PrimaryText), this);
    m_label->setTextFormat(m_markdown ? Qt::MarkdownText : Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_label);
}

QString ModernMessageBubble::text() const
{
    return m_label->text();
}

namespace {

// The label's text laid out as the label lays it out.
void fill(QTextDocument &document, const QLabel *label, bool markdown)
{
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    if (markdown)
        document.setMarkdown(label->text());
    else
        document.setPlainText(label->text());
}

} // namespace

QString ModernMessageBubble::shownText() const
{
    QTextDocument document;
    fill(document, m_label, m_markdown);
    return document.toPlainText();
}

void ModernMessageBubble::setAvailableWidth(int width)
{
    // Measured here rather than left to height-for-width, which a scroll area does not honour.
    const int textWidth = std::max(40, width - 32);
    QTextDocument document;
    fill(document, m_label, m_markdown);
    document.setTextWidth(textWidth);
    const int used = int(std::ceil(document.idealWidth()));
    document.setTextWidth(std::min(textWidth, used + 2));
    m_label->setFixedSize(std::min(textWidth, used + 2), int(std::ceil(document.size().height())) + 2);
}

ModernChatMessageView::ModernChatMessageView(const LLMChatMessage &message, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_bubble(new ModernMessageBubble(message.content, message.isUser, this))
    , m_time(
          kit::makeLabel(QLocale().toString(message.timestamp.time(),
                                            QLocale().timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss"))),
                         TextStyle::Caption2, theme::color(ColorRole::SecondaryText), this))
{
    if (message.stopped)
        m_time->setText(tr("%1 · Stopped").arg(m_time->text()));
    m_time->setWordWrap(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    const Qt::Alignment side = message.isUser ? Qt::AlignRight : Qt::AlignLeft;
    column->addWidget(m_bubble, 0, side);
    column->addWidget(m_time, 0, side);
    column->addStretch(1);
    if (message.isUser) {
        row->addSpacing(60);
        row->addStretch(1);
        row->addLayout(column, 3);
        row->addWidget(new kit::SymbolView(QStringLiteral("person.circle.fill"), theme::color(ColorRole::Blue), 24, 32,
                                           false, this),
                       0, Qt::AlignTop);
    } else {
        row->addWidget(new kit::SymbolView(QStringLiteral("brain.head.profile"), theme::color(ColorRole::Purple), 20,
                                           32, true, this),
                       0, Qt::AlignTop);
        row->addLayout(column, 3);
        row->addStretch(1);
        row->addSpacing(60);
    }
}

void ModernChatMessageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The avatar (32), the spacing around it (16 each) and the 60 kept free on the far side.
    m_bubble->setAvailableWidth(width() - 32 - 32 - 60);
}

} // namespace tessaro
