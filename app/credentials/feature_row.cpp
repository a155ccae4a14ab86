#include "feature_row.h"

#include "theme.h"
#include "welcome_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A one-line label that, short of room, drops whole words from its end and
// shows an ellipsis, never a word cut in two; the full text is its tooltip.
class WordElidedLabel final : public QLabel {
public:
    WordElidedLabel(QLabel *look, QWidget *parent)
        : QLabel(parent)
        , m_full(look->text())
    {
        setFont(look->font());
        setPalette(look->palette());
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setText(m_full);
        delete look;
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(QChar(0x2026)) * 4, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const int room = contentsRect().width();
        QString shown = m_full;
        if (fontMetrics().horizontalAdvance(shown) > room) {
            QStringList words = m_full.split(QLatin1Char(' '));
            do {
                words.removeLast();
                shown = words.join(QLatin1Char(' ')) + QChar(0x2026);
            } while (words.size() > 1 && fontMetrics().horizontalAdvance(shown) > room);
        }
        setText(shown);
        setToolTip(shown == m_full ? QString() : m_full);
    }

private:
    QString m_full;
};

// A label that wraps at its words only when the row is too narrow for one
// line: it asks for the width of its whole text, and takes less when given less.
class WrappingLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override
    {
        const int width = fontMetrics().horizontalAdvance(text()) + 2;
        return {width, heightForWidth(width)};
    }

protected:
    // The hero's column does not lay out by height for width: the label asks
    // for the height of its wrapped lines itself.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const int needed = heightForWidth(width());
        if (minimumHeight() != needed)
            setMinimumHeight(needed);
    }
};

} // namespace

FeatureRow::FeatureRow(const QString &icon, const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    QLabel *symbol = welcome_style::symbolLabel(icon, 20, theme::color(ColorRole::Blue), this);
    symbol->setFixedWidth(24);
    row->addWidget(symbol);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *titleLabel = welcome_style::textLabel(title, TextStyle::Headline, ColorRole::PrimaryText, this);
    QLabel *descriptionLabel =
        welcome_style::textLabel(description, TextStyle::Subheadline, ColorRole::SecondaryText, this);
    // Narrow windows give the hero little room: the short title loses whole
    // words, never part of one; the description wraps at its words so that
    // none of it is lost.
    texts->addWidget(new WordElidedLabel(titleLabel, this));
    auto *wrapping = new WrappingLabel(description, this);
    wrapping->setFont(descriptionLabel->font());
    wrapping->setPalette(descriptionLabel->palette());
    wrapping->setTextFormat(Qt::PlainText);
    wrapping->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    wrapping->setWordWrap(true);
    delete descriptionLabel;
    texts->addWidget(wrapping);
    row->addLayout(texts);
    row->addStretch(1);
}

} // namespace tessaro
