#include "age_category_option.h"

#include "kit_style.h"
#include "radio_mark.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::compliance {

AgeCategoryOption::AgeCategoryOption(AgeCategory category, bool isSelected, QWidget *parent)
    : PressablePanel(parent)
    , m_category(category)
    , m_mark(new RadioMark(isSelected, this))
{
    setAccessibleName(ageCategoryRawValue(category));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(kit::makeLabel(ageCategoryRawValue(category), TextStyle::Callout,
                                     theme::color(ColorRole::PrimaryText), this, QFont::Medium));
    if (const QString description = ageCategoryDescription(category); !description.isEmpty())
        column->addWidget(
            kit::makeLabel(description, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this));
    row->addLayout(column, 1);
    setSelected(isSelected);
}

bool AgeCategoryOption::isSelected() const
{
    return m_mark->isSelected();
}

void AgeCategoryOption::setSelected(bool selected)
{
    m_mark->setSelected(selected);
    const QColor blue = theme::color(ColorRole::Blue);
    setPanel(8, selected ? theme::withOpacity(blue, 0.1) : kit::quaternaryFill(0.3),
             selected ? blue : QColor(Qt::transparent), selected ? 1.0 : 0.0);
}

} // namespace tessaro::compliance
