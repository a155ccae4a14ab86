/*
 * Lays out a symbol beside a title and subtitle in the constructor, and keeps that row as a member
 * because addAccessory later appends to it.
 */
#include "detailed_section_header.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::kit {

DetailedSectionHeader::DetailedSectionHeader(const QString &title, const QString &subtitle, const QString &icon,
                                             const QColor &iconColor, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 0, 24, 0);
    outer->setSpacing(8);
    QHBoxLayout *row = m_row;
    row->setSpacing(12);
    row->addWidget(new SymbolView(icon, iconColor, 18, 24, true, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = makeLabel(title, TextStyle::Title2, theme::color(ColorRole::PrimaryText), this, QFont::Bold);
    titleLabel->setObjectName(QStringLiteral("title"));
    auto *subtitleLabel = makeLabel(subtitle, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), this);
    subtitleLabel->setObjectName(QStringLiteral("subtitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // The stretch of 1 gives the texts the spare width, so an accessory appended with stretch 0
    // lands at the far end.
    row->addLayout(texts, 1);
    outer->addLayout(row);
}

void DetailedSectionHeader::addAccessory(QWidget *accessory)
{
    // Null is ignored. Adding to the installed layout reparents the accessory to this header; a
    // second one goes after the first.
    if (accessory)
        m_row->addWidget(accessory, 0, Qt::AlignVCenter);
}

} // namespace tessaro::kit
