/*
 * Builds the whole section in its constructor, header first and then the rows, and keeps no
 * reference to the items, so showing different ones takes a new section.
 */
#include "modern_info_section.h"

#include "info_display_row.h"
#include "section_header.h"

#include <QVBoxLayout>

namespace tessaro::kit {

ModernInfoSection::ModernInfoSection(const QString &title, const QString &icon, const QColor &iconColor,
                                     const QList<InfoItem> &items, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SectionHeader(title, icon, iconColor, this));
    // Rows have their own layout to sit 8 apart, while the header stays 12 above.
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (const InfoItem &item : items)
        rows->addWidget(new InfoDisplayRow(item.label, item.value, item.icon, item.iconColor, false, this));
    column->addLayout(rows);
}

} // namespace tessaro::kit
