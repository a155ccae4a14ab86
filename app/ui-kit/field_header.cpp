#include "field_header.h"

#include "kit_style.h"
#include "one_line_first_label.h"
#include "symbol_view.h"

#include <QBoxLayout>
#include <QLabel>

namespace tessaro::kit {

FieldHeader buildFieldHeader(QWidget *owner, const FieldHeaderContent &content)
{
    auto *header = new QHBoxLayout;
    header->addWidget(new SymbolView(content.icon, content.iconColor, 16, 20, true, owner), 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(4);
    auto *label = new OneLineFirstLabel(owner);
    label->setText(content.label);
    label->setFont(font(TextStyle::Callout, QFont::DemiBold));
    setTextColor(label, theme::color(ColorRole::PrimaryText));
    label->setObjectName(QStringLiteral("label"));
    // One line where the row has room; on a narrow page it wraps rather
    // than widening the page. Sharing the stretch with the room after the
    // star, it wrapped at half the row.
    labelRow->addWidget(label);
    if (content.isRequired) {
        auto *star =
            makeLabel(QStringLiteral("*"), TextStyle::Callout, theme::color(ColorRole::Red), owner, QFont::DemiBold);
        star->setObjectName(QStringLiteral("required"));
        labelRow->addWidget(star);
    }
    labelRow->addStretch(1);
    titles->addLayout(labelRow);
    if (content.subtitle) {
        auto *subtitle =
            makeLabel(*content.subtitle, TextStyle::Caption, theme::color(ColorRole::SecondaryText), owner);
        subtitle->setObjectName(QStringLiteral("subtitle"));
        titles->addWidget(subtitle);
    }
    header->addLayout(titles, 1);
    auto *symbol = new SymbolView(content.validationSymbol, content.iconColor, 14, 16, false, owner);
    symbol->setObjectName(QStringLiteral("validationSymbol"));
    symbol->hide();
    header->addWidget(symbol, 0, Qt::AlignVCenter);
    return {header, symbol};
}

} // namespace tessaro::kit
