#include "llm_chat_view.h"

#include "confirmation_question.h"
#include "kit_style.h"
#include "llm_chat_service.h"
#include "modern_chat_input_view.h"
#include "modern_chat_message_view.h"
#include "motion.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"
#include "thinking_indicator_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Clearing the conversation: the rows fade out as the welcome card fades in.
constexpr std::chrono::milliseconds kClearDuration(300);
// The room on either side of the conversation.
constexpr int kConversationSide = 24;

class DeleteWhenHidden final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            watched->deleteLater();
        return false;
    }
};

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(theme::color(ColorRole::Separator).name(QColor::HexArgb)));
    return line;
}

} // namespace

ModernWelcomeCard::ModernWelcomeCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ModernWelcomeCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(8);
    intro->addWidget(kit::makeLabel(tr("Welcome to AI Assistant"), TextStyle::Title3,
                                    theme::color(ColorRole::PrimaryText), this, QFont::DemiBold));
    intro->addWidget(
        kit::makeLabel(tr("I'm here to help you with app development questions, code reviews, and technical guidance."),
                       TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), this));
    layout->addLayout(intro);
    layout->addWidget(divider(this));
    auto *suggestions = new QVBoxLayout;
    suggestions->setSpacing(12);
    suggestions->addWidget(kit::makeLabel(tr("Try asking me about:"), TextStyle::Callout,
                                          theme::color(ColorRole::PrimaryText), this, QFont::DemiBold));
    const QStringList texts = questions();
    m_rows = {new SuggestedQuestionRow(QStringLiteral("hammer"), theme::color(ColorRole::Blue), texts.at(0), this),
              new SuggestedQuestionRow(QStringLiteral("star"), theme::color(ColorRole::Orange), texts.at(1), this),
              new SuggestedQuestionRow(QStringLiteral("code"), theme::color(ColorRole::Green), texts.at(2), this)};
    for (SuggestedQuestionRow *row : std::as_const(m_rows)) {
        suggestions->addWidget(row);
        connect(row, &SuggestedQuestionRow::clicked, this, [this, row] { emit questionChosen(row->question()); });
    }
    layout->addLayout(suggestions);
}

QStringList ModernWelcomeCard::questions()
{
    return {tr("How to optimize app performance?"), tr("App Store optimization tips"),
            tr("Best practices for SwiftUI development")};
}

void ModernWelcomeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::paintCard(painter, QRectF(rect()).adjusted(1, 1, -1, -3), 16);
}

