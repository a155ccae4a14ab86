/*
 * Lays a fixed-size symbol and a title label in one row without margins; the label itself holds
 * the title, so title() and setTitle() read and write it directly.
 */
#include "section_header.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::kit {

SectionHeader::SectionHeader(const QString &title, const QString &icon, const QColor &iconColor, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolView(icon, iconColor, 14, 16, false, this), 0, Qt::AlignVCenter);
    m_title = makeLabel(title, TextStyle::Subheadline, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("title"));
    // Stretch 1 gives the label the width that the symbol, added with 0, leaves over.
    row->addWidget(m_title, 1);
}

QString SectionHeader::title() const
{
    return m_title->text();
}

void SectionHeader::setTitle(const QString &title)
{
    if (m_title->text() != title)
        m_title->setText(title);
}

} // namespace tessaro::kit
