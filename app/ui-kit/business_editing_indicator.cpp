/*
 * Builds a tinted banner once, in the constructor: an outer layout holds the side margins, the
 * panel inside it draws the fill and outline, and the panel's row sets a pencil symbol beside two
 * stacked labels.
 */
#include "business_editing_indicator.h"

#include "kit_style.h"
#include "panel_widget.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::kit {

BusinessEditingIndicator::BusinessEditingIndicator(const QString &feature, const QString &capability, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("businessEditingIndicator"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 0, 24, 0);
    const QColor blue = theme::color(ColorRole::Blue);
    auto *panel = new PanelWidget(this);
    panel->setPanel(16, faded(blue, 0.1), faded(blue, 0.3), 1);
    outer->addWidget(panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(12);
    row->addWidget(new SymbolView(QStringLiteral("pencil.circle.fill"), blue, 20, 22, false, panel), 0,
                   Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = makeLabel(tr("%1 Editing Available").arg(feature), TextStyle::Headline,
                            theme::color(ColorRole::PrimaryText), panel, QFont::DemiBold);
    title->setObjectName(QStringLiteral("title"));
    auto *detail = makeLabel(capability, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), panel);
    detail->setObjectName(QStringLiteral("capability"));
    // The floor is one line of the label's font, so that line keeps its room even when
    // `capability` is empty.
    detail->setMinimumHeight(detail->fontMetrics().height());
    texts->addWidget(title);
    texts->addWidget(detail);
    // The stretch gives the texts the spare width; the symbol, at 0, takes none.
    row->addLayout(texts, 1);
}

} // namespace tessaro::kit
