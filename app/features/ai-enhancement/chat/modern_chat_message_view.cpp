#include "modern_chat_message_view.h"

#include "kit_style.h"
#include "motion.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

constexpr qreal kShadowBlur = 4;
constexpr QPointF kShadowOffset(0, 2);

// Room around the bubble for its shadow, which falls a little downward.
QMarginsF shadowRoom()
{
    const qreal reach = motion::shadowReach(kShadowBlur, kShadowOffset);
    return QMarginsF(reach, reach - kShadowOffset.y(), reach, reach);
}

} // namespace

ModernMessageBubble::ModernMessageBubble(const QString &content, bool isUser, QWidget *parent)
    : QFrame(parent)
    , m_markdown(!isUser)
{
    setObjectName(QStringLiteral("ModernMessageBubble"));
    m_fill = isUser ? theme::color(ColorRole::Blue) : theme::color(ColorRole::CardBackground);
    m_outline = isUser ? QColor(Qt::transparent) : kit::faded(theme::color(ColorRole::PrimaryText), 0.08);
    auto *layout = new QVBoxLayout(this);
    const QMargins room = shadowRoom().toMargins();
    layout->setContentsMargins(16 + room.left(), 12 + room.top(), 16 + room.right(), 12 + room.bottom());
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
    const QMargins room = shadowRoom().toMargins();
    const int textWidth = std::max(40, width - 32 - room.left() - room.right());
    QTextDocument document;
    fill(document, m_label, m_markdown);
    document.setTextWidth(textWidth);
    const int used = int(std::ceil(document.idealWidth()));
    document.setTextWidth(std::min(textWidth, used + 2));
    m_label->setFixedSize(std::min(textWidth, used + 2), int(std::ceil(document.size().height())) + 2);
}

void ModernMessageBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).marginsRemoved(shadowRoom());
    motion::paintSoftShadow(painter, shape, 16, QColor::fromRgbF(0, 0, 0, 0.02f), kShadowBlur, kShadowOffset);
    painter.setBrush(m_fill);
    painter.setPen(m_outline.alpha() > 0 ? QPen(m_outline, 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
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
