/*
 * Builds the message strip and the text area inside it. Text given to the banner passes to the
 * wrapping area, which measures its own height for whatever width the row leaves it and asks for a
 * new layout when that height changes. The banner keeps the last text to skip repeated updates,
 * and its buttons only emit signals: hiding it or trying again is left to whoever is connected.
 */
#include "error_banner.h"

#include "kit_style.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include <cmath>

namespace tessaro {

WrappingText::WrappingText(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // Ignored across, so a long message takes the width it is given instead of asking for its own.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Set as plain text, so markup in a message shows as typed. Other text may need another height,
// hence the new layout request.
void WrappingText::setText(const QString &text)
{
    setPlainText(text);
    updateGeometry();
}

void WrappingText::setMaximumLines(int lines)
{
    m_maximumLines = lines;
    setVerticalScrollBarPolicy(lines > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateGeometry();
}

int WrappingText::heightForWidth(int width) const
{
    // Measured in a document of its own, because the widget's is laid out for its present width.
    // Font, margin and wrap option must match the widget's, or the lines would break elsewhere
    // than on screen.
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDocumentMargin(0);
    measure.setDefaultTextOption(document()->defaultTextOption());
    measure.setPlainText(toPlainText());
    measure.setTextWidth(std::max(1, width - 2 * frameWidth()));
    int height = int(std::ceil(measure.size().height()));
    // With a limit of 3 and a line spacing of 16, five lines measuring 80 are cut to 48; two lines
    // keep their 32.
    if (m_maximumLines > 0)
        height = std::min(height, m_maximumLines * fontMetrics().lineSpacing());
    return height + 2 * frameWidth();
}

QSize WrappingText::sizeHint() const
{
    const int width = QTextEdit::sizeHint().width();
    return {width, heightForWidth(this->width() > 1 ? this->width() : width)};
}

// No least width, so the row can narrow freely, but the full height for the present width, so a
// layout does not squeeze lines out of sight.
QSize WrappingText::minimumSizeHint() const
{
    return {0, heightForWidth(width() > 1 ? width() : QTextEdit::sizeHint().width())};
}

void WrappingText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // Another width, another number of lines.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

ErrorBanner::ErrorBanner(QWidget *parent, Tone tone)
    : kit::PanelWidget(parent)
{
    const bool failure = tone == Tone::failure;
    const QColor accent = theme::color(failure ? ColorRole::Red : ColorRole::SecondaryText);
    setPanel(8, theme::withOpacity(accent, 0.1), theme::withOpacity(accent, 0.3));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto *warning = new QLabel(this);
    warning->setPixmap(Symbols::pixmap(failure ? QStringLiteral("exclamationmark.triangle.fill")
                                               : QStringLiteral("info.circle.fill"),
                                       QSize(16, 16), accent, devicePixelRatioF()));
    row->addWidget(warning, 0, Qt::AlignTop);
    m_text = new WrappingText(this);
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setFont(kit::font(TextStyle::Callout));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Text, failure ? accent : theme::color(ColorRole::PrimaryText));
    m_text->setPalette(palette);
    m_text->setMinimumWidth(0);
    row->addWidget(m_text, 1);
    m_dismiss = new QPushButton(tr("Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("dismissButton"));
    m_dismiss->setFont(kit::font(TextStyle::Caption));
    connect(m_dismiss, &QPushButton::clicked, this, &ErrorBanner::dismissed);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    m_retry = new QPushButton(this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setFont(kit::font(TextStyle::Caption));
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, &ErrorBanner::retryRequested);
    row->addWidget(m_retry, 0, Qt::AlignTop);
    // Stays hidden until a message is set.
    hide();
}

void ErrorBanner::setRetryText(const QString &text)
{
    m_retry->setText(text);
    m_retry->setVisible(!text.isEmpty());
    m_dismiss->setVisible(text.isEmpty());
}

void ErrorBanner::setMessage(const std::optional<QString> &message)
{
    // Done before the comparison: nullopt and an empty message both give empty text, yet only
    // nullopt hides the banner.
    setVisible(message.has_value());
    const QString text = message.value_or(QString());
    // Setting the same text again would drop the user's selection.
    if (text == m_message)
        return;
    m_message = text;
    m_text->setText(text);
}

} // namespace tessaro