SuggestedQuestionRow::SuggestedQuestionRow(const QString &icon, const QColor &iconColor, const QString &question,
                                           QWidget *parent)
    : QWidget(parent)
    , m_question(question)
{
    setObjectName(QStringLiteral("SuggestedQuestionRow"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(question);
    setToolTip(tr("Ask this"));
    setStyleSheet(QStringLiteral("#SuggestedQuestionRow { background: %1; border-radius: 8px;"
                                 " border: 2px solid transparent; }"
                                 "#SuggestedQuestionRow:hover { background: %2; }"
                                 "#SuggestedQuestionRow:focus { border: 2px solid %3; }")
                      .arg(kit::quaternaryFill(0.3).name(QColor::HexArgb),
                           kit::quaternaryFill(0.8).name(QColor::HexArgb), theme::color(ColorRole::Blue).name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(new kit::SymbolView(icon, iconColor, 14, 20, true, this));
    row->addWidget(kit::makeLabel(question, TextStyle::Callout, theme::color(ColorRole::SecondaryText), this), 1);
}

void SuggestedQuestionRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void SuggestedQuestionRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

LLMChatView::LLMChatView(QWidget *parent)
    : QWidget(parent)
    , m_service(new LLMChatService(this))
{
    setObjectName(QStringLiteral("LLMChatView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#LLMChatView { background: %1; }").arg(theme::color(ColorRole::WindowBackground).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("chatHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("#chatHeader { background: %1; }").arg(theme::color(ColorRole::ControlBackground).name()));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 20, 24, 20);
    headerRow->setSpacing(16);
    headerRow->addWidget(new kit::SymbolView(QStringLiteral("message.badge.waveform"), theme::color(ColorRole::Blue),
                                             18, 32, true, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(kit::makeLabel(tr("AI Assistant"), TextStyle::Title2, theme::color(ColorRole::PrimaryText),
                                     header, QFont::Bold));
    titles->addWidget(kit::makeLabel(tr("Ask me anything about your app development"), TextStyle::Subheadline,
                                     theme::color(ColorRole::SecondaryText), header));
    // Nothing here reaches a model: the user should not take its answers for one's.
    QLabel *simulated =
        kit::makeLabel(tr("A simulated assistant: its answers are built in and nothing is sent to a service."),
                       TextStyle::Caption, theme::color(ColorRole::SecondaryText), header);
    simulated->setObjectName(QStringLiteral("simulatedAssistantNote"));
    simulated->setWordWrap(true);
    titles->addWidget(simulated);
    headerRow->addLayout(titles, 1);
    m_clear = new QPushButton(tr("Clear"), header);
    m_clear->setIcon(Symbols::icon(QStringLiteral("trash"), theme::color(ColorRole::SecondaryText)));
    m_clear->setIconSize(QSize(14, 14));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFont(kit::font(TextStyle::Callout, QFont::Medium));
    const QColor clearText = theme::color(ColorRole::SecondaryText);
    const QColor clearFill = kit::quaternaryFill(0.5);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px;"
                                          " padding: 8px 12px; }")
                               .arg(clearText.name(), clearFill.name(QColor::HexArgb)) +
                           kit::unavailableButtonRule(clearFill, clearText));
    connect(m_clear, &QPushButton::clicked, this, &LLMChatView::clearChat);
    headerRow->addWidget(m_clear);
    layout->addWidget(header);
    layout->addWidget(divider(this));

    // Conversation
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("chatContent"));
    content->setStyleSheet(QStringLiteral("#chatContent { background: transparent; }"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kConversationSide, 20, kConversationSide, 0);
    m_column->setSpacing(20);
    m_welcome = new ModernWelcomeCard(content);
    m_column->addWidget(m_welcome);
    connect(m_welcome, &ModernWelcomeCard::questionChosen, this, [this](const QString &question) {
        if (m_service->isThinking())
            return;
        m_input->setText(question);
        sendMessage();
    });
    m_thinking = new ThinkingIndicatorView(content);
    m_thinking->hide();
    connect(m_thinking, &ThinkingIndicatorView::expandedChanged, this,
            [this](bool expanded) { m_streamingTextExpanded = expanded; });
    m_column->addWidget(m_thinking);
    m_column->addSpacing(30);
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    m_scrollMotion = new QVariantAnimation(this);
    m_scrollMotion->setStartValue(0.0);
    m_scrollMotion->setEndValue(1.0);
    m_scrollMotion->setEasingCurve(motion::easeInOut());
    connect(m_scrollMotion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { stepScroll(value.toReal()); });
    connect(m_scrollMotion, &QVariantAnimation::finished, this, [this] { stepScroll(1); });
    // While the reader is at the end, the end stays in view as answers grow
    // and their bubbles settle to their wrapped height; scrolling up to read
    // stops that until the end is reached again.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (!m_followEnd || m_scrollMotion->state() == QAbstractAnimation::Running)
            return;
        if (m_scrollTarget && m_scrollTarget->isVisible()) {
            // Still at the newest item: its foot stays at the view's foot.
            m_scrollStart = m_scroll->verticalScrollBar()->value();
            stepScroll(1);
        } else {
            m_steppingScroll = true;
            m_scroll->verticalScrollBar()->setValue(maximum);
            m_steppingScroll = false;
        }
    });
    // The conversation keeps its scroll bar's room while the bar is off: the
    // bubbles are as wide and stand where they stood when it comes, a sent
    // message at the end of its row included. A bar that stands over the
    // view only while it scrolls takes no room.
    const auto keepBarRoom = [this](int, int maximum) {
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const bool overlaid = m_scroll->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
        const int room = maximum > 0 || overlaid ? 0 : bar->sizeHint().width();
        QMargins margins = m_column->contentsMargins();
        if (margins.right() == kConversationSide + room)
            return;
        margins.setRight(kConversationSide + room);
        m_column->setContentsMargins(margins);
    };
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, keepBarRoom);
    keepBarRoom(0, m_scroll->verticalScrollBar()->maximum());
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Only the reader's own scrolling counts: it takes over from the eased
        // scroll, and following resumes once they are back at the end.
        if (m_steppingScroll)
            return;
        if (m_scrollMotion->state() == QAbstractAnimation::Running)
            m_scrollMotion->stop();
        m_followEnd = value >= m_scroll->verticalScrollBar()->maximum();
        if (m_followEnd)
            m_scrollTarget = nullptr;
    });
    layout->addWidget(m_scroll, 1);

    m_input = new ModernChatInputView(this);
    connect(m_input, &ModernChatInputView::sendRequested, this, &LLMChatView::sendMessage);
    layout->addWidget(m_input);

    // Escape stops a running answer, as the stop symbol does.
    auto *stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stop->setContext(Qt::WidgetWithChildrenShortcut);
    connect(stop, &QShortcut::activated, m_service, &LLMChatService::stopExchange);

    connect(m_service, &LLMChatService::messagesChanged, this, &LLMChatView::rebuildRows);
    connect(m_service, &LLMChatService::thinkingChanged, this, [this](bool thinking) {
        m_input->setLoading(thinking);
        refreshThinking();
        if (thinking)
            scrollToItem(m_thinking, std::chrono::milliseconds(200));
    });
    connect(m_service, &LLMChatService::streamingTextChanged, this, &LLMChatView::refreshThinking);
    connect(m_service, &LLMChatService::thinkingDurationChanged, this, &LLMChatView::refreshThinking);
}

void LLMChatView::sendMessage()
{
    if (m_service->isThinking()) {
        // The stop symbol stops: the running answer ends where it stands.
        m_service->stopExchange();
        return;
    }
    const QString typed = m_input->text();
    if (typed.trimmed().isEmpty())
        return;
    m_service->appendMessage(LLMChatMessage::make(typed, true));
    m_input->setText(QString());
    auto task = m_service->exchange(typed);
    Q_UNUSED(task);
}

void LLMChatView::clearChat()
{
    if (m_service->messages().isEmpty() && !m_service->isThinking())
        return;
    if (m_clearConfirmation)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Clear Conversation?"),
                                tr("Every message of this conversation will be removed. This cannot be undone."),
                                QMessageBox::NoButton, this);
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *clear = kit::addDestructiveAnswer(box, tr("Clear"), cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::buttonClicked, this, [this, clear](QAbstractButton *clicked) {
        if (clicked == clear)
            m_service->clearMessages();
    });
    m_clearConfirmation = box;
    box->open();
}

QMessageBox *LLMChatView::clearConfirmation() const
{
    return m_clearConfirmation;
}

void LLMChatView::rebuildRows()
{
    const QList<LLMChatMessage> &messages = m_service->messages();
    // Rows are kept while they match the conversation, so appending adds one row.
    qsizetype keep = 0;
    while (keep < m_rows.size() && keep < messages.size() && m_rows.at(keep)->message() == messages.at(keep))
        ++keep;
    const qsizetype before = m_rows.size();
    while (m_rows.size() > keep)
        dropRow(m_rows.takeLast());
    for (qsizetype i = keep; i < messages.size(); ++i) {
        auto *row = new ModernChatMessageView(messages.at(i), m_scroll->widget());
        m_column->insertWidget(m_column->indexOf(m_thinking), row);
        m_rows.append(row);
        // A new message fades in where it lands.
        if (isVisible())
            motion::fadeIn(row, std::chrono::milliseconds(300));
    }
    // The card comes back by fading in over the rows fading out.
    if (messages.isEmpty() && m_welcome->isHidden() && isVisible())
        motion::fadeIn(m_welcome, kClearDuration);
    else
        m_welcome->setVisible(messages.isEmpty());
    if (m_rows.size() == before)
        return;
    if (m_service->isThinking())
        scrollToItem(m_thinking, std::chrono::milliseconds(500));
    else if (!m_rows.isEmpty())
        scrollToItem(m_rows.last(), std::chrono::milliseconds(500));
}

void LLMChatView::dropRow(ModernChatMessageView *row)
{
    if (!isVisible() || !row->isVisible()) {
        delete row;
        return;
    }
    // A removed row fades out where it stood on screen, over whatever the
    // conversation now shows there, and takes no clicks meanwhile. It leaves
    // the column at once, so the layout and the scroll range are the new ones.
    const QPoint onScreen = row->mapTo(m_scroll->viewport(), QPoint(0, 0));
    m_column->removeWidget(row);
    row->setParent(m_scroll->viewport());
    row->move(onScreen);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->show();
    row->raise();
    // The fade hides it at its end (a row still fading in fades out from
    // where it got to); hidden, it goes.
    row->installEventFilter(new DeleteWhenHidden(row));
    motion::fadeOut(row, kClearDuration);
}

void LLMChatView::refreshThinking()
{
    const bool thinking = m_service->isThinking();
    if (thinking != m_thinkingShown) {
        m_thinkingShown = thinking;
        if (!thinking && m_service->messages().isEmpty() && m_thinking->isVisible()) {
            // Cleared while thinking: the card fades out with the rows.
            motion::fadeOut(m_thinking, kClearDuration);
        } else if (thinking && m_thinking->graphicsEffect()) {
            // Back before that fade ended: it comes back from where it got to.
            motion::fadeIn(m_thinking, kClearDuration);
        } else {
            m_thinking->setVisible(thinking);
        }
    }
    m_thinking->setExpanded(m_streamingTextExpanded);
    m_thinking->setStreamingText(m_service->currentStreamingText());
    m_thinking->setThinkingDuration(m_service->thinkingDuration());
}

void LLMChatView::scrollToItem(QWidget *item, std::chrono::milliseconds duration)
{
    m_scrollMotion->stop();
    // Ended at the newest item, the view follows it as it grows.
    m_followEnd = true;
    m_scrollTarget = item;
    m_scrollStart = m_scroll->verticalScrollBar()->value();
    if (!isVisible()) {
        // Nothing to watch moving: be there once the layout has settled.
        QTimer::singleShot(0, this, [this] { stepScroll(1); });
        return;
    }
    m_scrollMotion->setDuration(int(duration.count()));
    m_scrollMotion->start();
}

void LLMChatView::stepScroll(qreal progress)
{
    if (!m_scrollTarget || !m_scrollTarget->isVisible())
        return;
    // The target is measured afresh on every step: the row just added is
    // placed by the layout only after the scroll has begun.
    if (QLayout *layout = m_scroll->widget()->layout())
        layout->activate();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int bottom = m_scrollTarget->mapTo(m_scroll->widget(), QPoint(0, m_scrollTarget->height())).y();
    const int target = std::clamp(bottom - m_scroll->viewport()->height(), 0, std::max(0, bar->maximum()));
    m_steppingScroll = true;
    bar->setValue(m_scrollStart + int(std::lround((target - m_scrollStart) * progress)));
    m_steppingScroll = false;
}

} // namespace tessaro
