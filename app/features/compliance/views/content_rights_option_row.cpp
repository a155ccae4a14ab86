#include "content_rights_option_row.h"

#include "age_rating_values.h"
#include "kit_style.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::compliance {

ContentRightsOptionRow::ContentRightsOptionRow(ContentRightsDeclaration option, bool isSelected, QWidget *parent)
    : PressablePanel(parent)
    , m_option(option)
    , m_mark(new kit::SymbolView(QStringLiteral("circle"), theme::color(ColorRole::SecondaryText), 18, 24, false, this))
{
    const QString text = contentRightsOptionText(option);
    setAccessibleName(text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    row->addWidget(kit::makeLabel(text, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium),
                   1);
    connect(this, &PressablePanel::hoveredChanged, this, &ContentRightsOptionRow::restyle);
    setSelected(isSelected);
}

void ContentRightsOptionRow::setSelected(bool selected)
{
    m_selected = selected;
    restyle();
}

void ContentRightsOptionRow::restyle()
{
    const QColor blue = theme::color(ColorRole::Blue);
    m_mark->setSymbol(m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                      m_selected ? blue : theme::color(ColorRole::SecondaryText));
    setPanel(12, m_selected ? theme::withOpacity(blue, 0.1) : kit::quaternaryFill(isHovered() ? 0.5 : 0.3),
             m_selected ? blue : QColor(Qt::transparent), m_selected ? 2.0 : 0.0);
}

} // namespace tessaro::compliance
