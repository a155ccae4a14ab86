#include "error_banner.h"

#include "kit_style.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessaro {

namespace {

// A label wraps only between words; a long run without a break (a name, a
// path, a key) gets places where it may wrap.
QString wrappable(const QString &text)
{
    constexpr qsizetype kLongestRun = 32;
    QString result;
    result.reserve(text.size() + text.size() / kLongestRun);
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > kLongestRun) {
            result.append(QChar(0x200B));
            run = 1;
        }
        result.append(c);
    }
    return result;
}

} // namespace

ErrorBanner::ErrorBanner(QWidget *parent)
    : kit::PanelWidget(parent)
{
    const QColor red = theme::color(ColorRole::Red);
    setPanel(8, theme::withOpacity(red, 0.1), theme::withOpacity(red, 0.3));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto *warning = new QLabel(this);
    warning->setPixmap(
        Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QSize(16, 16), red, devicePixelRatioF()));
    row->addWidget(warning, 0, Qt::AlignTop);
    m_text = kit::makeLabel(QString(), TextStyle::Callout, red, this);
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(0);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);
    m_dismiss = new QPushButton(tr("Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("dismissButton"));
    m_dismiss->setFont(kit::font(TextStyle::Caption));
    connect(m_dismiss, &QPushButton::clicked, this, &ErrorBanner::dismissed);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    hide();
}

void ErrorBanner::setMessage(const std::optional<QString> &message)
{
    setVisible(message.has_value());
    const QString text = message.value_or(QString());
    if (text == m_message)
        return;
    m_message = text;
    m_text->setText(wrappable(text));
}

} // namespace tessaro
