/*
 * Stacks a section header over the given content in one column, with separate side margins for the
 * two.
 */
#include "content_section.h"

#include "detailed_section_header.h"

#include <QVBoxLayout>

namespace tessaro::kit {

ContentSection::ContentSection(const QString &title, const QString &subtitle, const QString &icon,
                               const QColor &iconColor, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_header(new DetailedSectionHeader(title, subtitle, icon, iconColor, this))
    , m_content(content)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_header);
    auto *inset = new QVBoxLayout;
    // These margins are the content's alone; the column adds none to the header.
    inset->setContentsMargins(24, 0, 24, 0);
    // With null content the header stands alone.
    if (content)
        inset->addWidget(content);
    column->addLayout(inset);
}

} // namespace tessaro::kit
