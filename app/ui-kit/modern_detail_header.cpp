/*
 * Builds a page's head in one constructor: a symbol stands beside a column of two labels, and an
 * outer column insets that row.
 */
#include "modern_detail_header.h"

#include "kit_style.h"
#include "stacking_row_layout.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::kit {

ModernDetailHeader::ModernDetailHeader(const QString &title, const QString &subtitle, const QString &icon,
                                       QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    // No bottom margin: the gap below comes from the layout the header is put in, such as the 40
    // of spacing in ModernDetailView.
    outer->setContentsMargins(24, 20, 24, 0);
    outer->setSpacing(16);
    auto *row = new StackingRowLayout;
    row->setSpacing(16);
    row->addWidget(new SymbolView(icon, theme::color(ColorRole::Blue), 22, 32, true, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLabel = makeLabel(title, TextStyle::LargeTitle, theme::color(ColorRole::PrimaryText), this, QFont::Bold);
    titleLabel->setObjectName(QStringLiteral("title"));
    auto *subtitleLabel = makeLabel(subtitle, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), this);
    subtitleLabel->setObjectName(QStringLiteral("subtitle"));
    // An empty subtitle still keeps its line.
    subtitleLabel->setMinimumHeight(subtitleLabel->fontMetrics().height());
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // Stretch 1 against the symbol's 0 asks for the spare width to go to the texts, which leaves
    // the subtitle more room before it wraps.
    row->addLayout(texts, 1);
    outer->addLayout(row);
}

} // namespace tessaro::kit
