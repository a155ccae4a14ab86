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
    auto *label = makeLabel(title, TextStyle::Subheadline, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
    label->setObjectName(QStringLiteral("title"));
    row->addWidget(label, 1);
}

} // namespace tessaro::kit
