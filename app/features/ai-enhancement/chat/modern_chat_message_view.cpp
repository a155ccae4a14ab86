#include "modern_chat_message_view.h"

#include "kit_style.h"
#include "motion.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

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

// The text of a bubble: selectable like a label, but broken anywhere when a
// word is wider than the bubble (a link, a long identifier) instead of being
// cut at its edge. It never scrolls; the chat around it does.
class BubbleText final : public QTextEdit {
public:
    explicit BubbleText(QWidget *parent)
        : QTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::ClickFocus);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }

protected:
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

// The text laid out as the bubble lays it out.
void layOutText(QTextDocument &document, const QFont &font, const QString &content, bool markdown)
{
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    if (markdown)
        document.setMarkdown(ModernMessageBubble::answerMarkdown(content));
    else
        document.setPlainText(content);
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
    m_content = content;
    m_text = new BubbleText(this);
    m_text->setFont(kit::font(TextStyle::Callout));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Text, isUser ? QColor(Qt::white) : theme::color(ColorRole::PrimaryText));
    palette.setColor(QPalette::Base, Qt::transparent);
    m_text->setPalette(palette);
    m_text->viewport()->setAutoFillBackground(false);
    layOutText(*m_text->document(), m_text->font(), m_content, m_markdown);
    layout->addWidget(m_text);
}

QString ModernMessageBubble::text() const
{
    return m_content;
}

QString ModernMessageBubble::answerMarkdown(const QString &text)
{
    static const QRegularExpression item(QStringLiteral(R"(^\s{0,3}([-*+•]|\d{1,3}[.)])\s+\S)"));
    static const QRegularExpression fence(QStringLiteral(R"(^\s{0,3}(```|~~~))"));
    QStringList lines = text.split(QLatin1Char('\n'));
    QStringList out;
    bool inCode = false;
    bool previousIsText = false;
    for (QString line : lines) {
        if (fence.match(line).hasMatch()) {
            inCode = !inCode;
            previousIsText = false;
            out.append(line);
            continue;
        }
        if (!inCode && item.match(line).hasMatch()) {
            const qsizetype bullet = line.indexOf(QChar(0x2022));
            if (bullet >= 0 && line.left(bullet).trimmed().isEmpty())
                line[bullet] = QLatin1Char('-');
            if (previousIsText)
                out.append(QString());
            previousIsText = false;
            out.append(line);
            continue;
        }
        previousIsText = !inCode && !line.trimmed().isEmpty() && !line.startsWith(QLatin1Char(' ')) &&
                         !line.startsWith(QLatin1Char('\t'));
        out.append(line);
    }
    return out.join(QLatin1Char('\n'));
}

QString ModernMessageBubble::shownText() const
{
    QTextDocument document;
    layOutText(document, m_text->font(), m_content, m_markdown);
    return document.toPlainText();
}

void ModernMessageBubble::setAvailableWidth(int width)
{
    // Measured here rather than left to height-for-width, which a scroll area does not honour.
    const QMargins room = shadowRoom().toMargins();
    const int textWidth = std::max(40, width - 32 - room.left() - room.right());
    QTextDocument document;
    layOutText(document, m_text->font(), m_content, m_markdown);
    document.setTextWidth(textWidth);
    const int used = int(std::ceil(document.idealWidth()));
    document.setTextWidth(std::min(textWidth, used + 2));
    const QSize size(std::min(textWidth, used + 2), int(std::ceil(document.size().height())) + 2);
    if (m_text->size() != size || m_text->minimumSize() != size)
        m_text->setFixedSize(size);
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
