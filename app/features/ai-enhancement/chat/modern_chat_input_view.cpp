#include "modern_chat_input_view.h"

#include "kit_style.h"
#include "motion.h"
#include "symbols.h"
#include "theme.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// The rounded box around the field: a hairline at rest, a wider blue outline
// while the field has the focus, eased between the two.
class InputBox final : public QWidget {
public:
    explicit InputBox(QWidget *parent)
        : QWidget(parent)
        , m_focus(new motion::Tween(this, 0, std::chrono::milliseconds(200)))
    {
        setObjectName(QStringLiteral("inputBox"));
    }

    motion::Tween *focus() const { return m_focus; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal t = std::clamp<qreal>(m_focus->value(), 0, 1);
        const qreal width = motion::mix(1.0, 2.0, t);
        const QColor outline = motion::mix(kit::faded(theme::color(ColorRole::PrimaryText), 0.08),
                                           theme::withOpacity(theme::color(ColorRole::Blue), 0.5), t);
        painter.setPen(QPen(outline, width));
        painter.setBrush(theme::color(ColorRole::CardBackground));
        const qreal inset = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    }

private:
    motion::Tween *m_focus;
};

} // namespace

ModernChatInputView::ModernChatInputView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ModernChatInputView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ModernChatInputView { background: %1; border-top: 1px solid %2; }")
                      .arg(theme::color(ColorRole::ControlBackground).name(),
                           theme::color(ColorRole::Separator).name(QColor::HexArgb)));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);
    auto *box = new InputBox(this);
    m_box = box;
    m_focus = box->focus();
    auto *row = new QHBoxLayout(m_box);
    // The outline's widest stroke (2) lies inside these.
    row->setContentsMargins(18, 10, 14, 10);
    row->setSpacing(12);
    m_field = new QPlainTextEdit(m_box);
    m_field->setPlaceholderText(tr("Ask me anything about app development..."));
    m_field->setFont(kit::font(TextStyle::Callout));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_field->setTabChangesFocus(true);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    m_send = new QPushButton(m_box);
    m_send->setFlat(true);
    m_send->setIconSize(QSize(26, 26));
    m_send->setFixedSize(30, 30);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setFocusPolicy(Qt::NoFocus);
    m_send->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    row->addWidget(m_send, 0, Qt::AlignBottom);
    outer->addWidget(m_box);
    connect(m_send, &QPushButton::clicked, this, &ModernChatInputView::sendRequested);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        refresh();
    });
    fitHeight();
    refresh();
}

QString ModernChatInputView::text() const
{
    return m_field->toPlainText();
}

void ModernChatInputView::setText(const QString &text)
{
    m_field->setPlainText(text);
}

bool ModernChatInputView::hasContent() const
{
    return !text().trimmed().isEmpty();
}

void ModernChatInputView::setLoading(bool loading)
{
    m_loading = loading;
    refresh();
}

void ModernChatInputView::refresh()
{
    const QColor color = theme::color(hasContent() ? ColorRole::Blue : ColorRole::SecondaryText);
    m_send->setIcon(
        Symbols::icon(m_loading ? QStringLiteral("stop.circle.fill") : QStringLiteral("arrow.up.circle.fill"), color));
    m_send->setToolTip(m_loading ? tr("Stop") : tr("Send"));
    m_send->setEnabled(hasContent() || m_loading);
    m_focus->setTarget(m_field->hasFocus() ? 1 : 0);
}

qreal ModernChatInputView::focusOutline() const
{
    return m_focus->value();
}

void ModernChatInputView::fitHeight()
{
    // One to six lines, then the field scrolls.
    const QFontMetrics metrics(m_field->font());
    int lines = 0;
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, 6);
    const int margins = int(m_field->document()->documentMargin() * 2) + m_field->contentsMargins().top() +
                        m_field->contentsMargins().bottom();
    m_field->setFixedHeight(lines * metrics.lineSpacing() + margins + 6);
    m_field->setVerticalScrollBarPolicy(lines >= 6 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool ModernChatInputView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refresh();
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            if (!m_loading)
                emit sendRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaro
