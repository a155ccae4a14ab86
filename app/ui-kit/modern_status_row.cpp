/*
 * Assembles the row once, in the constructor: symbol, text column, then status badge. The row
 * keeps no pointers to its parts, so a changed status needs a new row; the two labels can still be
 * found through their object names.
 */
#include "modern_status_row.h"

#include "kit_style.h"
#include "stacking_row_layout.h"
#include "status_badge.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::kit {

ModernStatusRow::ModernStatusRow(const QString &title, const QString &subtitle, const QString &icon,
                                 const QColor &iconColor, const QString &status, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new StackingRowLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new SymbolView(icon, iconColor, 22, 40, true, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLabel = makeLabel(title, TextStyle::Title3, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
    titleLabel->setObjectName(QStringLiteral("title"));
    auto *subtitleLabel = makeLabel(subtitle, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), this);
    subtitleLabel->setObjectName(QStringLiteral("subtitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // Only the text column has a stretch factor, so spare width goes to it rather than to the
    // symbol or the badge.
    row->addLayout(texts, 1);
    row->addWidget(new StatusBadge(status, this), 0, Qt::AlignVCenter);
}

} // namespace tessaro::kit
