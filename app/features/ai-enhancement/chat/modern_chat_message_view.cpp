#include "modern_chat_message_view.h"

#include "kit_style.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

ModernMessageBubble::ModernMessageBubble(const QString &content, bool isUser, QWidget *parent)
    : QFrame(parent)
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
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_label);
}

QString ModernMessageBubble::text() const
{
    return m_label->text();
}

void ModernMessageBubble::setAvailableWidth(int width)
{
    // Measured here rather than left to height-for-width, which a scroll area does not honour.
    const int textWidth = std::max(40, width - 32);
    const QRect bounds =
        m_label->fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, m_label->text());
    m_label->setFixedSize(std::min(textWidth, bounds.width() + 2), bounds.height() + 2);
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
