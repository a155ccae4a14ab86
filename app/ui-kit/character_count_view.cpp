#include "character_count_view.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextBoundaryFinder>

namespace tessaro::kit {

int userPerceivedLength(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

ColorRole characterCountRole(int count, int limit)
{
    if (count > limit)
        return ColorRole::Red;
    // Integer arithmetic truncates toward zero like the 80 % rule asks, without
    // the rounding surprises of 0.8 in binary floating point.
    if (count > (qint64(limit) * 4) / 5)
        return ColorRole::Orange;
    return ColorRole::SecondaryText;
}

CharacterCountView::CharacterCountView(int count, int limit, const QString &icon, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_limit(limit)
{
    setObjectName(QStringLiteral("characterCount"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_symbol = new SymbolView(icon, theme::color(ColorRole::SecondaryText), 12, 12, false, this);
    m_label = new QLabel(this);
    m_label->setFont(kit::font(TextStyle::Caption));
    row->addWidget(m_symbol);
    row->addWidget(m_label);
    refresh();
}

void CharacterCountView::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    refresh();
}

QString CharacterCountView::text() const
{
    return tr("%1 / %2 characters").arg(m_count).arg(m_limit);
}

void CharacterCountView::refresh()
{
    const QColor c = theme::color(colorRole());
    m_symbol->setSymbol(m_symbol->symbolName(), c);
    m_label->setText(text());
    // The count follows every keystroke. Held at its text's own size, the label
    // repaints alone; only a count of a new width re-lays out the form.
    m_label->setFixedSize(m_label->sizeHint());
    setTextColor(m_label, c);
}

} // namespace tessaro::kit
