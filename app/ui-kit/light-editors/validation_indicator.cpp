#include "validation_indicator.h"

#include "kit_style.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::kit {

ValidationIndicator::ValidationIndicator(QWidget *parent)
    : QWidget(parent)
{
    const QColor red = theme::color(ColorRole::Red);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), red, 12, 14));
    auto *label = makeLabel(tr("Invalid"), TextStyle::Caption2, red, this, QFont::Medium);
    label->setWordWrap(false);
    label->setObjectName(QStringLiteral("invalidLabel"));
    layout->addWidget(label);
}

} // namespace tessaro::kit
