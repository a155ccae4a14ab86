#include "content_type_option_row.h"

#include "kit_style.h"
#include "radio_mark.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::compliance {

ContentTypeOptionRow::ContentTypeOptionRow(const QString &title, bool isSelected, QWidget *parent)
    : PressablePanel(parent)
    , m_title(title)
    , m_mark(new RadioMark(isSelected, this))
{
    setAccessibleName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    row->addWidget(kit::makeLabel(title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this), 1);
}

bool ContentTypeOptionRow::isSelected() const
{
    return m_mark->isSelected();
}

void ContentTypeOptionRow::setSelected(bool selected)
{
    m_mark->setSelected(selected);
}

} // namespace tessaro::compliance
