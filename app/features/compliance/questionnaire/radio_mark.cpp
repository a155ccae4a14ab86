#include "radio_mark.h"

#include "theme.h"

namespace tessaro::compliance {

RadioMark::RadioMark(bool selected, QWidget *parent)
    : kit::SymbolView(QStringLiteral("circle"), theme::color(ColorRole::SecondaryText), 18, 24, false, parent)
{
    setSelected(selected);
}

void RadioMark::setSelected(bool selected)
{
    m_selected = selected;
    if (selected)
        setSymbol(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Blue));
    else
        setSymbol(QStringLiteral("circle"), theme::color(ColorRole::SecondaryText));
}

} // namespace tessaro::compliance
